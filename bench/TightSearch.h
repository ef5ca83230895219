#pragma once

#include <cstdint>

// The yardstick for the computer's search: the same exhaustive lookahead
// with the same marks and weights, written as tightly as plain code allows
// (a counter array, a fixed table, no object model). Returns the index of
// the first best move. Counter is the type of the three ball counters: the
// game keeps them in 16 bits; bytes are measured too, for reference.
template <typename Counter>
class TightSearch {
public:
    explicit TightSearch(int lookahead) : depth(lookahead) {}
    int BestMove(Counter red, Counter blue, Counter green);

    // The marks the last BestMove left, level by level as the game's score
    // table holds them; only the first `depth` levels are meaningful.
    std::int8_t Mark(int level, int move) const { return marks[level][move]; }

private:
    void Deeper(const Counter* state, int level, int parent);

    int depth;
    std::int8_t marks[10][9]{};
};

extern template class TightSearch<std::int16_t>;
extern template class TightSearch<std::uint8_t>;
