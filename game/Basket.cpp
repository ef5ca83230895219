/*
 * Deals a random starting basket, never full because each count stays below three.
 */
#include "game/Basket.h"

#include <cstdlib>
#include <ctime>

Basket::Basket()
{
    FillRandom();
}

void Basket::FillRandom()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (std::int16_t& count : counts)
        count = static_cast<std::int16_t>(std::rand() % 3);
}
