#include <QMessageBox>
#include <QScreen>
#include <QtTest>

#include <optional>
#include <utility>

#include "tests/ui/UiTestSupport.h"

// Where the windows open and what they carry, on a real desktop: placements
// and title bars need a window manager's frame, which the offscreen
// platform does not draw, so those checks run on X11 with a window manager
// only; the icons are checked everywhere.
namespace {

// A frame is there once the window manager has reparented the window and
// told its extents. Asked of the native window itself: the widget keeps the
// frame it last saw, which may be from before the window manager's answer.
QRect FrameOf(const QWidget* window)
{
    return window->windowHandle() ? window->windowHandle()->frameGeometry() : QRect();
}

bool HasFrame(const QWidget* window)
{
    return window->windowHandle() && window->windowHandle()->frameMargins() != QMargins();
}

// Waits for the frame, and for its place to settle: a window manager may
// tell the frame before the window's new place is known.
bool WaitForFrame(const QWidget* window)
{
    if (!QTest::qWaitFor([window] { return HasFrame(window); }, 3000))
        return false;
    QRect last = FrameOf(window);
    return QTest::qWaitFor(
        [window, &last] {
            QTest::qWait(50);
            return std::exchange(last, FrameOf(window)) == last;
        },
        3000);
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether windows here get a frame, from an X11 window manager or Qt's own
// title bar on Wayland: the probe is shown once.
bool FramesAreDrawn()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") && !OnWayland())
        return false;
    static const bool framed = [] {
        QWidget probe;
        probe.resize(50, 50);
        probe.show();
        return QTest::qWaitForWindowExposed(&probe) && WaitForFrame(&probe);
    }();
    return framed;
}

// Where the tests were told a window manager runs, windows must get frames.
#define SKIP_WITHOUT_FRAMES()                                                                                          \
    do {                                                                                                               \
        if (!FramesAreDrawn()) {                                                                                       \
            if (qEnvironmentVariableIsSet("MIRVOLA_WINDOW_MANAGER"))                                                   \
                QFAIL("a window manager runs here, but windows get no frame");                                         \
            QSKIP("needs window frames: run on X11 with a window manager (the X-server pass of the tests)");          \
        }                                                                                                              \
    } while (false)

// A Wayland compositor places every window itself.
#define SKIP_WITHOUT_PLACEMENT()                                                                                       \
    do {                                                                                                               \
        if (OnWayland())                                                                                               \
            QSKIP("a Wayland compositor places the windows itself");                                                  \
        SKIP_WITHOUT_FRAMES();                                                                                         \
    } while (false)

// What a modal window looked like once its frame was there.
struct Framed {
    QRect frame;
    QRect client;
};

// Shows `open` modally and records the window's frame at its first showing.
Framed FrameAtFirstShowing(const std::function<void()>& open)
{
    ModalDriver driver;
    Framed seen;
    driver.Expect([&](QWidget* window) {
        if (WaitForFrame(window))
            seen = {FrameOf(window), window->windowHandle()->geometry()};
        window->close();
    });
    open();
    return seen;
}

ModalForm* Dialog(const QString& name)
{
    if (name == QLatin1String("AboutBox"))
        return AboutBox;
    if (name == QLatin1String("OKBottomDlg"))
        return OKBottomDlg;
    return fSettings;
}

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

constexpr const char* Dialogs[] = {"AboutBox", "fSettings", "OKBottomDlg", "message box"};
constexpr std::pair<const char*, Qt::WindowState> States[] = {
    {"maximised", Qt::WindowMaximized}, {"full screen", Qt::WindowFullScreen}, {"minimised", Qt::WindowMinimized}};

void VerifyProgramIcon(const QWidget* window)
{
    const QIcon icon = window->windowIcon();
    for (const int size : IconSizes) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                 qPrintable(QStringLiteral("%1: no %2 px icon").arg(window->windowTitle()).arg(size)));
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
    }
    // The classic 32 x 32 picture, pixel for pixel.
    QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/mirvola.xpm")).convertToFormat(QImage::Format_ARGB32));
}

} // namespace

class DesktopTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { program.emplace(); }
    void cleanup() { program.reset(); }

    void dialogsOpenCentredOnTheScreenFrameIncluded_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("About box") << "AboutBox";
        QTest::newRow("result dialog") << "OKBottomDlg";
    }

    void dialogsOpenCentredOnTheScreenFrameIncluded()
    {
        SKIP_WITHOUT_PLACEMENT();
        QFETCH(QString, dialog);
        ModalForm* form = Dialog(dialog);
        const Framed seen = FrameAtFirstShowing([form] { form->ShowModal(); });
        QVERIFY2(seen.frame.isValid(), "the window got no frame");
        const QPointF centre = QRectF(QGuiApplication::primaryScreen()->availableGeometry()).center();
        const QPointF frameCentre = QRectF(seen.frame).center();
        QVERIFY2(qAbs(frameCentre.x() - centre.x()) <= 2 && qAbs(frameCentre.y() - centre.y()) <= 2,
                 qPrintable(QStringLiteral("frame centre (%1, %2), screen centre (%3, %4)")
                                .arg(frameCentre.x())
                                .arg(frameCentre.y())
                                .arg(centre.x())
                                .arg(centre.y())));
        // The frame surrounds the designed client area.
        QCOMPARE(seen.client.size(), form->size());
    }

    void windowsOpenWithTheirFrameAtTheDesignedPlace()
    {
        SKIP_WITHOUT_PLACEMENT();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(WaitForFrame(Form1));
        QCOMPARE(FrameOf(Form1).topLeft(), QPoint(192, 107));

        const Framed settings = FrameAtFirstShowing([] { fSettings->ShowModal(); });
        QVERIFY2(settings.frame.isValid(), "the settings dialog got no frame");
        QCOMPARE(settings.frame.topLeft(), QPoint(192, 107));
    }

    void messageBoxesShowTheirWholeCaption_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("text");
        QTest::newRow("Выберете ход") << false << ChooseAMoveText;
        QTest::newRow("Не могу сделать ход") << false << QStringLiteral("Не могу сделать ход");
        QTest::newRow("error report") << true << QStringLiteral("'4x' is not a valid integer value");
    }

    // An ordinary title bar centres the caption, in a bold face, between the
    // window's icon on one side and up to three buttons on the other, each
    // about as wide as the bar is high: the caption needs the buttons' room
    // on both sides.
    void messageBoxesShowTheirWholeCaption()
    {
        SKIP_WITHOUT_FRAMES();
        QFETCH(bool, report);
        QFETCH(QString, text);
        const QString caption = report ? QApplication::applicationDisplayName() : QStringLiteral("Ошибка");
        // As in play: the boxes open over the main window.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const Framed seen = FrameAtFirstShowing([&] {
            if (report)
                Application->ShowException(Exception(text));
            else
                Application->MessageBox(text, caption);
        });
        QVERIFY2(seen.frame.isValid(), "the message box got no frame");
        const int titleBarHeight = seen.client.top() - seen.frame.top();
        QVERIFY(titleBarHeight > 0);
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const int needed = QFontMetrics(titleFont).horizontalAdvance(caption) + 2 * 3 * titleBarHeight;
        QVERIFY2(seen.frame.width() >= needed,
                 qPrintable(QStringLiteral("frame %1 px wide, the title bar needs %2").arg(seen.frame.width()).arg(needed)));
    }

    // What a title bar's buttons can ask of a fixed-size modal dialog: Qt's
    // own title bar on Wayland offers maximise and minimise whatever the
    // window's flags say. The dialog stays, in its normal state and modal,
    // and closes as usual; the program goes on. Where a window manager
    // iconifies, the main window goes instead and both come back together.
    void dialogsStayWhateverTheTitleBarAsks_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QList<Qt::WindowState>>("requests");
        for (const char* dialog : Dialogs) {
            for (const auto& [name, state] : States)
                QTest::addRow("%s %s", dialog, name) << QString::fromLatin1(dialog) << QList<Qt::WindowState>{state};
        }
    }

    void dialogsStayWhateverTheTitleBarAsks()
    {
        QFETCH(QString, dialog);
        QFETCH(QList<Qt::WindowState>, requests);
        RequestWithinOneShowing(dialog, requests);
    }

    // Ten rounds of all three within one showing, as a player might keep
    // trying: on Wayland each maximise or full screen races the
    // compositor's answer against the program's.
    void dialogsStayThroughTenRoundsOnWayland_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* dialog : Dialogs)
            QTest::addRow("%s", dialog) << QString::fromLatin1(dialog);
    }

    void dialogsStayThroughTenRoundsOnWayland()
    {
        if (!OnWayland())
            QSKIP("the race is Wayland's");
        QFETCH(QString, dialog);
        QList<Qt::WindowState> requests;
        for (int round = 0; round < 10; ++round) {
            for (const auto& [name, state] : States)
                requests << state;
        }
        RequestWithinOneShowing(dialog, requests);
    }

    void everyWindowCarriesTheProgramIconInAllSizes()
    {
        for (const QWidget* window : std::initializer_list<const QWidget*>{Form1, AboutBox, fSettings, OKBottomDlg})
            VerifyProgramIcon(window);
        ModalDriver driver;
        driver.Expect([](QWidget* window) {
            VerifyProgramIcon(window);
            window->close();
        });
        driver.Expect([](QWidget* window) {
            VerifyProgramIcon(window);
            window->close();
        });
        Application->MessageBox(ChooseAMoveText, QStringLiteral("Ошибка"));
        Application->ShowException(Exception(QStringLiteral("error")));
    }

