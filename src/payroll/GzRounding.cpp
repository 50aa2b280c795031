#include "payroll/GzRounding.h"

#include "data/Errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

QVariant TGzRounding::CalculatedValue(double v, int decimals)
{
    const QString text = FormatDecimals(v, decimals);
    if (text == QLatin1String("0"))
        return QVariant();
    return text.toDouble();
}
