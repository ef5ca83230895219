#include "tools/strength/Fraction.h"

#include <limits>
#include <numeric>
#include <stdexcept>

namespace strength {

namespace {

constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();

std::uint64_t CheckedMul(std::uint64_t a, std::uint64_t b)
{
    if (b != 0 && a > Max / b)
        throw std::overflow_error("fraction: product exceeds 64 bits");
    return a * b;
}

std::uint64_t CheckedAdd(std::uint64_t a, std::uint64_t b)
{
    if (a > Max - b)
        throw std::overflow_error("fraction: sum exceeds 64 bits");
    return a + b;
}

} // namespace

Fraction::Fraction(std::uint64_t numerator, std::uint64_t denominator)
{
    if (denominator == 0)
        throw std::domain_error("fraction: zero denominator");
    const std::uint64_t g = std::gcd(numerator, denominator);
    num = numerator / g;
    den = denominator / g;
}

std::string Fraction::ToString() const
{
    return std::to_string(num) + "/" + std::to_string(den);
}

Fraction operator+(const Fraction& a, const Fraction& b)
{
    // Over the least common denominator, so intermediates stay as small as
    // the result allows.
    const std::uint64_t g = std::gcd(a.den, b.den);
    const std::uint64_t numerator = CheckedAdd(CheckedMul(a.num, b.den / g), CheckedMul(b.num, a.den / g));
    return Fraction(numerator, CheckedMul(a.den / g, b.den));
}

Fraction operator*(const Fraction& a, const Fraction& b)
{
    // Cancelled crosswise first: the operands are reduced, so this leaves
    // the product reduced without a later division.
    const std::uint64_t g1 = std::gcd(a.num, b.den);
    const std::uint64_t g2 = std::gcd(b.num, a.den);
    Fraction product;
    product.num = CheckedMul(a.num / g1, b.num / g2);
    product.den = CheckedMul(a.den / g2, b.den / g1);
    return product;
}

} // namespace strength
