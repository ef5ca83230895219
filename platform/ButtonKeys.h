#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;

// Keys that click a button as the mouse does, wherever the focus is in the
// button's window, a text box included. The click comes at once; the button
// then shows pressed for a moment, as a clicked button does. A disabled
// button ignores them, and `refused`, when given, runs instead (to tell the
// player why nothing happened). The first key is the one shown in the
// button's tooltip and told to a screen reader; the others are its variants
// (the keypad's Enter).
void GiveKeys(QAbstractButton* button, const QList<QKeySequence>& keys, std::function<void()> refused = {});

// The keys given to the button, first key first; none when it has none.
QList<QKeySequence> KeysOf(const QAbstractButton* button);
