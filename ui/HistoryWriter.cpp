#include "ui/HistoryWriter.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "game/Basket.h"
#include "platform/Appearance.h"
#include "ui/Wording.h"

HistoryWriter::HistoryWriter(QTextEdit& box, const QColor& windowText)
    : history(box)
    , lastColour(windowText)
{
    QTextCharFormat format;
    format.setForeground(windowText);
    history.setCurrentCharFormat(format);
}

void HistoryWriter::WriteNewGameLine()
{
    // No colour of its own: it continues in the colour of the last write.
    Append({NewGameLine}, lastColour);
    history.setFocus();
}

void HistoryWriter::LogMove(std::int16_t amount, std::int16_t colour, bool byComputer)
{
    const QColor lineColour = colour >= Red && colour <= Green ? LookOf(colour).colour : clBlack;
    // A move line takes the focus before it is written, the other writes
    // after.
    history.setFocus();
    Append({HistoryMoveLine(amount, colour, byComputer)}, lineColour);
}

void HistoryWriter::WriteBanner(Outcome outcome)
{
    if (outcome == Outcome::PlayerWon)
        Append({BannerRule, WinBannerLine, BannerRule}, clFuchsia);
    else
        Append({BannerRule, LossBannerLine, BannerRule}, clBlack);
    history.setFocus();
}

void HistoryWriter::Append(std::initializer_list<QString> lines, const QColor& colour)
{
    // The colour and a plain paragraph go with the text itself, so nothing
    // the player typed, pasted or selected in the box changes how the lines
    // come out, and the player's text stays as it is.
    QTextCharFormat format;
    format.setForeground(colour);
    const QTextBlockFormat paragraph;
    QTextCursor cursor(history.document());
    cursor.movePosition(QTextCursor::End);
    // One edit, told to a screen reader as one insertion: an event for
    // every piece would crowd out what it is to say of the turn.
    cursor.beginEditBlock();
    // The text normally ends with an empty line, which the first line fills;
    // when the player has left text on the last line, the lines start below.
    if (cursor.block().length() > 1)
        cursor.insertBlock(paragraph, format);
    else if (cursor.blockFormat() != paragraph)
        cursor.setBlockFormat(paragraph);
    for (const QString& line : lines) {
        cursor.insertText(line, format);
        cursor.insertBlock(paragraph, format);
    }
    cursor.endEditBlock();
    lastColour = colour;
    // The lines are the record of the run: the player's Undo reaches back
    // to what they typed since, never to what the program wrote.
    history.document()->clearUndoRedoStacks();
    // The caret on the empty line below the newest one, in view.
    history.setTextCursor(cursor);
    history.ensureCursorVisible();
}
