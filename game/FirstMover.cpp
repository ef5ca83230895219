/*
 * Draws the starting side; draws within one clock second agree.
 */
#include "game/FirstMover.h"

#include <cstdlib>
#include <ctime>

std::int16_t DrawFirstMover()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<std::int16_t>(std::rand() % 2);
}
