#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/X11Client.h"
#include "platform/LastFrame.h"
#include "tests/ui/UiTestSupport.h"

#if MIRVOLA_HAVE_XCB
#include <xcb/xcb.h>
#endif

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
    const QWindow* native = window->windowHandle();
    return native ? native->geometry().marginsAdded(DrawnFrameMargins(native)) : QRect();
}

bool HasFrame(const QWidget* window)
{
    return window->windowHandle() && window->windowHandle()->frameMargins() != QMargins();
}

QString DesktopName()
{
    return qEnvironmentVariable("MIRVOLA_WINDOW_MANAGER");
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

// Hides a shown window once it may go (OnceLastFrameDone), so that it is
// destroyed without a surface.
bool HideOnceFrameDone(QWidget* window)
{
    if (!window->isVisible())
        return true;
    OnceLastFrameDone(window, window, [window] { window->hide(); });
    return QTest::qWaitFor([window] { return !window->isVisible(); }, 2000);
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
        const bool seen = QTest::qWaitForWindowExposed(&probe) && WaitForFrame(&probe);
        return HideOnceFrameDone(&probe) && seen;
    }();
    return framed;
}

// Where the tests were told a window manager runs, windows must get frames.
#define SKIP_WITHOUT_FRAMES()                                                                                          \
    do {                                                                                                               \
        if (!FramesAreDrawn()) {                                                                                       \
            if (OnWayland())                                                                                           \
                QSKIP("the compositor draws the title bars (kwin's server-side decorations): the program cannot "     \
                      "measure them");                                                                                 \
            if (DesktopName() == QLatin1String("sway"))                                                                    \
                QSKIP("sway draws an X11 window's title bar on the Wayland side, with no frame on the X server to "    \
                      "measure");                                                                                      \
            if (qEnvironmentVariableIsSet("MIRVOLA_WINDOW_MANAGER"))                                                   \
                QFAIL("a window manager runs here, but windows get no frame");                                         \
            QSKIP("needs window frames: run on X11 with a window manager (the X-server pass of the tests)");          \
        }                                                                                                              \
    } while (false)

// Where a window manager acts on the windows: one that frames them, or sway,
// whose XWayland windows have their title bars on the Wayland side.
#define SKIP_WITHOUT_WINDOW_MANAGER()                                                                                  \
    do {                                                                                                               \
        if (DesktopName() != QLatin1String("sway"))                                                                    \
            SKIP_WITHOUT_FRAMES();                                                                                     \
    } while (false)

// A Wayland compositor places every window itself.
#define SKIP_WITHOUT_PLACEMENT()                                                                                       \
    do {                                                                                                               \
        if (OnWayland())                                                                                               \
            QSKIP("a Wayland compositor places the windows itself");                                                  \
        SKIP_WITHOUT_FRAMES();                                                                                         \
    } while (false)

// The top-left corner of the window's frame in the X server's own pixels:
// the window just below the root that holds it. At a scale factor of 1.5
// the frame's corner in device-independent pixels, the client area's place
// less the frame's margins, each rounded, may be a pixel off.
std::optional<QPoint> X11FrameCorner(const QWindow* window);

// What a modal window looked like once its frame was there.
struct Framed {
    QRect frame;
    QRect client;
    std::optional<QPoint> serverCorner;
};

// The frame's top-left corner is where the windows were designed to open:
// in the X server's pixels where a device-independent pixel is not one of
// them.
void VerifyFrameAtTheDesignedPlace(const QWindow* window, QPoint frameCorner, std::optional<QPoint> serverCorner)
{
    const QPoint designed(192, 107);
    const qreal ratio = window->devicePixelRatio();
    if (ratio == 1.0) {
        QCOMPARE(frameCorner, designed);
        return;
    }
    QVERIFY2(serverCorner, "no frame on the X server");
    QCOMPARE(*serverCorner, (QPointF(designed) * ratio).toPoint());
}

// Shows `open` modally and records the window's frame at its first showing.
Framed FrameAtFirstShowing(const std::function<void()>& open)
{
    ModalDriver driver;
    Framed seen;
    driver.Expect([&](QWidget* window) {
        if (WaitForFrame(window))
            seen = {FrameOf(window), window->windowHandle()->geometry(), X11FrameCorner(window->windowHandle())};
        window->close();
    });
    open();
    return seen;
}

