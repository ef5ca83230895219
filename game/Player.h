#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "game/Basket.h"

// Row 0 mark of a move that does not fit the real basket, and the total of
// such a move; below every total a fitting move can reach.
inline constexpr std::int16_t InvalidMark = -127;

// How many levels the computer can look ahead, and how many it does when
// the program starts.
inline constexpr std::int16_t MinDepth = 1;
inline constexpr std::int16_t MaxDepth = 10;
inline constexpr std::int16_t DefaultDepth = 5;

// The computer opponent: an exhaustive lookahead over the nine moves, down
// to `depth` levels, with a random choice among the best weighted moves.
class Player {
public:
    // `played` is not owned and must outlive the player; `lookahead` should
    // lie within 1..10 and is stored unchecked. Throws std::bad_alloc when
    // the score table cannot be allocated.
    Player(Basket* played, std::int16_t lookahead);
    ~Player();

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Chooses a move and adds it to the basket. On false nothing was played
    // and `amount` and `colour` are left as they were. Allocates nothing.
    bool MakeMove(std::int16_t& amount, std::int16_t& colour);

    // Accepts 1..10 and gives the player a fresh score table, even for an
    // unchanged depth. On false (out of range, or no memory for the table)
    // depth and table stay as they were.
    bool SetDepth(std::int16_t newDepth);

    // What the last search left, for tests and the strength tables.
    std::int16_t Depth() const { return depth; }
    // depth rows of nine marks; the mark of level L and move c is L * 9 + c.
    std::span<const std::int16_t> ScoreTable() const { return {scores.get(), static_cast<std::size_t>(scoreCount)}; }
    // The weighted total of each move, by move index.
    std::span<const std::int16_t, MoveCount> Totals() const { return std::span<const std::int16_t, MoveCount>(totals); }
    // The last move chosen, as amount and colour.
    std::pair<std::int16_t, std::int16_t> LastChoice() const { return {chosenAmount, chosenColour}; }

private:
    void ClearTables();
    void Search(Basket state, std::int16_t level, std::int16_t parent);
    bool ChooseMove();
    bool CanAdd(std::int16_t amount, std::int16_t colour) const;

    Basket* basket;
    std::int16_t depth;
    std::unique_ptr<std::int16_t[]> scores;
    std::int32_t scoreCount;
    std::int16_t totals[MoveCount]{};
    std::int16_t chosenColour = 0;
    std::int16_t chosenAmount = 0;
};
