/*
 * Turns a finished StrengthTable into two reports, returned as strings: TextTable() gives aligned
 * plain text and ChartSvg() an SVG bar chart with Russian labels. The chances are taken from the
 * table as they are; what is worked out here is their rounding, the layout and the shares of
 * baskets. Those shares divide by basketsWithWin, so it must not be zero. ChartSvg() draws both
 * its legend and its bars from ChartSeries, which keeps colours, texts and values together.
 */
#include "tools/strength/Report.h"

#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace strength {

namespace {

// Takes a share from 0 to 1 and leaves the percent sign to the caller: 0.625 gives 62.5.
std::string Percent(double share)
{
    // A stream of its own, so the number format does not stick to the stream the caller writes to.
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << share * 100.0;
    return out.str();
}

// The count with its share of a total that must not be zero: 5 of 40 is 12.5 percent and gives 5
// (13%). Each share is rounded by itself, so the three in a row need not add up to 100.
std::string Share(int count, int of)
{
    // Rounded as the chart's labels are, half away from zero.
    return std::to_string(count) + " (" + std::to_string(std::lround(100.0 * count / of)) + "%)";
}

void ChancesRow(std::ostringstream& out, const WinChances& chances)
{
    // The order is that of the table's headings. setw() holds for the next item only, so the sign
    // is joined to the number first and both are padded as one cell.
    for (const Fraction* f : {&chances.playerFirst, &chances.computerFirst, &chances.eitherFirst})
        out << std::setw(8) << Percent(f->Value()) + "%";
}

// Writes the fractions unrounded. The caller pads the opponent's name, so that the two lines of a
// level align.
void ExactRow(std::ostringstream& out, const char* opponent, const WinChances& chances)
{
    out << "  " << opponent << ": player first " << chances.playerFirst.ToString() << ", computer first "
        << chances.computerFirst.ToString() << ", either " << chances.eitherFirst.ToString() << "\n";
}

// One series of the chart: its colour, its legend and its height at a level.
struct Series {
    // This and the legend go into the SVG as they stand, without escaping, so neither may contain
    // a quote, an ampersand or an angle bracket.
    const char* colour;
    const char* legend;
    // Gives a share from 0 to 1. The table is passed along with the level because the last series
    // needs its basketsWithWin.
    double (*value)(const LevelStrength&, const StrengthTable&);
};

// The order here is that of the legend lines from the top and of the bars from the left in each
// group.
constexpr std::array<Series, 3> ChartSeries{{
    {"#4477aa", "Выигрывает у новичка, который ходит наугад",
     [](const LevelStrength& l, const StrengthTable&) { return l.vsRandom.eitherFirst.Value(); }},
    {"#ccbb44", "Выигрывает у игрока, который не ошибается",
     [](const LevelStrength& l, const StrengthTable&) { return l.vsPerfect.eitherFirst.Value(); }},
    {"#aa3377", "Позиции с выигрышным ходом, где компьютер всегда его находит",
     [](const LevelStrength& l, const StrengthTable& t) {
         // The cast makes this a division of floating numbers; between whole numbers it would drop
         // the fraction.
         return static_cast<double>(l.choices.always) / t.basketsWithWin;
     }},
}};

} // namespace

std::string TextTable(const StrengthTable& table)
{
    std::ostringstream out;
    out << "The computer's chance to win from a new game's start (27 starts, 0-2 balls per colour),\n"
           "by who moves first; and, among the "
        << table.basketsWithWin
        << " open baskets that have a winning move, where\n"
           "the computer's pick is always, sometimes or never a winning move.\n\n"
        << "       against a perfect player   against a random player   winning move picked\n"
        << "level   player computer  either   player computer  either   always   sometimes    never\n";
    // The widths here and in ChancesRow() match the headings above, so a change to one needs the
    // other.
    for (const LevelStrength& l : table.levels) {
        out << std::setw(5) << l.level << " ";
        ChancesRow(out, l.vsPerfect);
        out << "  ";
        ChancesRow(out, l.vsRandom);
        out << "  " << std::setw(8) << Share(l.choices.always, table.basketsWithWin) << std::setw(12)
            << Share(l.choices.sometimes, table.basketsWithWin) << std::setw(9)
            << Share(l.choices.never, table.basketsWithWin) << "\n";
    }
    // When alikeFrom equals MaxDepth the range would hold a single level, and the note is left
    // out.
    if (table.alikeFrom < MaxDepth)
        out << "\nLevels " << table.alikeFrom << " to " << MaxDepth
            << " pick among the same moves in every basket, so they play alike.\n";
    out << "\nExact chances:\n";
    // A second pass with the exact fractions, since chances that differ slightly can look the same
    // after rounding to one decimal.
    for (const LevelStrength& l : table.levels) {
        out << "level " << l.level << "\n";
        ExactRow(out, "perfect player", l.vsPerfect);
        ExactRow(out, "random player ", l.vsRandom);
    }
    return out.str();
}

