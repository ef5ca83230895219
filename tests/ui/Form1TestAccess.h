#pragma once

#include "ui/Globals.h"
#include "ui/MainForm.h"

// Reaches the main window's private steps, for the window tests and the
// history fuzzer.
class TForm1TestAccess {
public:
    static void ShowBalls() { Form1->ShowBalls(GameBasket); }
    static void UpdateMoveButtons() { Form1->UpdateMoveButtons(GameBasket); }
    static HistoryWriter& History() { return *Form1->history; }
};
