#pragma once

// The program's game objects, defined in Globals.cpp.
#include <cstdint>

#include "game/Basket.h"
#include "game/Player.h"

// The game being played.
extern Basket GameBasket;
// The computer opponent, bound to GameBasket.
extern Player Computer;
// Who moves first in the game being started: 0 the player, 1 the computer,
// 2 drawn at random.
extern std::int16_t FirstMover;