private:
    // Asks a modal dialog for each state in turn within one showing, the
    // next once the dialog is back modal and in its normal state, and closes
    // it after the last.
    static void RequestWithinOneShowing(const QString& dialog, const QList<Qt::WindowState>& requests)
    {
        const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
        const bool iconifies = onX11 && requests.contains(Qt::WindowMinimized);
        if (iconifies)
            SKIP_WITHOUT_FRAMES();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QSize size;
        qsizetype next = 0;
        bool awaitingReturn = false;
        bool mainWent = false;
        int mainReturns = 0;
        bool stayed = false;
        // Driven by hand, never waiting inside the modal loop: the dialog
        // shows again within one modal showing. Whatever is modal when the
        // time is up is closed.
        QElapsedTimer since;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, Form1, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (since.elapsed() > 4000 + 2000 * requests.size()) {
                if (window)
                    window->close();
                return;
            }
            if (!window || !window->windowHandle())
                return;
            const Qt::WindowState asked = requests.value(awaitingReturn ? next - 1 : next);
            if (awaitingReturn && onX11 && asked == Qt::WindowMinimized && !mainWent) {
                // Once the window manager has taken it away, the player
                // brings the program back from the task bar.
                if ((Form1->windowState() & Qt::WindowMinimized) && !Form1->windowHandle()->isExposed()) {
                    mainWent = true;
                    ++mainReturns;
                    Form1->showNormal();
                }
                return;
            }
            if (!window->isVisible() || window->windowHandle()->windowStates() != Qt::WindowNoState
                || !window->windowHandle()->isExposed() || (Form1->windowState() & Qt::WindowMinimized))
                return;
            if (!size.isValid())
                size = window->size();
            if (window->size() != size)
                return;
            // Back, modal and normal: the next request, or done.
            if (next == requests.size()) {
                stayed = true;
                window->close();
                return;
            }
            window->windowHandle()->setWindowStates(requests[next++]);
            awaitingReturn = true;
            mainWent = false;
        });
        since.start();
        poll.start();
        if (dialog == QLatin1String("message box"))
            QCOMPARE(Application->MessageBox(ChooseAMoveText, QStringLiteral("Ошибка")), mrOk);
        else
            QCOMPARE(Dialog(dialog)->ShowModal(), mrCancel);
        if (iconifies)
            QCOMPARE(mainReturns, requests.count(Qt::WindowMinimized));
        QVERIFY2(stayed, qPrintable(QStringLiteral("the dialog did not come back modal, in its normal state and size, "
                                                   "with the main window, after request %1 of %2")
                                        .arg(next)
                                        .arg(requests.size())));
    }

    std::optional<FreshProgram> program;
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