// Has i3 carry out the command, within 5 s; says why not in `failure`.
bool I3Message(const QString& command, QString& failure)
{
    QProcess process;
    process.start(QStringLiteral("i3-msg"), {command});
    if (process.waitForFinished(5000) && process.exitCode() == 0)
        return true;
    failure = QStringLiteral("i3-msg %1 failed: %2").arg(command, QString::fromUtf8(process.readAllStandardOutput()));
    return false;
}

// Where a modal showing left its dialog, in the X server's pixels, and
// whether Qt had it where the X server had it.
struct StandingPlace {
    std::optional<QPoint> place;
    bool serverAgrees = false;
    QString disagreement;
};

// Longer than the program waits before it takes a place as the one the
// dialog stands at (a window manager moves a window just before or after it
// says why), so that whatever the program does about a place is done.
constexpr int PlaceStandsMs = 500;

// Shows the dialog modally and closes it once it is framed and its place
// stands: at the place expected, or unchanged for PlaceStandsMs. Driven by a
// timer, never waiting inside the modal loop, as the program may show the
// dialog anew within one modal showing. Whatever is modal after 5 s is
// closed, with no place.
StandingPlace PlaceOnceItStands(ModalForm* dialog, std::optional<QPoint> expected)
{
    StandingPlace stood;
    std::optional<QPoint> seen;
    bool closing = false;
    QElapsedTimer since;
    QElapsedTimer still;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, Form1, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (closing || !window)
            return;
        if (since.elapsed() > 5000) {
            closing = true;
            window->close();
            return;
        }
        QWindow* native = window->windowHandle();
        if (!native || !native->isExposed() || !HasFrame(window)) {
            seen.reset();
            return;
        }
        // In the X server's pixels: at a scale factor other than 1 a
        // device-independent place stands for more than one of them.
        const QPoint now = X11ClientServerPosition(native).value_or(native->position());
        if (seen != now) {
            seen = now;
            still.start();
            return;
        }
        if (now != expected && still.elapsed() < PlaceStandsMs)
            return;
        stood.place = now;
        const QPoint known = native->position();
        const auto server = X11ClientPosition(native);
        stood.serverAgrees = server && (*server - known).manhattanLength() <= 2;
        if (!stood.serverAgrees)
            stood.disagreement = QStringLiteral("Qt has it at (%1, %2), the X server at (%3, %4)")
                                     .arg(known.x())
                                     .arg(known.y())
                                     .arg(server.value_or(QPoint()).x())
                                     .arg(server.value_or(QPoint()).y());
        closing = true;
        window->close();
    });
    since.start();
    poll.start();
    dialog->ShowModal();
    return stood;
}

ModalForm* Dialog(const QString& name)
{
    if (name == QLatin1String("AboutBox"))
        return AboutBox;
    if (name == QLatin1String("OKBottomDlg"))
        return OKBottomDlg;
    return fSettings;
}

#if MIRVOLA_HAVE_XCB
xcb_connection_t* X11()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

std::uint32_t X11Atom(const char* name)
{
#if MIRVOLA_HAVE_XCB
    if (xcb_connection_t* connection = X11()) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr);
        const std::uint32_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }
#endif
    Q_UNUSED(name);
    return 0;
}

std::optional<QPoint> X11FrameCorner(const QWindow* window)
{
#if MIRVOLA_HAVE_XCB
    xcb_connection_t* connection = X11();
    if (!connection || !window->handle())
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto frame = static_cast<xcb_window_t>(window->winId());
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        const xcb_window_t parent = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
        std::free(tree);
        if (parent == XCB_WINDOW_NONE)
            return std::nullopt;
        if (parent == root)
            break;
        frame = parent;
    }
    xcb_translate_coordinates_reply_t* corner = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, frame, root, 0, 0), nullptr);
    const auto place = corner ? std::optional(QPoint(corner->dst_x, corner->dst_y)) : std::nullopt;
    std::free(corner);
    return place;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

// A client message about the window to the root window of X11, as a pager
// or a task bar sends it.
void SendToRoot(const QWindow* window, const char* type, std::initializer_list<std::uint32_t> data)
{
#if MIRVOLA_HAVE_XCB
    xcb_connection_t* connection = X11();
    if (!connection)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = X11Atom(type);
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection, false, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(type);
    Q_UNUSED(data);
#endif
}

// The 32-bit values of an X11 window property.
QList<std::uint32_t> X11Property(const QWindow* window, const char* name, std::uint32_t type)
{
    QList<std::uint32_t> values;
#if MIRVOLA_HAVE_XCB
    if (xcb_connection_t* connection = X11()) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, false, static_cast<xcb_window_t>(window->winId()), X11Atom(name), type, 0, 64),
            nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values = QList<std::uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(name);
    Q_UNUSED(type);
