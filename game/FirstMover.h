#pragma once

#include <cstdint>

// Who makes the first move of a new game, as the first mover's code holds
// it: a signed 16-bit value.
inline constexpr std::int16_t PlayerFirst = 0;
inline constexpr std::int16_t ComputerFirst = 1;
// Drawn when the game starts (DrawFirstMover).
inline constexpr std::int16_t RandomFirst = 2;

// The draw for a random first mover: the C library's generator seeded from
// the clock in whole seconds, then the next value modulo 2, an even one for
// the player, an odd one for the computer.
std::int16_t DrawFirstMover();
