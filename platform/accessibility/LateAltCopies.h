#pragma once

// Qt's AT-SPI bridge (6.4, and still 6.8 and 6.11) holds back every key
// until the screen reader has looked at it, then delivers a copy of it to
// the window. The menu bar sees
// a lone Alt go down and up before that, and opens (or closes). A copy of
// the press that arrives once the key is already up would arm it again, and
// the copy of the release would undo what Alt has just done: with a screen
// reader slower than the keystroke (a busy machine, a quick finger) Alt
// opened the menu bar and closed it at once, every time.

// From now on such late copies of an Alt or Meta press are dropped; while a
// popup menu is open, which closes on Alt, they are kept.
void DropLateAltCopies();
