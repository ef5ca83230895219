// Prints how strong each difficulty is and, given a path, writes the chart
// there as SVG.
#include <exception>
#include <fstream>
#include <iostream>

#include "tools/strength/Report.h"

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::cerr << "usage: " << argv[0] << " [chart.svg]\n";
        return 2;
    }
    try {
        const strength::StrengthTable table = strength::MeasureStrength();
        std::cout << strength::TextTable(table);
        if (argc == 2) {
            std::ofstream chart(argv[1], std::ios::binary);
            chart << strength::ChartSvg(table);
            if (!chart.flush()) {
                std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
