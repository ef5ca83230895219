#pragma once

// A group box of radio buttons as a radio group: the index of its selected
// item, and the keyboard of a radio group.
class QGroupBox;

// The selected radio button's place among the group's own radio buttons,
// in the form's order; -1 when none is selected.
int ItemIndex(const QGroupBox* group);

// Tab and Shift+Tab enter the group at its selection and the arrows move the
// selection inside it: only the selected button is a tab stop, from now on.
void KeepTabStopOnSelection(QGroupBox* group);
