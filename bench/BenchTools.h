#pragma once
// What the window benchmarks share: a message sink that prints the first
// few messages and answers them, a clock that also counts the statements
// sent, and the program's frame around a run on a temporary SQLite file.

#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "data/Errors.h"
#include "data/MessageSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

class QuietSink : public IMessageSink {
public:
    explicit QuietSink(MsgResult answer = MsgResult::Ok) : m_answer(answer) {}
    int shown = 0;
    MsgResult show(MsgKind, const QString &, const QString &text, MsgButtons) override
    {
        if (++shown <= 3)
            std::printf("  message: %s\n", qPrintable(text.left(200)));
        return m_answer;
    }

private:
    MsgResult m_answer;
};

struct Clock {
    QElapsedTimer timer;
    qint64 statements = 0;
    void start()
    {
        statements = gDatabase->StatementCount();
        timer.start();
    }
    double ms() const { return timer.nsecsElapsed() / 1e6; }
    qint64 count() const { return gDatabase->StatementCount() - statements; }
};

// Offscreen, on a new SQLite file in a temporary folder: run(N), N the first
// argument or defaultN.
inline int RunOnTemporarySqlite(int argc, char *argv[], int defaultN, const QString &fileName,
                                const std::function<void(int)> &run)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : defaultN;
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + fileName;
    DatabaseCreator::CreateSQLiteFile(path);
    gDatabase->Open(DatabaseCreator::SQLiteConnectionString(path));
    run(n);
    gDatabase->Close();
    return 0;
}

// When BROVAN_TEST_PG_PORT (and host, user, password) name a PostgreSQL
// server: the database `name` made anew there (dropped first when it is
// left from an earlier run) with every fixed table, and its connection
// string; else empty.  BROVAN_BENCH_PG_DB overrides the name.  When the
// server refuses, the reason is printed and the result is empty.
inline QString FreshPgDatabase(const QString &name)
{
    if (qEnvironmentVariable("BROVAN_TEST_PG_PORT").isEmpty())
        return {};
    const QString database = qEnvironmentVariable("BROVAN_BENCH_PG_DB", name);
    auto conn = [](const QString &db) {
        return TConnectionString::Build({
            {"Provider", "PostgreSQL"},
            {"Data Source", qEnvironmentVariable("BROVAN_TEST_PG_HOST", "127.0.0.1")},
            {"Port", qEnvironmentVariable("BROVAN_TEST_PG_PORT")},
            {"Initial Catalog", db},
            {"User ID", qEnvironmentVariable("BROVAN_TEST_PG_USER")},
            {"Password", qEnvironmentVariable("BROVAN_TEST_PG_PASSWORD")},
        });
    };
    // The name is written into the statements: only a plain identifier.
    for (const QChar c : database) {
        if (!(c.isLower() || c.isDigit() || c == QLatin1Char('_')) || c.unicode() > 127)
            throw EError(QStringLiteral("不能使用的数据库名称: %1").arg(database));
    }
    try {
        gDatabase->Open(conn(QStringLiteral("postgres")), false);
        gDatabase->Execute(QStringLiteral("drop database if exists %1").arg(database));
        gDatabase->Execute(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(database));
        gDatabase->Open(conn(database), false);
        DatabaseCreator::CreateFixedTables(*gDatabase);
        gDatabase->Close();
    } catch (const EError &e) {
        gDatabase->Close();
        std::printf("PostgreSQL: %s\n", qPrintable(e.text()));
        return {};
    }
    return conn(database);
}
