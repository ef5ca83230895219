#include "platform/TabFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>

namespace {

class TabsToFocus : public QObject {
public:
    explicit TabsToFocus(QTextEdit* box)
        : QObject(box)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QObject::eventFilter(watched, event);
        // The window moves the focus as it does for a Tab that no control
        // took, and a window takes no typing.
        QKeyEvent toWindow(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                           static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(static_cast<QWidget*>(watched)->window(), &toWindow);
        return true;
    }
};

} // namespace

void LeaveTabsToFocus(QTextEdit* box)
{
    box->installEventFilter(new TabsToFocus(box));
}
