#include "platform/RadioGroup.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

QList<QRadioButton*> Items(const QGroupBox* group)
{
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void MoveTabStopToSelection(const QGroupBox* group)
{
    for (QRadioButton* button : Items(group)) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        button->setFocusPolicy(button->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

} // namespace

int ItemIndex(const QGroupBox* group)
{
    const QList<QRadioButton*> items = Items(group);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

void KeepTabStopOnSelection(QGroupBox* group)
{
    for (QRadioButton* button : Items(group))
        QObject::connect(button, &QRadioButton::toggled, group, [group] { MoveTabStopToSelection(group); });
    MoveTabStopToSelection(group);
}