#endif
    return values;
}

// What the player does on Plasma to bring back a program whose windows kwin
// has minimised: its entry on the task bar, which has kwin activate its main
// window and take the minimise off. With no task bar here, a kwin script asks
// the same of kwin on the session bus. Loaded until the object goes, as kwin
// reads the script's file once it runs it.
class KWinTaskBarClick {
public:
    KWinTaskBarClick() = default;
    KWinTaskBarClick(const KWinTaskBarClick&) = delete;
    KWinTaskBarClick& operator=(const KWinTaskBarClick&) = delete;

    ~KWinTaskBarClick()
    {
        if (loaded)
            CallKWin({QStringLiteral("org.kde.kwin.Scripting.unloadScript"), QStringLiteral("string:") + Name});
    }

    // Whether kwin took the script and ran it.
    bool Activate()
    {
        script.setFileTemplate(QDir::tempPath() + QStringLiteral("/mirvola-task-bar-XXXXXX.js"));
        if (!script.open())
            return false;
        // kwin 6's scripting: the window of this program that is no
        // dialog, the one the task bar shows.
        script.write(QStringLiteral("for (const window of workspace.windowList()) {\n"
                                    "    if (window.pid === %1 && window.normalWindow) {\n"
                                    "        window.minimized = false;\n"
                                    "        workspace.activeWindow = window;\n"
                                    "    }\n"
                                    "}\n")
                         .arg(QCoreApplication::applicationPid())
                         .toUtf8());
        script.flush();
        // Its id, or -1 where kwin refused it.
        const std::optional<QByteArray> id = CallKWin({QStringLiteral("org.kde.kwin.Scripting.loadScript"),
                                                       QStringLiteral("string:") + script.fileName(),
                                                       QStringLiteral("string:") + Name});
        loaded = id && !id->contains("int32 -1");
        return loaded && CallKWin({QStringLiteral("org.kde.kwin.Scripting.start")});
    }

private:
    // The reply, where the call was answered.
    static std::optional<QByteArray> CallKWin(const QStringList& arguments)
    {
        QProcess dbus;
        dbus.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                            QStringLiteral("--dest=org.kde.KWin"),
                                                            QStringLiteral("/Scripting")}
                                                    + arguments);
        if (!dbus.waitForFinished(5000) || dbus.exitStatus() != QProcess::NormalExit || dbus.exitCode() != 0)
            return std::nullopt;
        return dbus.readAllStandardOutput();
    }

    static inline const QString Name = QStringLiteral("mirvola-task-bar");
    QTemporaryFile script;
    bool loaded = false;
};

// Whether a key press of that key reached any window of the program: a
// desktop that takes the key for itself keeps it from the window.
class KeyPressWatch : public QObject {
public:
    explicit KeyPressWatch(int watched)
        : key(watched)
    {
        qApp->installEventFilter(this);
    }

    bool Seen() const { return seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == key)
            seen = true;
        return QObject::eventFilter(watched, event);
    }

private:
    int key;
    bool seen = false;
};

// Connections that end with their scope, before what their functors use.
class ScopedConnections {
public:
    ScopedConnections() = default;
    ScopedConnections(const ScopedConnections&) = delete;
    ScopedConnections& operator=(const ScopedConnections&) = delete;
    ~ScopedConnections() { Clear(); }

    void Add(QMetaObject::Connection connection) { connections.push_back(std::move(connection)); }
    void Clear()
    {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        connections.clear();
    }

private:
    std::vector<QMetaObject::Connection> connections;
};

