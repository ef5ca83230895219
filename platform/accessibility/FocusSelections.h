#pragma once

// A text box selects all its text when Tab brings the focus to it and drops
// the selection when the focus leaves, as Windows text boxes do, an
// editable combo box's edit field too. Told to a screen reader as changes
// of their own, Orca says the text as "selected" before it says the box
// with the same text, and "not selected" as the focus goes on: the box's
// value twice, and a word for what the player did not do. From now on those
// two changes of a box's selection are not told; the selection stays what
// a screen reader reads of the box, and every other change of it is told as
// before.
void KeepFocusSelectionsQuiet();
