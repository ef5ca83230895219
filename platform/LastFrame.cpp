#include "platform/LastFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

// How long a window may wait for its last frame: a compositor sends the news
// within a frame or two, and none for a window that it does not show.
constexpr int LastFrameWaitMs = 250;

// Waits for one window's next update request, which Qt 6.4's Wayland client
// delivers only once no frame callback of the window is left, and holds the
// window's painting until then: a paint would start a frame of its own.
class LastFrameWait : public QObject {
    Q_OBJECT

public:
    explicit LastFrameWait(QWidget* window)
        : QObject(window)
        , widget(window)
        , native(window->windowHandle())
    {
        widget->installEventFilter(this);
        native->installEventFilter(this);
        native->requestUpdate();
        QTimer::singleShot(LastFrameWaitMs, this, [this] { Done(); });
    }

    static LastFrameWait* Of(QWidget* window)
    {
        return window->findChild<LastFrameWait*>(QString(), Qt::FindDirectChildrenOnly);
    }

    void Add(QObject* context, std::function<void()> go) { waiting.push_back({context, std::move(go)}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == native && type == QEvent::UpdateRequest) {
            Done();
            return true;
        }
        // The widget's own repaints and the ones an expose asks for.
        if ((watched == widget && type == QEvent::UpdateRequest) || (watched == native && type == QEvent::Expose)) {
            held = true;
            return true;
        }
        return false;
    }

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> go;
    };

    // What waited runs right here, before anything can paint; the wait is
    // over and gone first, whatever that does to the window. A window still
    // shown paints what it held back.
    void Done()
    {
        widget->removeEventFilter(this);
        if (native)
            native->removeEventFilter(this);
        const std::vector<Waiting> run = std::exchange(waiting, {});
        setParent(nullptr);
        deleteLater();
        for (const Waiting& each : run) {
            if (each.context)
                each.go();
        }
        if (held && widget && widget->isVisible())
            widget->repaint();
    }

    QPointer<QWidget> widget;
    QPointer<QWindow> native;
    std::vector<Waiting> waiting;
    bool held = false;
};

} // namespace

bool GoingWaitsForLastFrame()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
        && QLibraryInfo::version() < QVersionNumber(6, 5);
}

void OnceLastFrameDone(QWidget* window, QObject* context, std::function<void()> go)
{
    if (!GoingWaitsForLastFrame() || !window->isVisible() || !window->windowHandle()) {
        go();
        return;
    }
    LastFrameWait* wait = LastFrameWait::Of(window);
    if (!wait)
        wait = new LastFrameWait(window);
    wait->Add(context, std::move(go));
}

#include "LastFrame.moc"
