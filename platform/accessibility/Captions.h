#pragma once

#include <QString>

class QWidget;

// A caption as read aloud: without its mnemonic marks ("&&" is a literal &).
QString WithoutMnemonic(const QString& text);

// The text of the label whose buddy `widget` is, as read aloud: without
// its mnemonic mark and closing colon; empty without one.
QString LabelText(const QWidget* widget);
