#include "tools/strength/Nim.h"

namespace strength {

namespace {

// The balls a colour still takes.
int Room(const Counts& counts, int colour)
{
    return BasketCapacity - counts[static_cast<std::size_t>(colour)];
}

// A basket holding the counts. Copies of a Basket draw nothing, unlike its
// constructor, so one is made once and copied.
Basket BasketOf(const Counts& counts)
{
    static const Basket blank;
    Basket basket = blank;
    basket.counts = counts;
    return basket;
}

// Whether the side to move on a basket that is not full can force the win.
bool MoverWins(const Counts& counts)
{
    const MoveSet fitting = FittingMoves(counts);
    for (int move = 0; move < MoveCount; ++move) {
        if (!fitting[static_cast<std::size_t>(move)])
            continue;
        const Counts next = Apply(counts, move);
        if (IsFull(next) || !MoverWins(next))
            return true;
    }
    return false;
}

} // namespace

int BasketIndex(const Counts& counts)
{
    return counts[Red] * 16 + counts[Blue] * 4 + counts[Green];
}

bool IsFull(const Counts& counts)
{
    return BasketOf(counts).IsFull();
}

MoveSet FittingMoves(const Counts& counts)
{
    const Basket basket = BasketOf(counts);
    MoveSet moves;
    for (std::int16_t move = 0; move < MoveCount; ++move) {
        Basket next = basket;
        moves[static_cast<std::size_t>(move)] = next.Add(MoveAmount(move), MoveColour(move));
    }
    return moves;
}

Counts Apply(const Counts& counts, int move)
{
    Basket basket = BasketOf(counts);
    const auto index = static_cast<std::int16_t>(move);
    basket.Add(MoveAmount(index), MoveColour(index));
    return basket.counts;
}

std::vector<Counts> OpenBaskets()
{
    std::vector<Counts> baskets;
    for (const Counts& counts : BasketsInPlay())
        if (!IsFull(counts))
            baskets.push_back(counts);
    return baskets;
}

MoveSet WinningMoves(const Counts& counts)
{
    // The room left in each colour is a heap of at most three balls, and a
    // move takes one to three from one heap: since no heap holds more than
    // three, every way of shrinking a single heap is a move. Filling the
    // basket takes the last ball, so this is Nim in its normal form, and a
    // move wins exactly when it leaves the heaps with a zero exclusive or.
    const int total = Room(counts, Red) ^ Room(counts, Blue) ^ Room(counts, Green);
    MoveSet moves;
    for (std::int16_t colour = 0; colour < ColourCount; ++colour) {
        const int room = Room(counts, colour);
        const int target = room ^ total;
        if (target < room)
            moves[static_cast<std::size_t>(MoveIndex(static_cast<std::int16_t>(room - target), colour))] = true;
    }
    return moves;
}

MoveSet SolvedWinningMoves(const Counts& counts)
{
    MoveSet moves;
    const MoveSet fitting = FittingMoves(counts);
    for (int move = 0; move < MoveCount; ++move) {
        if (!fitting[static_cast<std::size_t>(move)])
            continue;
        const Counts next = Apply(counts, move);
        moves[static_cast<std::size_t>(move)] = IsFull(next) || !MoverWins(next);
    }
    return moves;
}

} // namespace strength
