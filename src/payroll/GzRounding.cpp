#include "payroll/GzRounding.h"

#include "data/Errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The common case without writing the digits: when v*10^d, worked out in
// doubles, lies clearly away from a half, its rounding is that of the
// decimal expansion, and k/10^d is the number the text reads back as.  The
// error of the product is below 2e-4 for products below 10^12.
bool roundQuickly(double v, int decimals, double *result)
{
    static const double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    if (decimals < 0 || decimals > 12)
        return false;
    const double y = std::fabs(v) * scale[decimals];
    if (!(y < 1e12))
        return false;
    const double whole = std::floor(y);
    const double fraction = y - whole;
    if (std::fabs(fraction - 0.5) < 1e-3)
        return false;
    const double k = fraction > 0.5 ? whole + 1 : whole;
    *result = k == 0 ? 0.0 : (v < 0 ? -k : k) / scale[decimals];
    return true;
}

} // namespace

QString TGzRounding::FormatDecimals(double v, int decimals)
{
    if (!std::isfinite(v))
        throw EError(QStringLiteral("计算结果不是有效的数字"));
    decimals = qBound(0, decimals, 12);
    // 18 significant digits: d.ddddddddddddddddde+XX
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
    QByteArray digits;
    digits += buf[0];
    digits += QByteArray(buf + 2, 17);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // Digits kept: those before the decimal point and `decimals` after it.
    const int keep = exponent + 1 + decimals;
    QByteArray kept;
    if (keep >= 18) {
        kept = digits + QByteArray(keep - 18, '0');
    } else if (keep >= 0) {
        kept = digits.left(keep);
        if (digits.at(keep) >= '5') {
            int k = int(kept.size()) - 1;
            while (k >= 0 && kept.at(k) == '9')
                kept[k--] = '0';
            if (k >= 0)
                kept[k] = char(kept.at(k) + 1);
            else
                kept.prepend('1');
        }
    }
    if (kept.size() < decimals + 1)
        kept.prepend(QByteArray(decimals + 1 - kept.size(), '0'));
    QString text = QString::fromLatin1(kept.left(kept.size() - decimals));
    while (text.size() > 1 && text.at(0) == QLatin1Char('0'))
        text.remove(0, 1);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::fromLatin1(kept.right(decimals));
    const bool zero = kept.count('0') == kept.size();
    if (v < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

double TGzRounding::Rounded(double v, int decimals)
{
    double r = 0;
    if (roundQuickly(v, decimals, &r))
        return r;
    return FormatDecimals(v, decimals).toDouble();
}

QVariant TGzRounding::CalculatedValue(double v, int decimals)
{
    double r = 0;
    if (roundQuickly(v, decimals, &r))
        return r == 0 && decimals <= 0 ? QVariant() : QVariant(r);
    const QString text = FormatDecimals(v, decimals);
    if (text == QLatin1String("0"))
        return QVariant();
    return text.toDouble();
}
