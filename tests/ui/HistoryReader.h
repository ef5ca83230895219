#pragma once

// The history as the tests read it back: its paragraphs with their looks,
// and the move lines in them.
#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QTextDocument;

// One paragraph of the history.
struct HistoryLine {
    QString text;
    // The colour of every piece of the line, in order.
    QList<QColor> colours;
    Qt::Alignment alignment;
    // No piece is bold or italic.
    bool upright = true;
    // The pieces carry their colour and nothing else, in a plain paragraph.
    bool onlyColour = true;

    // The colour of the whole line; invalid when its pieces differ.
    QColor Colour() const;
    bool operator==(const HistoryLine&) const = default;
};

// Every paragraph, the empty last one under the caret included.
std::vector<HistoryLine> ReadHistory(const QTextDocument* document);

// The main window's history from paragraph `from` on, without the empty
// last one.
std::vector<HistoryLine> HistoryLinesSince(int from);
// The number of the empty last paragraph, where the next write goes.
int NextHistoryLine();
// The lines' texts joined by "|".
QString Texts(const std::vector<HistoryLine>& lines);

// A move line, "Вы : 2 синий(х)" or "Компьютер : 1 красный(х)", read back.
struct MoveLine {
    bool byComputer = false;
    std::int16_t amount = 0;
    std::int16_t colour = 0;
};
std::optional<MoveLine> ParseMoveLine(const QString& text);
