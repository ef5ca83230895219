#pragma once

#include <string>

#include "tools/strength/Strength.h"

namespace strength {

// The table for a terminal: percentages first, then the exact fractions.
std::string TextTable(const StrengthTable& table);

// A bar chart as a standalone SVG document, about 800 pixels wide: one
// group per level, labelled in Russian like the game.
std::string ChartSvg(const StrengthTable& table);

} // namespace strength
