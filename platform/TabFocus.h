#pragma once

class QTextEdit;

// A text box that does not take Tab, as Windows text boxes do by default:
// Tab and Shift+Tab move the focus on as from any control, and where no
// other control can take it they do nothing, where Qt's own text box (even
// with tabChangesFocus) would type a tab.
void LeaveTabsToFocus(QTextEdit* box);
