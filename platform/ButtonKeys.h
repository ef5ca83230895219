#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAbstractButton;

// Keys that click a button as the mouse does, wherever the focus is in the
// button's window, a text box included; a disabled button ignores them.
// The first key is the one shown in the button's tooltip and told to a
// screen reader; the others are its variants (the keypad's Enter).
void GiveKeys(QAbstractButton* button, const QList<QKeySequence>& keys);

// The keys given to the button, first key first; none when it has none.
QList<QKeySequence> KeysOf(const QAbstractButton* button);
