#pragma once

#include <cstdint>

#include "ui/MainForm.h"

// Reaches the main window's private steps, for the window tests and the
// history fuzzer.
class TForm1TestAccess {
public:
    static void ShowBalls() { Form1->ShowBalls(); }
    static void UpdateMoveButtons() { Form1->UpdateMoveButtons(); }
    static void LogMove(std::int16_t amount, std::int16_t colour, bool byComputer)
    {
        Form1->LogMove(amount, colour, byComputer);
    }
    static void WriteWinBanner() { Form1->WriteWinBanner(); }
    static void WriteLossBanner() { Form1->WriteLossBanner(); }
};
