#pragma once

// A group box of radio buttons with the keyboard of a radio group.
class QGroupBox;

// The keyboard of a Windows radio group, from now on: Tab and Shift+Tab
// enter the group at its selection (only the selected button is a tab
// stop), and the arrows select the items in their order, whatever the
// columns: Down and Right the next, Up and Left the previous, round from the
// last to the first and back, the focus going with the selection.
void UseRadioGroupKeys(QGroupBox* group);
