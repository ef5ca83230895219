#pragma once

#include <QString>

class QWidget;

// A caption as read aloud: without its mnemonic marks ("&&" is a literal &).
QString WithoutMnemonic(const QString& text);

// A label's text as read aloud: without its mnemonic mark and its closing
// colon, which a screen reader would say as a word.
QString LabelReadAloud(const QString& text);

// The text of the label whose buddy `widget` is, as read aloud; empty
// without one.
QString LabelText(const QWidget* widget);

// Names every label of the form whose text ends in a colon by its text as
// read aloud; the text shown stays as it is.
void NameLabelsAsReadAloud(QWidget* form);
