#pragma once

// A group box of radio buttons as a radio group: the index of its selected
// item, and the keyboard of a radio group.
class QGroupBox;

// The selected radio button's place among the group's own radio buttons,
// in the form's order; -1 when none is selected.
int ItemIndex(const QGroupBox* group);

// The keyboard of a Windows radio group, from now on: Tab and Shift+Tab
// enter the group at its selection (only the selected button is a tab
// stop), and the arrows select the items in their order, whatever the
// columns: Down and Right the next, Up and Left the previous, round from the
// last to the first and back, the focus going with the selection.
void UseRadioGroupKeys(QGroupBox* group);
