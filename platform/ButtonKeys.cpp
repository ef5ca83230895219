#include "platform/ButtonKeys.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace {

// How long a key's click shows the button pressed, as Qt's animated click
// does; the click itself does not wait for it.
constexpr int PressShownMs = 100;

// Belongs to the button's window, not to the button: a shortcut of a
// disabled widget lets its key through to the focused control, which might
// take it as typing.
class ButtonKey : public QShortcut {
public:
    ButtonKey(QAbstractButton* target, const QList<QKeySequence>& keys, std::function<void()> whenRefused)
        : QShortcut(target->window())
        , button(target)
        , refused(std::move(whenRefused))
    {
        setKeys(keys);
        setContext(Qt::WindowShortcut);
        setAutoRepeat(false);
        release.setSingleShot(true);
        connect(this, &QShortcut::activated, this, &ButtonKey::Press);
        connect(&release, &QTimer::timeout, this, &ButtonKey::Release);
    }

    QPointer<QAbstractButton> button;

private:
    void Press()
    {
        if (!button)
            return;
        if (!button->isEnabled()) {
            if (refused)
                refused();
            return;
        }
        QElapsedTimer clicking;
        clicking.start();
        const QPointer<ButtonKey> alive(this);
        button->click();
        // A click that opened a window and waited for it has had its moment.
        const qint64 left = PressShownMs - clicking.elapsed();
        if (alive && button && button->isEnabled() && left > 0) {
            button->setDown(true);
            release.start(static_cast<int>(left));
        }
    }

    void Release()
    {
        if (!button)
            return;
        // A mouse press on the button in the meantime holds it down itself,
        // and its release clicks only while it is down.
        if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && button->underMouse())
            return;
        button->setDown(false);
    }

    std::function<void()> refused;
    QTimer release;
};

} // namespace

void GiveKeys(QAbstractButton* button, const QList<QKeySequence>& keys, std::function<void()> refused)
{
    new ButtonKey(button, keys, std::move(refused));
    button->setToolTip(keys.value(0).toString(QKeySequence::NativeText));
}

QList<QKeySequence> KeysOf(const QAbstractButton* button)
{
    // ButtonKey has no meta-object of its own, so it is told from the
    // window's other shortcuts by its C++ type.
    const auto shortcuts = button->window()->findChildren<QShortcut*>();
    for (const auto* shortcut : shortcuts) {
        const auto* key = dynamic_cast<const ButtonKey*>(shortcut);
        if (key && key->button == button)
            return key->keys();
    }
    return {};
}
