#pragma once
// What the window benchmarks share: a message sink that prints the first
// few messages and answers them, a clock that also counts the statements
// sent, and the program's frame around a run on a temporary SQLite file.

#include "data/Database.h"
#include "data/DatabaseCreator.h"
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