std::string ChartSvg(const StrengthTable& table)
{
    constexpr int width = 800;
    constexpr int height = 470;
    constexpr int left = 56;
    constexpr int right = 16;
    constexpr int top = 104;
    constexpr int plotHeight = 280;
    // SVG's y grows downwards, so bottom is the zero line, at 384, and heights are subtracted from
    // it.
    constexpr int bottom = top + plotHeight;
    constexpr int barWidth = 19;
    constexpr int barGap = 2;
    // The levels share the 728 units between the margins, so there must be at least one. Eight
    // levels would get 91 each; three bars and two gaps take 61, which leaves a pad of 15 on
    // either side.
    const double groupWidth = static_cast<double>(width - left - right) / static_cast<double>(table.levels.size());
    const double groupPad = (groupWidth - ChartSeries.size() * barWidth - (ChartSeries.size() - 1) * barGap) / 2;

    std::ostringstream out;
    // Affects only floating values: computed positions get one decimal, while whole numbers are
    // still written plain.
    out << std::fixed << std::setprecision(1);
    out << R"(<?xml version="1.0" encoding="UTF-8"?>)" << "\n"
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << width << R"(" height=")" << height
        << R"(" viewBox="0 0 )" << width << " " << height << R"(" font-family="DejaVu Sans, Liberation Sans, Arial, sans-serif">)"
        << "\n"
        << R"(<rect width="100%" height="100%" fill="#ffffff"/>)" << "\n"
        << R"(<text x=")" << width / 2 << R"(" y="26" font-size="18" font-weight="bold" text-anchor="middle">)"
        << "Насколько силён компьютер на каждом уровне сложности</text>\n";

    for (std::size_t s = 0; s < ChartSeries.size(); ++s) {
        // Baselines at 48, 66 and 84, which stay above the plot's top at 104. The square starts 11
        // above the baseline and is 14 high, so it sits level with the text.
        const int y = 48 + static_cast<int>(s) * 18;
        out << R"(<rect x=")" << left << R"(" y=")" << y - 11 << R"(" width="14" height="14" fill=")"
            << ChartSeries[s].colour << R"("/>)"
            << R"(<text x=")" << left + 20 << R"(" y=")" << y << R"(" font-size="13">)" << ChartSeries[s].legend
            << "</text>\n";
    }

    // Grid and the vertical axis, in percent.
    for (int percent = 0; percent <= 100; percent += 20) {
        // 0 percent lies at 384, 20 at 328 and 100 at 104. SVG paints in document order, so the
        // grid written here ends up behind the bars.
        const double y = bottom - plotHeight * percent / 100.0;
        out << R"(<line x1=")" << left << R"(" y1=")" << y << R"(" x2=")" << width - right << R"(" y2=")" << y
            << R"(" stroke=")" << (percent == 0 ? "#000000" : "#dddddd") << R"("/>)"
            << R"(<text x=")" << left - 6 << R"(" y=")" << y + 4 << R"(" font-size="12" text-anchor="end">)"
            << percent << "</text>\n";
    }
    // The axis title is first moved to the middle of the axis and then turned about that point, so
    // it reads upwards.
    out << R"(<line x1=")" << left << R"(" y1=")" << top << R"(" x2=")" << left << R"(" y2=")" << bottom
        << R"(" stroke="#000000"/>)" << "\n"
        << R"(<text transform="translate(16 )" << top + plotHeight / 2
        << ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">Доля, %</text>\n";

    for (std::size_t g = 0; g < table.levels.size(); ++g) {
        const LevelStrength& level = table.levels[g];
        const double groupLeft = left + groupWidth * static_cast<double>(g);
        out << "<g>\n";
        for (std::size_t s = 0; s < ChartSeries.size(); ++s) {
            const double value = ChartSeries[s].value(level, table);
            const double x = groupLeft + groupPad + static_cast<double>(s) * (barWidth + barGap);
            // A share of 0.5 gives a bar 140 high that starts at 244. A share of zero draws
            // nothing visible, but its label still shows 0.
            const double barHeight = plotHeight * value;
            out << R"(<rect x=")" << x << R"(" y=")" << bottom - barHeight << R"(" width=")" << barWidth
                << R"(" height=")" << barHeight << R"(" fill=")" << ChartSeries[s].colour << R"("/>)"
                << R"(<text x=")" << x + barWidth / 2.0 << R"(" y=")" << bottom - barHeight - 4
                << R"(" font-size="10" text-anchor="middle">)" << std::lround(value * 100) << "</text>\n";
        }
        // Centred on the group's full width, which is also the middle of its bars because the pad
        // is equal on both sides.
        out << R"(<text x=")" << groupLeft + groupWidth / 2 << R"(" y=")" << bottom + 18
            << R"(" font-size="13" text-anchor="middle">)" << level.level << "</text>\n</g>\n";
    }
    // The axis title hangs from the plot's bottom, at 424, while the two notes are placed from the
    // picture's lower edge, at 440 and 456. A taller plot therefore needs a larger height too, or
    // they run into each other.
    out << R"(<text x=")" << left + (width - left - right) / 2 << R"(" y=")" << bottom + 40
        << R"(" font-size="13" text-anchor="middle">Уровень сложности</text>)" << "\n"
        << R"(<text x=")" << left << R"(" y=")" << height - 30
        << R"(" font-size="11" fill="#444444">Старт — от 0 до 2 шаров каждого цвета, кто ходит первым — по жребию.</text>)"
        << "\n"
        << R"(<text x=")" << left << R"(" y=")" << height - 14 << R"(" font-size="11" fill="#444444">)"
        << "Позиции — все незаполненные корзины, где есть выигрышный ход (" << table.basketsWithWin
        << " из " << OpenBaskets().size() << ").</text>\n"
        << "</svg>\n";
    return out.str();
}

} // namespace strength
