#include "game/Player.h"

#include <cstdlib>
#include <ctime>
#include <new>

namespace {

inline constexpr std::int16_t FillMark = 1;

// Nearer levels weigh more; the computer's own (even) levels count for it,
// the opponent's (odd) levels against it.
constexpr int Weight(int level, int depth)
{
    return level % 2 == 0 ? depth - level : level - depth;
}

} // namespace

Player::Player(Basket* played, std::int16_t lookahead)
    : basket(played)
    , depth(lookahead)
    , scores(new std::int16_t[static_cast<std::size_t>(lookahead) * MoveCount])
    , scoreCount(lookahead * MoveCount)
{
    ClearTables();
}

Player::~Player() = default;

bool Player::MakeMove(std::int16_t& amount, std::int16_t& colour)
{
    chosenAmount = 0;
    chosenColour = 0;
    const Basket state = *basket;
    ClearTables();
    Search(state, 0, 0);
    if (!ChooseMove())
        return false;
    if (!basket->Add(chosenAmount, chosenColour))
        return false;
    amount = chosenAmount;
    colour = chosenColour;
    return true;
}

bool Player::SetDepth(std::int16_t newDepth)
{
    if (newDepth < MinDepth || newDepth > MaxDepth)
        return false;
    // Allocate before releasing, so a failure keeps the old depth and table.
    const std::int32_t newCount = newDepth * MoveCount;
    std::unique_ptr<std::int16_t[]> table(new (std::nothrow) std::int16_t[static_cast<std::size_t>(newCount)]);
    if (!table)
        return false;
    scores = std::move(table);
    scoreCount = newCount;
    depth = newDepth;
    return true;
}

void Player::ClearTables()
{
    for (std::int32_t i = 0; i < scoreCount; ++i)
        scores[i] = 0;
    for (std::int32_t i = 0; i < MoveCount; ++i)
        totals[i] = 0;
}

bool Player::CanAdd(std::int16_t amount, std::int16_t colour) const
{
    const auto count = static_cast<std::int16_t>(basket->counts[colour] + amount);
    return count >= 0 && count <= BasketCapacity;
}

void Player::Search(Basket state, std::int16_t level, std::int16_t parent)
{
    if (depth <= level)
        return;
    std::int16_t* const row = scores.get() + level * MoveCount;
    const auto tryColour = [&](std::int16_t colour) {
        for (std::int16_t amount = 1; amount <= 3; ++amount) {
            const std::int16_t index = MoveIndex(amount, colour);
            if (level == 0 && !CanAdd(amount, colour)) {
                row[index] = InvalidMark;
                continue;
            }
            if (state.counts[colour] + amount > BasketCapacity)
                break; // the copy would refuse this amount and every larger one
            Basket next = state;
            if (!next.Add(amount, colour))
                continue;
            if (next.IsFull()) {
                // At level 0 the filling move's own column; deeper, the
                // column of the move that led here, one level up.
                row[level == 0 ? index : parent] = FillMark;
            } else if (level + 1 < depth) {
                // (A call for a level past the depth would return at once.)
                Search(next, static_cast<std::int16_t>(level + 1), index);
            }
        }
    };
    // Colour by colour, each with its counter known to the compiler.
    tryColour(Red);
    tryColour(Blue);
    tryColour(Green);
}

bool Player::ChooseMove()
{
    for (std::int32_t i = 0; i < MoveCount; ++i) {
        if (scores[i] == InvalidMark) {
            totals[i] = InvalidMark;
            continue;
        }
        for (std::int32_t level = 0; level < depth; ++level)
            totals[i] = static_cast<std::int16_t>(totals[i] + scores[level * MoveCount + i] * Weight(level, depth));
    }

    std::int16_t best = InvalidMark;
    std::int16_t count = 0;
    for (std::int32_t i = 0; i < MoveCount; ++i) {
        if (totals[i] == best) {
            ++count;
        } else if (totals[i] > best) {
            count = 1;
            best = totals[i];
        }
    }
    if (count == 0)
        return false;

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    int pick = std::rand() % count;
    for (std::int16_t i = 0; i < MoveCount; ++i) {
        if (totals[i] != best)
            continue;
        if (pick-- == 0) {
            chosenColour = MoveColour(i);
            chosenAmount = MoveAmount(i);
            return true;
        }
    }
    return false;
}
