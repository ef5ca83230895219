#pragma once

#include <array>
#include <cstdint>

// Ball colours, in the order of the basket's counters, the board's rows and
// the rows of move buttons.
enum BallColour : std::int16_t { Red = 0, Blue = 1, Green = 2 };

inline constexpr std::int16_t ColourCount = 3;
inline constexpr std::int16_t BasketCapacity = 3;

// A basket's counters, by BallColour.
using Counts = std::array<std::int16_t, ColourCount>;

// Every basket of the game, 0..3 balls of each colour, red slowest: the
// basket of r red, b blue and g green balls is entry r * 16 + b * 4 + g.
inline constexpr int BasketsInPlayCount = 64;
constexpr std::array<Counts, BasketsInPlayCount> BasketsInPlay()
{
    std::array<Counts, BasketsInPlayCount> all{};
    int i = 0;
    for (std::int16_t r = 0; r <= BasketCapacity; ++r)
        for (std::int16_t b = 0; b <= BasketCapacity; ++b)
            for (std::int16_t g = 0; g <= BasketCapacity; ++g)
                all[i++] = {r, b, g};
    return all;
}

// A move is an amount (1..3) and a colour; its index orders the nine moves as
// red 1, 2, 3, blue 1, 2, 3, green 1, 2, 3.
inline constexpr std::int16_t MoveCount = 9;

constexpr std::int16_t MoveIndex(std::int16_t amount, std::int16_t colour)
{
    return static_cast<std::int16_t>(colour * 3 + amount - 1);
}
constexpr std::int16_t MoveAmount(std::int16_t index) { return static_cast<std::int16_t>(index % 3 + 1); }
constexpr std::int16_t MoveColour(std::int16_t index) { return static_cast<std::int16_t>(index / 3); }

// The whole state of a game: how many balls of each colour lie in the basket.
// A plain value; copies are cheap and draw nothing.
class Basket {
public:
    // Starts as FillRandom leaves it.
    Basket();

    // Adds `amount` balls of `colour` when the resulting count, taken as a
    // 16-bit value, lies within 0..BasketCapacity; otherwise changes nothing.
    bool Add(std::int16_t amount, std::int16_t colour);
    bool IsFull() const;

    // Reseeds the C generator from the clock, then gives red, blue and green
    // 0, 1 or 2 balls each.
    void FillRandom();

    // Written directly by a new game that starts from the settings, so a
    // count may lie outside 0..3.
    Counts counts{};
};

// Inline: the computer's lookahead calls these tens of thousands of times a move.
inline bool Basket::Add(std::int16_t amount, std::int16_t colour)
{
    // Every caller passes a colour 0..2; anything else must not write past
    // the counters.
    if (colour < 0 || colour >= ColourCount)
        return false;
    const auto count = static_cast<std::int16_t>(counts[colour] + amount);
    if (count > BasketCapacity || count < 0)
        return false;
    counts[colour] = count;
    return true;
}

inline bool Basket::IsFull() const
{
    return counts[Red] == BasketCapacity && counts[Blue] == BasketCapacity && counts[Green] == BasketCapacity;
}
