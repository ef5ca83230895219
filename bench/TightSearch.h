#pragma once

#include <cstdint>

// The yardstick for the computer's search: the same exhaustive lookahead
// with the same marks and weights, written as tightly as plain code allows
// (byte counters, a fixed table, no object model). Returns the index of the
// first best move.
class TightSearch {
public:
    explicit TightSearch(int depth) : depth(depth) {}
    int BestMove(std::uint8_t red, std::uint8_t blue, std::uint8_t green);

private:
    void Deeper(const std::uint8_t* state, int level, int parent);

    int depth;
    std::int8_t marks[10][9];
};
