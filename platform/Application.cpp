#include "platform/Application.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLayout>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/Appearance.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DialogWindow.h"
#include "platform/LastFrame.h"
#include "platform/SilentBuses.h"
#include "platform/Exceptions.h"
#include "platform/accessibility/AccessibleFactory.h"
#include "platform/accessibility/FocusSelections.h"
#include "platform/accessibility/LateAltCopies.h"

namespace {

// The application's main window, the parent of its message boxes: its one
// shown QMainWindow, or nothing.
QWidget* ApplicationMainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The program's message boxes: the text shown as the very characters it
// holds, never read as markup, and the box wide enough that an ordinary
// title bar shows its whole caption beside the title-bar buttons.
class ReportBox : public QMessageBox {
public:
    ReportBox(Icon boxIcon, const QString& caption, const QString& message)
        : QMessageBox(boxIcon, caption, message, QMessageBox::Ok, ApplicationMainWindow())
    {
        setTextFormat(Qt::PlainText);
        // The box takes the width its layout needs when it shows; the button
        // row spans the whole box, so its minimum widens the box.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            const QMargins margins = layout()->contentsMargins();
            buttons->setMinimumWidth(TitleBarWidth(caption) - margins.left() - margins.right());
        }
    }

    // Closed once the window may go (OnceLastFrameDone); the first answer
    // stands meanwhile.
    void done(int result) override
    {
        if (std::exchange(ending, true))
            return;
        OnceLastFrameDone(this, this, [this, result] {
            ending = false;
            QMessageBox::done(result);
        });
    }

private:
    // Title bars commonly set the caption in bold and centre it between the
    // window's icon and up to three buttons, each about two lines wide (the
    // X11 window managers'), or, where the title bar is taller (Qt 6.4's own
    // on Wayland, which offers all three buttons on any window), each about
    // as wide as the bar is high: the caption needs the buttons' room on
    // both sides. The main window's title bar tells how high they are here.
    static int TitleBarWidth(const QString& caption)
    {
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        const QWidget* main = ApplicationMainWindow();
        const int titleBar = main && main->windowHandle() ? DrawnFrameMargins(main->windowHandle()).top() : 0;
        return metrics.horizontalAdvance(caption)
            + std::max(TitleBarRoomInLines * metrics.height(), 2 * 3 * titleBar);
    }

    static constexpr int TitleBarRoomInLines = 9;
    bool ending = false;
};

TApplication TheApplication;

} // namespace

TApplication* const Application = &TheApplication;

void TApplication::Initialize()
{
    LeaveOutSilentBuses(SilentBusWait);
    // The menu bar is part of the window, whose outer size includes it:
    // it never moves to a desktop's global menu, and so never waits on the
    // session bus for one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    InstallFontSubstitutes();
    InstallAccessibleInterfaces();
    DropLateAltCopies();
    KeepFocusSelectionsQuiet();
    InstallQtTranslations();
}

int TApplication::MessageBox(const QString& text, const QString& caption)
{
    ReportBox box(QMessageBox::NoIcon, caption, text);
    ExecTiedToMainWindow(&box);
    return mrOk;
}

void TApplication::ShowException(const std::exception& error)
{
    ReportBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ExceptionReportText(error));
    ExecTiedToMainWindow(&box);
}

QString ExceptionReportText(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString text = own ? own->Message() : QString::fromUtf8(error.what());
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    return text;
}

bool InstallQtTranslations()
{
    // Installed once per application; a second call finds it in place.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator->setParent(QCoreApplication::instance());
    installed = translator.release();
    return true;
}
