#pragma once
// How a calculated number is formatted and kept: rounded to the item's
// decimals on its decimal expansion to 18 significant digits, a 5 in the
// first dropped place rounding away from zero (2.125 gives 2.13, while 2.675,
// whose double lies just below, gives 2.67).  No decimal point with 0
// decimals; never "-0".

#include <QString>
#include <QVariant>

class TGzRounding {
public:
    TGzRounding() = delete;

    // The text of v with exactly `decimals` decimals (0 to 12).
    static QString FormatDecimals(double v, int decimals);
    // The calculated field's value: null when the text is exactly "0" (a zero
    // with 0 decimals), otherwise the rounded number.
    static QVariant CalculatedValue(double v, int decimals);
    // The number FormatDecimals(v, decimals) reads back as.
    static double Rounded(double v, int decimals);
};
