/*
 * Builds and parses "Key=Value;" connection strings, quoting any value that would break the pair
 * structure. Parse walks the text from each "=" to the next ";". A quoted value is read up to its
 * closing quote, with doubled quotes undone. Anything between that closing quote and the next ";"
 * is skipped.
 */
#include "data/ConnectionString.h"

namespace {
bool needsQuotes(const QString &v)
{
    if (v.isEmpty())
        return false;
    // Empty values are written bare, without quotes.
    return v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('=')) || v.contains(QLatin1Char('"'))
        || v.contains(QLatin1Char('\'')) || v.front().isSpace() || v.back().isSpace();
}
} // namespace

QString TConnectionString::Build(const QList<Pair> &pairs)
{
    QString out;
    for (const Pair &p : pairs) {
        QString v = p.second;
        if (needsQuotes(v)) {
            // E.g. the value a"b;c is written as "a""b;c".
            v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            v = QLatin1Char('"') + v + QLatin1Char('"');
        }
        out += p.first + QLatin1Char('=') + v + QLatin1Char(';');
    }
    return out;
}

QList<TConnectionString::Item> TConnectionString::Parse(const QString &text)
{
    QList<Item> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        // Trailing text without "=" is ignored.
        if (eq < 0)
            break;
        Item item;
        item.key = text.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        // Only spaces are skipped before an opening quote; an unquoted value keeps its leading
        // spaces.
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        if (j < n && text.at(j) == QLatin1Char('"')) {
            ++j;
            QString v;
            while (j < n) {
                if (text.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('"')) {
                        v += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                v += text.at(j++);
            }
            item.value = v;
            // Text after the closing quote, up to the ";", is dropped.
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            item.terminated = semi >= 0;
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), eq + 1);
            item.terminated = semi >= 0;
            // Unquoted values are taken verbatim, without trimming.
            item.value = text.mid(eq + 1, (semi < 0 ? n : semi) - eq - 1);
            i = semi < 0 ? n : semi + 1;
        }
        items << item;
    }
    return items;
}

QString TConnectionString::Value(const QString &text, const QString &key)
{
    for (const Item &item : Parse(text)) {
        if (item.key == key)
            return item.terminated ? item.value : QString();
    }
    return {};
}
