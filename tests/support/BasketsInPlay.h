#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Every basket of the game, 0..3 balls of each colour: red, blue, green.
inline std::vector<std::array<std::int16_t, 3>> BasketsInPlay()
{
    std::vector<std::array<std::int16_t, 3>> all;
    for (std::int16_t r = 0; r <= 3; ++r)
        for (std::int16_t b = 0; b <= 3; ++b)
            for (std::int16_t g = 0; g <= 3; ++g)
                all.push_back({r, b, g});
    return all;
}
