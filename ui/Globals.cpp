// The program's global objects. In one translation unit, so the basket is
// filled before the computer is bound to it.
#include "ui/AboutForm.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

Basket GameBasket;
Player Computer(&GameBasket, DefaultDepth);
std::int16_t FirstMover = 0;

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;
TfSettings* fSettings = nullptr;
TOKBottomDlg* OKBottomDlg = nullptr;
