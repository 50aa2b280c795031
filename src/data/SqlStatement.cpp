#include "data/SqlStatement.h"

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
} // namespace

TPreparedSql PrepareSql(const QString &s, const TDialect &dialect)
{
    TPreparedSql out;
    out.text.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.text += s.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[')) {
            const qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) {
                out.text += s.mid(i);
                break;
            }
            out.text += dialect.bracketIdentifier(s.mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && s.at(i + 1) == QLatin1Char(':')) {
                out.text += QStringLiteral("::");
                i += 2;
            } else if (i + 1 < n && isNameStart(s.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(s.at(j)))
                    ++j;
                out.paramNames << s.mid(i + 1, j - i - 1);
                out.text += QLatin1Char('?');
                i = j;
            } else {
                out.text += c;
                ++i;
            }
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}
