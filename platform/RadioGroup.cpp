#include "platform/RadioGroup.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

QList<QRadioButton*> Items(const QGroupBox* group)
{
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void MoveTabStopToSelection(const QGroupBox* group)
{
    const auto items = Items(group);
    for (QRadioButton* button : items) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        button->setFocusPolicy(button->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

// The step an arrow key takes through the items; 0 for other keys. Qt's
// own radio buttons go by where the buttons stand instead, and stop at the
// edges.
int StepOf(const QKeyEvent* key)
{
    if (key->modifiers() & ~Qt::KeypadModifier)
        return 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    default:
        return 0;
    }
}

class ArrowsInOrder : public QObject {
public:
    explicit ArrowsInOrder(QGroupBox* box)
        : QObject(box)
        , group(box)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int step = StepOf(static_cast<QKeyEvent*>(event));
        const QList<QRadioButton*> items = Items(group);
        const qsizetype from = items.indexOf(static_cast<QRadioButton*>(watched));
        if (step == 0 || from < 0)
            return QObject::eventFilter(watched, event);
        // The next item that can be selected; disabled and hidden ones are
        // passed over.
        for (qsizetype n = 1; n < items.size(); ++n) {
            QRadioButton* item = items[(from + step * n + n * items.size()) % items.size()];
            if (item->isEnabled() && item->isVisibleTo(group)) {
                // Selected first, so that the focus lands on the selection.
                item->click();
                item->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QGroupBox* group;
};

} // namespace

void UseRadioGroupKeys(QGroupBox* group)
{
    auto* arrows = new ArrowsInOrder(group);
    const auto items = Items(group);
    for (QRadioButton* button : items) {
        QObject::connect(button, &QRadioButton::toggled, group, [group] { MoveTabStopToSelection(group); });
        button->installEventFilter(arrows);
    }
    MoveTabStopToSelection(group);
}
