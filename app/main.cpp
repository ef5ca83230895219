#include <QApplication>

#include <memory>
#include <vector>

#include "ui/AboutForm.h"
#include "ui/Accessibility.h"
#include "ui/MainForm.h"
#include "ui/Platform.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

namespace {

// The windows belong to the application and go before it does.
class Forms {
public:
    template <typename Form>
    void Create(Form*& variable)
    {
        variable = nullptr;
        auto form = std::make_unique<Form>();
        variable = form.get();
        owned.push_back(std::move(form));
    }

private:
    std::vector<std::unique_ptr<QWidget>> owned;
};

} // namespace

int main(int, char** argv)
{
    // The program reads no command line: Qt sees the program's name only,
    // from which it takes the application's title.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mirvola.Mirvola"));
    InstallFontSubstitutes();
    InstallAccessibleInterfaces();

    Forms forms;
    try {
        forms.Create(Form1);
        forms.Create(AboutBox);
        forms.Create(fSettings);
        forms.Create(OKBottomDlg);
        Form1->show();
        application.exec();
    } catch (const Exception& error) {
        ShowException(error);
    }
    return 0;
}
