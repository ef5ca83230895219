#pragma once

// What assistive technology (a screen reader over AT-SPI on Linux) gets of
// the windows beyond Qt's own accessible interfaces:
// - the balls are images named by the ball;
// - an editable combo box is named by its label, its text read as its value
//   (Qt's own names it by its text on Linux);
// - the board's frame is a group that holds the balls;
// - an action on a menu command or a button of the main window answers its
//   caller before the command runs (a command that opens a modal window
//   would otherwise keep the caller waiting until that window closes), and
//   does nothing while a modal window of the program is open: modality
//   holds for assistive technology as it does for the mouse and keyboard.
#include <QString>

class QWidget;

// Installs the interfaces; once, after the application object exists and
// before the windows are created.
void InstallAccessibleInterfaces();

// The text of the label whose buddy `widget` is, as read aloud: without
// its mnemonic mark and closing colon; empty without one.
QString LabelText(const QWidget* widget);

