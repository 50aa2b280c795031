#pragma once
// Individual income tax on wages, worked out in whole cents.
//   Cumulative: the tax on the year's cumulative taxable income by the annual
//   brackets (36,000 at 3%; 144,000 at 10% less 2,520; 300,000 at 20% less
//   16,920; 420,000 at 25% less 31,920; 660,000 at 30% less 52,920; 960,000
//   at 35% less 85,920; above at 45% less 181,920); nothing on an income of
//   0 or less.
//   AnnualBonus: an annual bonus taxed on its own: the rate and quick
//   deduction of the monthly brackets at a twelfth of the bonus (3,000 at 3%;
//   12,000 at 10% less 210; 25,000 at 20% less 1,410; 35,000 at 25% less
//   2,660; 55,000 at 30% less 4,410; 80,000 at 35% less 7,160; above at 45%
//   less 15,160; each upper bound within its bracket), applied to the whole
//   bonus.
// The income is first rounded to cents; the tax is rounded half up to cents.

class TGzTax {
public:
    TGzTax() = delete;

    static double Cumulative(double taxableIncome);
    static double AnnualBonus(double bonus);
};
