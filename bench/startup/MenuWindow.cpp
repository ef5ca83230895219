// A second yardstick for start-up: a Qt main window with one menu, so the
// font system starts up before the window maps, as it must for any window
// that shows text. The empty window maps before it loads a single font.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Игра"));
    window.resize(259, 327);
    window.show();
    return application.exec();
}
