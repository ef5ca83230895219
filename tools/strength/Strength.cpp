/*
 * Works out exact winning chances, as fractions, by following the lines of play instead of
 * simulating games. MeasureStrength drives it: for each level ComputerChoices has the real player
 * rate the moves in every open basket, ChancesAgainst passes those sets to WinOdds, and SharesOf
 * compares them with WinningMoves. WinOdds recurses from a basket to the baskets one move later,
 * with the sides alternating, until one is full. Choices and the memo are both indexed by
 * BasketIndex, so the two must be built with the same numbering.
 */
#include "tools/strength/Strength.h"

#include <algorithm>
#include <optional>

#include "game/Player.h"

namespace strength {

namespace {

MoveSet OpponentMoves(Opponent opponent, const Counts& counts)
{
    if (opponent == Opponent::Perfect) {
        if (const MoveSet winning = WinningMoves(counts); winning.any())
            return winning;
    }
    return FittingMoves(counts);
}

// The computer's chance to win from every basket and side to move,
// remembered per position: the game is small enough to hold them all.
class WinOdds {
public:
    WinOdds(Opponent against, const Choices& options) : opponent(against), choices(options) {}

    Fraction ComputerWins(const Counts& counts, bool computerToMove)
    {
        // The reference stays good while Average recurses, because the memo is a fixed array whose
        // slots never move. Moves only add balls, so the recursion cannot come back to a slot
        // still being filled.
        std::optional<Fraction>& known = memo[static_cast<std::size_t>(BasketIndex(counts))][computerToMove ? 1 : 0];
        if (!known)
            known = Average(counts, computerToMove);
        return *known;
    }

private:
    // Each move of the mover's set equally likely.
    Fraction Average(const Counts& counts, bool computerToMove)
    {
        const MoveSet moves = computerToMove ? choices[static_cast<std::size_t>(BasketIndex(counts))]
                                             : OpponentMoves(opponent, counts);
        Fraction sum;
        for (int move = 0; move < MoveCount; ++move) {
            if (!moves[static_cast<std::size_t>(move)])
                continue;
            const Counts next = Apply(counts, move);
            // Whoever fills the basket wins, so a full one ends the line with 1 or 0 and is never
            // looked up. Say red and blue are full, green has 1 ball and the random opponent
            // moves: adding 2 gives 0, adding 1 leaves the last ball to the computer for 1, and
            // the average is 1/2.
            sum = sum + (IsFull(next) ? Fraction(computerToMove ? 1 : 0, 1) : ComputerWins(next, !computerToMove));
        }
        return sum * Fraction(1, moves.count());
    }

    Opponent opponent;
    // Held by reference: the choices must outlive this object.
    const Choices& choices;
    std::array<std::array<std::optional<Fraction>, 2>, BasketIndexCount> memo{};
};

} // namespace

Choices ComputerChoices(std::int16_t level)
{
    Choices choices{};
    for (const Counts& counts : OpenBaskets()) {
        // A scratch basket for the real player: its move lands there, and
        // the totals it leaves name every move it could have drawn, so the
        // draw itself does not matter.
        Basket scratch;
        scratch.counts = counts;
        Player player(&scratch, level);
        std::int16_t amount = 0;
        std::int16_t colour = 0;
        player.MakeMove(amount, colour);
        const auto totals = player.Totals();
        // Ties are kept whole: three moves sharing the best total are all picked, and Average then
        // weighs each by 1/3.
        const std::int16_t best = *std::max_element(totals.begin(), totals.end());
        MoveSet& picks = choices[static_cast<std::size_t>(BasketIndex(counts))];
        for (int move = 0; move < MoveCount; ++move)
            picks[static_cast<std::size_t>(move)] = totals[static_cast<std::size_t>(move)] == best;
    }
    return choices;
}

WinChances ChancesAgainst(Opponent opponent, const Choices& choices)
{
    WinOdds odds(opponent, choices);
    WinChances chances;
    const Fraction perStart(1, 27);
    for (std::int16_t red = 0; red < BasketCapacity; ++red) {
        for (std::int16_t blue = 0; blue < BasketCapacity; ++blue) {
            for (std::int16_t green = 0; green < BasketCapacity; ++green) {
                const Counts start{red, blue, green};
                chances.playerFirst = chances.playerFirst + odds.ComputerWins(start, false) * perStart;
                chances.computerFirst = chances.computerFirst + odds.ComputerWins(start, true) * perStart;
            }
        }
    }
    chances.eitherFirst = (chances.playerFirst + chances.computerFirst) * Fraction(1, 2);
    return chances;
}

ChoiceShares SharesOf(const Choices& choices)
{
    ChoiceShares shares;
    for (const Counts& counts : OpenBaskets()) {
        const MoveSet winning = WinningMoves(counts);
        if (winning.none())
            continue;
        const MoveSet picks = choices[static_cast<std::size_t>(BasketIndex(counts))];
        // Tested first, as picks that all win would also pass the next test.
        if ((picks & ~winning).none())
            ++shares.always;
        else if ((picks & winning).any())
            ++shares.sometimes;
        else
            ++shares.never;
    }
    return shares;
}

StrengthTable MeasureStrength()
{
    StrengthTable table;
    std::vector<Choices> byLevel;
    for (std::int16_t level = MinDepth; level <= MaxDepth; ++level) {
        byLevel.push_back(ComputerChoices(level));
        // Valid only until the next push_back, which may move the elements; the row is completed
        // before that.
        const Choices& choices = byLevel.back();
        table.levels.push_back({level, ChancesAgainst(Opponent::Perfect, choices),
                                ChancesAgainst(Opponent::Random, choices), SharesOf(choices)});
    }
    // Walks down from the top while the next lower level equals the highest one. If the second
    // highest matches and the third does not, it stops at the second highest.
    while (table.alikeFrom > MinDepth && byLevel[static_cast<std::size_t>(table.alikeFrom - 1 - MinDepth)] == byLevel.back())
        --table.alikeFrom;
    for (const Counts& counts : OpenBaskets())
        table.basketsWithWin += WinningMoves(counts).any() ? 1 : 0;
    return table;
}

} // namespace strength
