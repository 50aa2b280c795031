/*
 * Rewrites SQL text in one pass through a shared scanner. PrepareSql turns each ":Name" parameter
 * into a "?" marker, records the names in order, and hands each "[name]" identifier to the
 * dialect. ReplaceParameter puts an expression in place of one parameter and writes every other
 * parameter and bracket back as it was. Quoted text and comments are copied whole, so nothing
 * inside them counts as a parameter or bracket.
 */
#include "data/SqlStatement.h"

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Walks a statement: literals, quoted identifiers and comments are copied,
// a ":Name" parameter is replaced by onParam(name), a "[name]" identifier by
// onBracket(name).
template <typename OnParam, typename OnBracket>
QString scan(const QString &s, OnParam onParam, OnBracket onBracket)
{
    QString text;
    text.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    // A doubled quote, as in 'it''s', is skipped as a pair so the literal goes on.
                    // An unclosed literal ends with j equal to n, so mid copies the rest of the
                    // text and the loop ends.
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            text += s.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // A line comment is copied up to but not including its newline, which the next pass
            // copies as an ordinary character. Without a newline the comment runs to the end.
            qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[')) {
            const qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            // An unclosed bracket is not an identifier: the rest of the text is copied as it
            // stands and scanning stops.
            if (j < 0) {
                text += s.mid(i);
                break;
            }
            text += onBracket(s.mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == QLatin1Char(':')) {
            // A "::" pair is taken together so its second colon cannot start a parameter. A colon
            // followed by anything but a letter or underscore, as in ":1", stays plain text.
            if (i + 1 < n && s.at(i + 1) == QLatin1Char(':')) {
                text += QStringLiteral("::");
                i += 2;
            } else if (i + 1 < n && isNameStart(s.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(s.at(j)))
                    ++j;
                text += onParam(s.mid(i + 1, j - i - 1));
                i = j;
            } else {
                text += c;
                ++i;
            }
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

} // namespace

TPreparedSql PrepareSql(const QString &s, const TDialect &dialect)
{
    TPreparedSql out;
    out.text = scan(
        s,
        [&](const QString &name) -> QString {
            // Each occurrence adds its own entry, so "a = :Id OR b = :Id" gives two markers and
            // paramNames ["Id", "Id"].
            out.paramNames << name;
            return QStringLiteral("?");
        },
        [&](const QString &name) -> QString { return dialect.bracketIdentifier(name); });
    return out;
}

QString ReplaceParameter(const QString &s, const QString &name, const QString &expression)
{
    return scan(
        s,
        [&](const QString &n) -> QString {
            // Because case is ignored, replacing "id" also replaces ":ID". Every other parameter
            // is rebuilt with its colon and its spelling as written.
            return n.compare(name, Qt::CaseInsensitive) == 0 ? expression : QString(QLatin1Char(':') + n);
        },
        [](const QString &n) -> QString { return QLatin1Char('[') + n + QLatin1Char(']'); });
}

