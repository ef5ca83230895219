#include "bench/TightSearch.h"

#include <algorithm>

namespace {

// Full means three of every colour, as the basket says; a start written by
// the settings can sum to nine otherwise (4/3/2) and is not full.
template <typename Counter>
bool Full(const Counter* c)
{
    return c[0] == 3 && c[1] == 3 && c[2] == 3;
}

} // namespace

template <typename Counter>
int TightSearch<Counter>::BestMove(Counter red, Counter blue, Counter green)
{
    for (auto& row : marks)
        for (auto& mark : row)
            mark = 0;
    const Counter start[3] = {red, blue, green};
    for (int c = 0; c < 3; ++c) {
        for (int a = 1; a <= 3; ++a) {
            const int index = c * 3 + a - 1;
            if (start[c] + a > 3 || start[c] + a < 0) {
                marks[0][index] = -127;
                continue;
            }
            Counter next[3] = {start[0], start[1], start[2]};
            next[c] = static_cast<Counter>(next[c] + a);
            if (Full(next))
                marks[0][index] = 1;
            else
                Deeper(next, 1, index);
        }
    }

    int best = -127, bestIndex = 0;
    for (int i = 0; i < 9; ++i) {
        int total = -127;
        if (marks[0][i] != -127) {
            total = 0;
            for (int level = 0; level < depth; ++level)
                total += marks[level][i] * (level % 2 == 0 ? depth - level : level - depth);
        }
        if (total > best) {
            best = total;
            bestIndex = i;
        }
    }
    return bestIndex;
}

template <typename Counter>
void TightSearch<Counter>::Deeper(const Counter* state, int level, int parent)
{
    if (level >= depth)
        return;
    for (int c = 0; c < 3; ++c) {
        // Only amounts 1..3 that leave the counter within 0..3: a start
        // from the settings may hold a negative count.
        for (int a = std::max(1, -static_cast<int>(state[c])); a <= 3 && state[c] + a <= 3; ++a) {
            Counter next[3] = {state[0], state[1], state[2]};
            next[c] = static_cast<Counter>(next[c] + a);
            if (Full(next))
                marks[level][parent] = 1;
            else
                Deeper(next, level + 1, c * 3 + a - 1);
        }
    }
}

template class TightSearch<std::int16_t>;
template class TightSearch<std::uint8_t>;
