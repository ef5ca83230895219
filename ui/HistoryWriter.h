#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <initializer_list>

#include "ui/GameFlow.h"

class QTextEdit;

// The program's lines in the move history: each write appends its lines at
// the end of the box, each a paragraph of its own wholly in the write's
// colour, whatever the player typed, pasted or selected there; leaves the
// caret on the empty line below them, in view, and the focus in the box;
// and leaves nothing for the player's Undo to take back.
class HistoryWriter final : public GameFlow::History {
public:
    // The box is empty and stays the writer's for its life; until the first
    // write, the player types in `windowText`, the colour a first new-game
    // line takes too.
    HistoryWriter(QTextEdit& box, const QColor& windowText);

    // "Новая игра", in the colour of the write before it.
    void WriteNewGameLine() override;
    // "Вы : 2 синий(х)" or "Компьютер : 2 синий(х)", in the balls' colour;
    // for a colour outside the three, the prefix alone in black.
    void LogMove(std::int16_t amount, std::int16_t colour, bool byComputer) override;
    // The three lines of the win banner in fuchsia, or of the loss banner in
    // black.
    void WriteBanner(Outcome outcome) override;

private:
    void Append(std::initializer_list<QString> lines, const QColor& colour);

    QTextEdit& history;
    QColor lastColour;
};
