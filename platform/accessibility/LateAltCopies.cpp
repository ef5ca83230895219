#include "platform/accessibility/LateAltCopies.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The modifier the key holds down: only Alt and Meta alone work the menu bar.
Qt::KeyboardModifier HeldBy(int key)
{
    switch (key) {
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

class LateAltCopyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Key events come to a window from the window system alone; one sent
        // by the program itself is the bridge's copy.
        if (event->type() != QEvent::KeyPress || event->spontaneous() || !watched->isWindowType())
            return false;
        const Qt::KeyboardModifier held = HeldBy(static_cast<const QKeyEvent*>(event)->key());
        if (held == Qt::NoModifier || QApplication::activePopupWidget())
            return false;
        return !(QGuiApplication::queryKeyboardModifiers() & held);
    }
};

} // namespace

void DropLateAltCopies()
{
    qApp->installEventFilter(new LateAltCopyFilter(qApp));
}
