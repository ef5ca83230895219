/*
 * Turns the rich-text history back into plain values that tests can compare. Each text block
 * becomes one line holding its text, alignment and the colours of its fragments, and a move line
 * can be parsed further into mover, amount and colour. A test notes NextHistoryLine() before an
 * action and passes it to HistoryLinesSince() afterwards to get only the lines added.
 */
#include "tests/ui/HistoryReader.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "ui/MainForm.h"

QColor HistoryLine::Colour() const
{
    for (const QColor& c : colours) {
        if (c != colours.front())
            return {};
    }
    // A line without pieces, such as an empty paragraph, gives an invalid colour too.
    return colours.isEmpty() ? QColor() : colours.front();
}

std::vector<HistoryLine> ReadHistory(const QTextDocument* document)
{
    std::vector<HistoryLine> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        HistoryLine line{block.text(), {}, block.blockFormat().alignment()};
        line.onlyColour = block.blockFormat().properties().isEmpty() && !block.textList();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            line.colours << format.foreground().color();
            line.upright = line.upright && format.fontWeight() == QFont::Normal && !format.fontItalic();
            line.onlyColour = line.onlyColour && format.properties().size() == 1;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<HistoryLine> HistoryLinesSince(int from)
{
    std::vector<HistoryLine> all = ReadHistory(Form1->reHistory->document());
    all.pop_back();
    // The clamp keeps the erase within the vector: a start past the end gives an empty result.
    all.erase(all.begin(), all.begin() + std::min<std::ptrdiff_t>(from, static_cast<std::ptrdiff_t>(all.size())));
    return all;
}

int NextHistoryLine()
{
    // Blocks are numbered from 0, so with three blocks this is 2.
    return Form1->reHistory->document()->blockCount() - 1;
}

QString Texts(const std::vector<HistoryLine>& lines)
{
    QStringList texts;
    for (const HistoryLine& line : lines)
        texts << line.text;
    return texts.join(u'|');
}

std::optional<MoveLine> ParseMoveLine(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(Вы|Компьютер) : ([123]) (красный|синий|зелёный)\\(х\\)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The position of the word is the colour's number, so "Вы : 2 синий(х)" gives false, 2 and 1.
    // The pattern admits only these three words, so indexOf finds one.
    static const QStringList words{QStringLiteral("красный"), QStringLiteral("синий"), QStringLiteral("зелёный")};
    return MoveLine{match.captured(1) == QStringLiteral("Компьютер"), static_cast<std::int16_t>(match.captured(2).toInt()),
                    static_cast<std::int16_t>(words.indexOf(match.captured(3)))};
}
