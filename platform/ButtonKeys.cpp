#include "platform/ButtonKeys.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>

namespace {

// Belongs to the button's window, not to the button: a shortcut of a
// disabled widget lets its key through to the focused control, which might
// take it as typing.
class ButtonKey : public QShortcut {
public:
    ButtonKey(QAbstractButton* target, const QList<QKeySequence>& keys)
        : QShortcut(target->window())
        , button(target)
    {
        setKeys(keys);
        setContext(Qt::WindowShortcut);
        setAutoRepeat(false);
        connect(this, &QShortcut::activated, target, [target] { target->animateClick(); });
    }

    QPointer<QAbstractButton> button;
};

} // namespace

void GiveKeys(QAbstractButton* button, const QList<QKeySequence>& keys)
{
    new ButtonKey(button, keys);
    button->setToolTip(keys.value(0).toString(QKeySequence::NativeText));
}

QList<QKeySequence> KeysOf(const QAbstractButton* button)
{
    for (const auto* key : button->window()->findChildren<ButtonKey*>()) {
        if (key->button == button)
            return key->keys();
    }
    return {};
}
