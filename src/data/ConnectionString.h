#pragma once
// Connection strings in "Key=Value;" form, each pair ending in ";".  A value
// containing ";", "=", quotes or outer blanks is written in double quotes with
// inner double quotes doubled, so no value can add or change a key.

#include <QList>
#include <QPair>
#include <QString>

class TConnectionString {
public:
    using Pair = QPair<QString, QString>;

    static QString Build(const QList<Pair> &pairs);
    // Pairs in order; terminated tells whether the pair ended with ";".
    struct Item { QString key; QString value; bool terminated = false; };
    static QList<Item> Parse(const QString &text);
    // The value of the first pair named key (case-sensitive); empty when the
    // key is missing or its pair is the last one and lacks the closing ";".
    static QString Value(const QString &text, const QString &key);
};
