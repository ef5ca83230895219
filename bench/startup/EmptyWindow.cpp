// The yardstick for start-up: an empty Qt main window and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(259, 327);
    window.show();
    return application.exec();
}
