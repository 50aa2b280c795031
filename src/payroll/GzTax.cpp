/*
 * Computes income tax in whole cents. The income is rounded to cents and its bracket found in a
 * table; the tax is the income times the rate, rounded half up, less the quick deduction.
 */
#include "payroll/GzTax.h"

#include <cmath>
#include <cstdint>

namespace {

struct Bracket {
    std::int64_t upToYuan;   // the bracket's upper bound, inclusive; 0 for the last
    int percent;
    std::int64_t quickDeductionYuan;
};

constexpr Bracket annual[] = {
    {36000, 3, 0},       {144000, 10, 2520},  {300000, 20, 16920}, {420000, 25, 31920},
    {660000, 30, 52920}, {960000, 35, 85920}, {0, 45, 181920},
};

constexpr Bracket monthly[] = {
    {3000, 3, 0},     {12000, 10, 210},  {25000, 20, 1410}, {35000, 25, 2660},
    {55000, 30, 4410}, {80000, 35, 7160}, {0, 45, 15160},
};

// Amounts beyond this are no wages: the whole cents would lose precision.
constexpr double MaxYuan = 1e13;

std::int64_t toCents(double yuan) { return std::int64_t(std::llround(yuan * 100.0)); }

// cents * percent / 100, rounded half up (cents > 0).
std::int64_t percentOf(std::int64_t cents, int percent) { return (cents * percent + 50) / 100; }

// Multiplying the bound by the divisor avoids dividing the cents: a bonus of 36,000.00 is
// 3,600,000 cents ≤ 3,000·100·12, so 3%. The last row is returned when no bound matched, and its 0
// is never compared.
template <size_t N>
const Bracket &bracketOf(const Bracket (&table)[N], std::int64_t cents, std::int64_t divisor)
{
    // cents / divisor <= upTo * 100  <=>  cents <= upTo * 100 * divisor
    for (size_t k = 0; k + 1 < N; ++k) {
        if (cents <= table[k].upToYuan * 100 * divisor)
            return table[k];
    }
    return table[N - 1];
}

} // namespace

double TGzTax::Cumulative(double taxableIncome)
{
    // Positive infinity passes through; NaN and negative infinity give 0.
    if (!std::isfinite(taxableIncome))
        return taxableIncome > 0 ? taxableIncome : 0.0;
    // Clamped so the cents stay well within 64 bits.
    if (taxableIncome > MaxYuan)
        taxableIncome = MaxYuan;
    const std::int64_t cents = toCents(taxableIncome);
    if (cents <= 0)
        return 0.0;
    const Bracket &b = bracketOf(annual, cents, 1);
    // 50,000 yuan: 5,000,000 cents fall in the 10% bracket, 500,000 − 252,000 = 248,000 cents,
    // 2,480.00.
    return double(percentOf(cents, b.percent) - b.quickDeductionYuan * 100) / 100.0;
}

double TGzTax::AnnualBonus(double bonus)
{
    if (!std::isfinite(bonus))
        return bonus > 0 ? bonus : 0.0;
    if (bonus > MaxYuan)
        bonus = MaxYuan;
    const std::int64_t cents = toCents(bonus);
    if (cents <= 0)
        return 0.0;
    const Bracket &b = bracketOf(monthly, cents, 12);
    const std::int64_t tax = percentOf(cents, b.percent) - b.quickDeductionYuan * 100;
    return double(tax > 0 ? tax : 0) / 100.0;
}
