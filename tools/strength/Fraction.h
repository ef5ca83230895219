#pragma once

#include <cstdint>
#include <string>

namespace strength {

// An exact non-negative rational, always reduced. Every product and sum is
// checked and throws std::overflow_error instead of wrapping, so a figure
// that comes out at all is exact.
class Fraction {
public:
    constexpr Fraction() = default;
    // Throws std::domain_error for a zero denominator.
    Fraction(std::uint64_t numerator, std::uint64_t denominator);

    std::uint64_t Numerator() const { return num; }
    std::uint64_t Denominator() const { return den; }
    double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
    // "n/d", also for 0/1 and 1/1.
    std::string ToString() const;

    friend Fraction operator+(const Fraction& a, const Fraction& b);
    friend Fraction operator*(const Fraction& a, const Fraction& b);
    friend bool operator==(const Fraction& a, const Fraction& b) = default;

private:
    std::uint64_t num = 0;
    std::uint64_t den = 1;
};

} // namespace strength