// What Qt knows of the window's client area is where the X server has it.
void VerifyPlaceIsTheServers(const QWidget* window)
{
    const auto server = X11ClientPosition(window->windowHandle());
    QVERIFY2(server, "no place on the X server");
    const QPoint known = window->windowHandle()->position();
    QVERIFY2((known - *server).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1: Qt has it at (%2, %3), the X server at (%4, %5)")
                            .arg(window->windowTitle())
                            .arg(known.x())
                            .arg(known.y())
                            .arg(server->x())
                            .arg(server->y())));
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
    // Qt 6.4.2's Wayland client aborts when a window goes while its last
    // frame is being done: the main window is hidden once that frame is
    // done, before the program goes.
    void cleanup()
    {
        const bool hidden = !Form1 || HideOnceFrameDone(Form1);
        program.reset();
        QVERIFY2(hidden, "the main window still showed 2 s after it was to go");
    }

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
        // As in play: over the main window, whose frame the dialog gets.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(WaitForFrame(Form1));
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
        // i3 tiles the main window from its workspace's corner across its
        // width, the whole screen here, wherever it was designed to open;
        // the dialogs float.
        if (DesktopName() == QLatin1String("i3")) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            QCOMPARE(FrameOf(Form1).topLeft(), screen.topLeft());
            QCOMPARE(FrameOf(Form1).width(), screen.width());
        } else {
            VerifyFrameAtTheDesignedPlace(Form1->windowHandle(), FrameOf(Form1).topLeft(),
                                          X11FrameCorner(Form1->windowHandle()));
            if (QTest::currentTestFailed())
                return;
        }

        const Framed settings = FrameAtFirstShowing([] { fSettings->ShowModal(); });
        QVERIFY2(settings.frame.isValid(), "the settings dialog got no frame");
        VerifyFrameAtTheDesignedPlace(Form1->windowHandle(), settings.frame.topLeft(), settings.serverCorner);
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
        // As in play: the boxes open over the main window, framed by then.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(WaitForFrame(Form1));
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
            // fluxbox once left the dialog iconified alone at the second.
            QTest::addRow("%s minimised twice", dialog)
                << QString::fromLatin1(dialog) << QList<Qt::WindowState>{Qt::WindowMinimized, Qt::WindowMinimized};
        }
    }

    void dialogsStayWhateverTheTitleBarAsks()
    {
        QFETCH(QString, dialog);
        QFETCH(QList<Qt::WindowState>, requests);
        RequestWithinOneShowing(dialog, requests);
    }

    // Asked of the window manager, as its keys or a pager ask: weston's
    // XWayland one grants a maximise or full screen without a word to the
    // window.
    void dialogsComeBackFromTheDesktopsMaximise_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QList<Qt::WindowState>>("requests");
        for (const char* dialog : Dialogs) {
            QTest::addRow("%s maximised", dialog) << QString::fromLatin1(dialog) << QList<Qt::WindowState>{Qt::WindowMaximized};
            QTest::addRow("%s full screen", dialog)
                << QString::fromLatin1(dialog) << QList<Qt::WindowState>{Qt::WindowFullScreen};
        }
    }

    void dialogsComeBackFromTheDesktopsMaximise()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("asked of an X11 window manager (Wayland's compositor keys: wayland_dialog_states)");
        SKIP_WITHOUT_WINDOW_MANAGER();
        QFETCH(QString, dialog);
        QFETCH(QList<Qt::WindowState>, requests);
        RequestWithinOneShowing(dialog, requests, true);
    }

    // Each showing where the last one left the dialog, to the pixel, and
    // what Qt knows of the place (where menus and lists open, what a screen
    // reader is told) the X server's. The pixels are the server's own: at a
    // scale factor of 1.5 a device-independent place stands for one of two
    // or three of them, and hides a move of one.
    void dialogsKeepTheirPlaceAtEveryShowing_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("About box") << "AboutBox";
        QTest::newRow("settings dialog") << "fSettings";
        QTest::newRow("result dialog") << "OKBottomDlg";
    }

    void dialogsKeepTheirPlaceAtEveryShowing()
    {
        SKIP_WITHOUT_PLACEMENT();
        QFETCH(QString, dialog);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(WaitForFrame(Form1));
        VerifyPlaceIsTheServers(Form1);
        QList<QPoint> places;
        for (int showing = 1; showing <= 3; ++showing) {
            const std::optional<QPoint> first = places.isEmpty() ? std::nullopt : std::optional(places[0]);
            const StandingPlace stood = PlaceOnceItStands(Dialog(dialog), first);
            QVERIFY2(stood.place, qPrintable(QStringLiteral("showing %1: no place stood within 5 s").arg(showing)));
            QVERIFY2(stood.serverAgrees,
                     qPrintable(QStringLiteral("showing %1: %2").arg(showing).arg(stood.disagreement)));
            places << *stood.place;
        }
        QCOMPARE(places[1], places[0]);
        QCOMPARE(places[2], places[0]);
    }

    // Transient for the main window, so the desktop keeps them together,
    // and off the task bar of an X11 desktop, where the main window stands
    // for them (Wayland desktops leave transient dialogs out); under
    // weston's XWayland transient for Qt's own group window, as that window
    // manager places a window transient for another itself.
    void dialogsAreTransientForTheMainWindowAndOffTheTaskBar()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("X11 window properties");
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const auto main = static_cast<std::uint32_t>(Form1->winId());
        ModalDriver driver;
        QStringList wrong;
        for (const char* dialog : Dialogs) {
            driver.Expect([&, dialog](QWidget* window) {
                const QList<std::uint32_t> transient = X11Property(window->windowHandle(), "WM_TRANSIENT_FOR", 33);
                const bool forMain = transient == QList<std::uint32_t>{main};
                if (forMain == ThisDesktop().placesTransientWindowsItself)
                    wrong << QStringLiteral("%1 is transient for %2").arg(QLatin1String(dialog)).arg(transient.value(0), 0, 16);
                if (!ThisDesktop().xwayland
                    && !X11Property(window->windowHandle(), "_NET_WM_STATE", 4).contains(X11Atom("_NET_WM_STATE_SKIP_TASKBAR")))
                    wrong << QStringLiteral("%1 is on the task bar").arg(QLatin1String(dialog));
                window->close();
            });
            if (qstrcmp(dialog, "message box") == 0)
                Application->MessageBox(ChooseAMoveText, QStringLiteral("Ошибка"));
            else
                Dialog(QString::fromLatin1(dialog))->ShowModal();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // GNOME's and Plasma's own minimise on native Wayland, which the window
    // never hears of. Told nothing of the dialog's modality (Qt 6.4), mutter
    // 43 and kwin 5.27 take the dialog alone and give the focus to the main
    // window it blocks, and the dialog comes back at once. Told that it is
    // modal, as Qt 6.8 tells it (xdg-dialog), mutter 48 keeps the key and
    // refuses, and the dialog stays as it was; kwin 6 minimises the main
    // window with it, and brings both back when the player brings the main
    // window back from the task bar.
    void dialogsComeBackFromTheCompositorsMinimise()
    {
        if (!OnWayland())
            QSKIP("a Wayland compositor's own minimise");
        const bool onKWin = DesktopName() == QLatin1String("kwin");
        const QString keys = DesktopName() == QLatin1String("mutter") ? QStringLiteral("super+h")
            : onKWin                                              ? QStringLiteral("super+Next")
                                                                  : QString();
        if (keys.isEmpty() || !qEnvironmentVariableIsSet("MIRVOLA_SCREEN_DISPLAY"))
            QSKIP("needs mutter's or kwin's minimise key, typed on the X server that shows it (with-x.sh)");
        QVERIFY(ShowMainWindowActive());
        const KeyPressWatch keyReached(onKWin ? Qt::Key_PageDown : Qt::Key_H);
        KWinTaskBarClick taskBar;
        bool pressed = false;
        bool typed = false;
        bool left = false;
        bool mainWent = false;
        bool broughtBack = false;
        bool refused = false;
        bool back = false;
        // The dialog may be gone and back between two looks: its going is
        // told by the focus leaving it.
        const QMetaObject::Connection leaving
            = connect(qGuiApp, &QGuiApplication::focusWindowChanged, Form1, [&](QWindow* focus) {
                  const QWidget* modal = QApplication::activeModalWidget();
                  if (pressed && (!focus || !modal || focus != modal->windowHandle()))
                      left = true;
              });
        QElapsedTimer since;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, Form1, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (since.elapsed() > 10000) {
                if (window)
                    window->close();
                return;
            }
            const bool dialogFocused = window && window->windowHandle() && window->isVisible()
                && QGuiApplication::focusWindow() == window->windowHandle();
            // The compositor's key minimises the window it gives the
            // keyboard: typed once that is the dialog, exposed.
            if (!pressed && dialogFocused && window->windowHandle()->isExposed()) {
                QProcess xdotool;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("MIRVOLA_SCREEN_DISPLAY"));
                xdotool.setProcessEnvironment(environment);
                xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
                typed = xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
                pressed = true;
                since.restart();
            } else if (pressed && !left && !dialogFocused) {
                left = true;
            } else if (left && dialogFocused && window->windowHandle()->isExposed()) {
                back = true;
                window->close();
            } else if (left && !mainWent && !Form1->windowHandle()->isExposed()) {
                // Gone with the dialog: the player brings it back.
                mainWent = true;
                broughtBack = onKWin && taskBar.Activate();
            } else if (pressed && !left && since.elapsed() > 1500 && dialogFocused && window->windowHandle()->isExposed()
                       && !keyReached.Seen()) {
                // The compositor kept the key and left the dialog as it
                // was, where the player sees it.
                refused = true;
                window->close();
            } else if (pressed && !left && since.elapsed() > 3000 && window) {
                window->close();
            }
        });
        since.start();
        poll.start();
        AboutBox->ShowModal();
        disconnect(leaving);
        QVERIFY2(pressed, "the About box did not become active");
        QVERIFY2(typed, "xdotool could not type the compositor's minimise key");
        if (refused)
            return;
        QVERIFY2(left, "the compositor's minimise key did not take the About box away");
        QVERIFY2(!mainWent || broughtBack,
                 "the main window went with the About box, and could not be brought back as the task bar does");
        QVERIFY2(back, "the About box did not come back");
    }

    // i3's scratchpad takes a dialog away alone, unmapped, telling it
    // nothing, and gives the focus to the main window that the dialog
    // blocks: the dialog comes back, at its place and with the focus, as
    // from a minimise that the desktop did not tell.
    void dialogsComeBackFromTheScratchpad_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* dialog : Dialogs)
            QTest::addRow("%s", dialog) << QString::fromLatin1(dialog);
    }

    void dialogsComeBackFromTheScratchpad()
    {
        if (DesktopName() != QLatin1String("i3"))
            QSKIP("i3's scratchpad (with-x.sh --wm=i3)");
        QFETCH(QString, dialog);
        QVERIFY(ShowMainWindowActive());
        QVERIFY(WaitForFrame(Form1));
        bool moved = false;
        bool left = false;
        bool back = false;
        QPoint place;
        QPoint backPlace;
        QString failure;
        // Taken away and back between two looks, it is told by its window
        // hiding, or by the focus leaving it.
        ScopedConnections leaving;
        const auto leaves = [&] {
            if (moved)
                left = true;
        };
        QElapsedTimer since;
        QRect lastFrame;
        QElapsedTimer steady;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, Form1, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (since.elapsed() > 10000) {
                if (window)
                    window->close();
                return;
            }
            if (!window || !window->windowHandle())
                return;
            QWindow* native = window->windowHandle();
            const bool shown = window->isVisible() && native->isExposed() && X11Viewable(native)
                && QGuiApplication::focusWindow() == native;
            if (!moved) {
                // Framed and still, where the player reaches it.
                if (!shown || !HasFrame(window) || std::exchange(lastFrame, FrameOf(window)) != lastFrame) {
                    steady.start();
                    return;
                }
                if (steady.elapsed() < 200)
                    return;
                place = native->position();
                leaving.Add(connect(native, &QWindow::visibleChanged, Form1, leaves));
                leaving.Add(connect(qGuiApp, &QGuiApplication::focusWindowChanged, Form1, leaves));
                if (!I3Message(QStringLiteral("[id=%1] move scratchpad").arg(native->winId()), failure)) {
                    window->close();
                    return;
                }
                moved = true;
                since.restart();
            } else if (!left && !X11Viewable(native)) {
                left = true;
            } else if (left && shown && std::exchange(lastFrame, FrameOf(window)) == lastFrame) {
                back = true;
                backPlace = native->position();
                window->close();
            }
        });
        since.start();
        poll.start();
        if (dialog == QLatin1String("message box"))
            Application->MessageBox(ChooseAMoveText, QStringLiteral("Ошибка"));
        else
            Dialog(dialog)->ShowModal();
        leaving.Clear();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(moved, "the dialog did not show framed and focused");
        QVERIFY2(left, "the scratchpad did not take the dialog away");
        QVERIFY2(back, "the dialog did not come back from the scratchpad");
        QCOMPARE(backPlace, place);
    }

    // i3's other workspace takes the main window and the dialog away
    // together, both withdrawn as from the scratchpad: the dialog stays
    // with the main window, never shown again on the workspace the player
    // went to, and both are back, the dialog where it was, as the player
    // comes back.
    void dialogsStayWithTheMainWindowOnItsWorkspace()
    {
        if (DesktopName() != QLatin1String("i3"))
            QSKIP("i3's workspaces (with-x.sh --wm=i3)");
        QVERIFY(ShowMainWindowActive());
        QVERIFY(WaitForFrame(Form1));
        enum class Step { Showing, Away, Back, Done } step = Step::Showing;
        int hidden = 0;
        QPoint place;
        QPoint backPlace;
        QString failure;
        QRect lastFrame;
        QElapsedTimer steady;
        QElapsedTimer since;
        ScopedConnections watching;
        const auto countHides = [&hidden](bool visible) {
            if (!visible)
                ++hidden;
        };
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, Form1, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (since.elapsed() > 10000) {
                if (window)
                    window->close();
                return;
            }
            if (!window || !window->windowHandle())
                return;
            QWindow* native = window->windowHandle();
            const bool bothShown = X11Viewable(native) && X11Viewable(Form1->windowHandle());
            switch (step) {
            case Step::Showing:
                if (!bothShown || !native->isExposed() || !HasFrame(window)
                    || std::exchange(lastFrame, FrameOf(window)) != lastFrame) {
                    steady.start();
                    return;
                }
                if (steady.elapsed() < 200)
                    return;
                place = native->position();
                watching.Add(connect(native, &QWindow::visibleChanged, Form1, countHides));
                if (!I3Message(QStringLiteral("workspace 2"), failure)) {
                    window->close();
                    return;
                }
                step = Step::Away;
                since.restart();
                break;
            case Step::Away:
                // Gone, and the news of it read, before the player comes back.
                if (X11Viewable(native) || X11Viewable(Form1->windowHandle()))
                    return;
                if (!I3Message(QStringLiteral("workspace 1"), failure)) {
                    window->close();
                    return;
                }
                step = Step::Back;
                break;
            case Step::Back:
                if (!bothShown || !native->isExposed())
                    return;
                backPlace = native->position();
                step = Step::Done;
                watching.Clear();
                window->close();
                break;
            case Step::Done:
                break;
            }
        });
        since.start();
        poll.start();
        AboutBox->ShowModal();
        watching.Clear();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const char* const stopped[] = {"before the other workspace: the dialog did not show framed and still",
                                       "on the other workspace: the dialog did not go with the main window",
                                       "back: the two did not show again", ""};
        QVERIFY2(step == Step::Done, stopped[int(step)]);
        QCOMPARE(hidden, 0);
        QCOMPARE(backPlace, place);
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
    // next once the dialog is back modal, in its normal state, at its size
    // and place, and closes it after the last. Asked by Qt's own request, or
    // viaDesktop as a pager or a window manager's key asks, by an EWMH
    // message to the root window. A desktop may refuse a request: a dialog
    // unchanged for a while is taken as refused. Whatever is undone must be
    // undone within 2 s.
    static void RequestWithinOneShowing(const QString& dialog, const QList<Qt::WindowState>& requests,
                                        bool viaDesktop = false)
    {
        const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
        const bool iconifies = onX11 && requests.contains(Qt::WindowMinimized);
        if (iconifies)
            SKIP_WITHOUT_WINDOW_MANAGER();
        // As in play: the main window is framed and placed before the
        // dialog opens, and the dialog before the player reaches its title
        // bar.
        const bool framed = onX11 && FramesAreDrawn();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        if (framed)
            QVERIFY(WaitForFrame(Form1));
        QRect lastFrame;
        QElapsedTimer steady;
        QSize shownSize;
        qsizetype next = 0;
        bool awaitingReturn = false;
        bool changed = false;
        bool mainWent = false;
        int mainReturns = 0;
        int refused = 0;
        bool stayed = false;
        QStringList slow;
        QSize size;
        QPoint place;
        QElapsedTimer asked;
        // Driven by hand, never waiting inside the modal loop: the dialog
        // shows again within one modal showing. Whatever is modal when the
        // time is up is closed.
        QElapsedTimer since;
        // A change that the desktop makes and the program undoes between
        // two looks is told by the dialog's window itself, so that a
        // request is not taken for unanswered until the look after 1.5 s.
        QString lastSeen;
        QPointer<QWindow> watched;
        ScopedConnections watching;
        const auto watch = [&](QWindow* native) {
            if (native == watched)
                return;
            watching.Clear();
            watched = native;
            const auto seen = [&] {
                if (awaitingReturn)
                    changed = true;
            };
            watching.Add(connect(native, &QWindow::windowStateChanged, Form1, seen));
            watching.Add(connect(native, &QWindow::widthChanged, Form1, seen));
            watching.Add(connect(native, &QWindow::heightChanged, Form1, seen));
            watching.Add(connect(native, &QWindow::visibleChanged, Form1, seen));
        };
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, Form1, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (since.elapsed() > 4000 + 3000 * requests.size()) {
                if (window)
                    window->close();
                return;
            }
            if (!window || !window->windowHandle())
                return;
            QWindow* native = window->windowHandle();
            watch(native);
            lastSeen = QStringLiteral("states %1, %2, %3x%4 at (%5, %6)")
                           .arg(int(native->windowStates()))
                           .arg(native->isExposed() ? QStringLiteral("exposed") : QStringLiteral("not exposed"))
                           .arg(native->width())
                           .arg(native->height())
                           .arg(native->x())
                           .arg(native->y());
            const Qt::WindowState request = requests.value(awaitingReturn ? next - 1 : next);
            const bool normal = window->isVisible() && native->windowStates() == Qt::WindowNoState && native->isExposed()
                && !(Form1->windowState() & Qt::WindowMinimized);
            if (awaitingReturn && !changed) {
                changed = !normal || native->size() != size || mainWent;
                if (!changed && onX11 && asked.elapsed() < 1500 && !(request == Qt::WindowMinimized && !mainWent))
                    return;
            }
            if (awaitingReturn && onX11 && request == Qt::WindowMinimized && !mainWent) {
                // Once the window manager has taken it away, the player
                // brings the program back from the task bar. Iconified as
                // the window manager has it: mutter keeps the window mapped
                // inside its hidden frame, so Qt sees it exposed still.
                if ((Form1->windowState() & Qt::WindowMinimized) && X11Iconic(Form1->windowHandle())) {
                    mainWent = true;
                    ++mainReturns;
                    Form1->showNormal();
                } else if (asked.elapsed() > 1500 && normal) {
                    ++refused;
                    mainWent = true;
                }
                return;
            }
            if (!normal)
                return;
            // Still for a while, framed where frames are drawn; where none
            // is on the X server (sway's XWayland, which centres the dialog
            // just after it maps), where the X server and Qt both have it.
            if (next == 0 && onX11) {
                const auto server = X11ClientPosition(native);
                const bool placed = framed ? HasFrame(window)
                                           : server && (*server - native->position()).manhattanLength() <= 2;
                const QRect now = framed ? FrameOf(window) : native->geometry();
                if (!placed || std::exchange(lastFrame, now) != now) {
                    steady.start();
                    return;
                }
                if (steady.elapsed() < 200)
                    return;
            }
            if (!shownSize.isValid())
                shownSize = window->size();
            if (window->size() != shownSize)
                return;
            if (awaitingReturn && size.isValid()
                && (native->size() != size || (onX11 && (native->position() - place).manhattanLength() > 2)))
                return;
            if (awaitingReturn && changed && asked.elapsed() > 2000 + (request == Qt::WindowMinimized ? 3000 : 0))
                slow << QStringLiteral("request %1 undone after %2 ms").arg(next).arg(asked.elapsed());
            // Back, modal and normal: the next request, or done.
            if (next == requests.size()) {
                stayed = true;
                window->close();
                return;
            }
            size = native->size();
            place = native->position();
            const Qt::WindowState state = requests[next++];
            if (viaDesktop && state != Qt::WindowMinimized)
                AskDesktop(native, state);
            else
                native->setWindowStates(state);
            asked.start();
            awaitingReturn = true;
            changed = false;
            mainWent = false;
        });
        since.start();
        poll.start();
        if (dialog == QLatin1String("message box"))
            QCOMPARE(Application->MessageBox(ChooseAMoveText, QStringLiteral("Ошибка")), mrOk);
        else
            QCOMPARE(Dialog(dialog)->ShowModal(), mrCancel);
        if (iconifies)
            QCOMPARE(mainReturns + refused, requests.count(Qt::WindowMinimized));
        QVERIFY2(stayed, qPrintable(QStringLiteral("the dialog did not come back modal and in its normal state, at its "
                                                   "size and place (%3x%4 at (%5, %6)), with the main window, after "
                                                   "request %1 of %2; last seen: %7")
                                        .arg(next)
                                        .arg(requests.size())
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(lastSeen)));
        QVERIFY2(slow.isEmpty(), qPrintable(slow.join(QStringLiteral("; "))));
    }

    // Maximise or full screen as a pager asks the window manager: weston's
    // XWayland one grants it and tells the window nothing.
    static void AskDesktop(const QWindow* window, Qt::WindowState state)
    {
        constexpr std::uint32_t Add = 1;
        constexpr std::uint32_t FromPager = 2;
        if (state == Qt::WindowFullScreen)
            SendToRoot(window, "_NET_WM_STATE", {Add, X11Atom("_NET_WM_STATE_FULLSCREEN"), 0, FromPager});
        else
            SendToRoot(window, "_NET_WM_STATE",
                       {Add, X11Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), X11Atom("_NET_WM_STATE_MAXIMIZED_VERT"), FromPager});
    }

    std::optional<FreshProgram> program;
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
