// A grid over 100,000 rows, scrolled from top to bottom, against loading the
// same rows into the record set; and the time to apply a 60-column layout.
// The model answers from the cache: the statement count must not move while
// scrolling.
//
//   QT_QPA_PLATFORM=offscreen bench_grid [rows]

#include "data/ColumnLayout.h"
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "data/RecordSet.h"
#include "toolkit/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Keeps a platform the caller set and otherwise chooses offscreen. It has to be in the
    // environment before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString file = dir.path() + "/grid.db";
    DatabaseCreator::CreateSQLiteFile(file);
    gDatabase->Open(DatabaseCreator::SQLiteConnectionString(file));
    // All rows go in under one transaction so that filling the table stays short.
    gDatabase->BeginTrans();
    {
        QSqlQuery q(gDatabase->Connection());
        // Cata and Unitx are constant. The rest vary with i: i = 7 gives Code T000007, Partno
        // PN-49, Price 19.5, QtyTotal 7, QtyFree 7.
        q.prepare("insert into tools (Id, Cata, Code, Name, Partno, Unitx, Price, QtyTotal, QtyFree, Notes) "
                  "values (?, '办公用品', ?, ?, ?, '个', ?, ?, ?, ?)");
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("T%1").arg(i, 6, 10, QChar('0')));
            q.addBindValue(QStringLiteral("物品名称%1").arg(i));
            q.addBindValue(QStringLiteral("PN-%1").arg(i * 7));
            q.addBindValue(12.5 + i % 100);
            q.addBindValue(double(i % 1000));
            q.addBindValue(double(i % 500));
            q.addBindValue(QStringLiteral("备注 %1").arg(i));
            q.exec();
        }
    }
    gDatabase->CommitTrans();

    QElapsedTimer t;
    // The load time covers only opening the record set, the floor the scroll time is compared
    // with.
    t.start();
    TRecordSet rs;
    rs.Open("select * from tools");
    const double loadMs = t.nsecsElapsed() / 1e6;

    QWidget host;
    host.resize(1024, 700);
    TqxGridcx *grid = TqxGridcx::CreateOn(&host, 99, rs.DataSet());
    host.show();
    app.processEvents();
    // Counted after the window is shown and events are processed, so the first paint is not part
    // of the scroll.
    const qint64 before = gDatabase->StatementCount();
    QScrollBar *bar = grid->View()->verticalScrollBar();
    t.restart();
    int pages = 0;
    // Steps one page at a time from the top to the maximum, repainting each position at once.
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        grid->View()->viewport()->repaint();
        ++pages;
    }
    const double scrollMs = t.nsecsElapsed() / 1e6;
    const qint64 statements = gDatabase->StatementCount() - before;

    // A layout of 60 columns on a 60-field data set.
    TQxClientDataSet wide;
    for (int c = 0; c < 60; ++c)
        wide.AddField(TWideStringField, QStringLiteral("F%1").arg(c), true, QStringLiteral("列%1").arg(c));
    wide.CreateDataSet();
    QList<TColumnState> states;
    // Listed from F59 down to F0, the reverse of the data set's field order, with the other two
    // members varying with c.
    for (int c = 59; c >= 0; --c)
        states << TColumnState{QStringLiteral("F%1").arg(c), c % 3 != 0, 60 + c};
    const QString layout = ColumnLayout::ToText(states);
    QWidget host2;
    TqxGridcx *wideGrid = TqxGridcx::CreateOn(&host2, 98, wide.DataSet());
    t.restart();
    const int repeats = 20;
    for (int i = 0; i < repeats; ++i)
        wideGrid->SetLayout(layout);
    // Average time of one SetLayout over the twenty repeats.
    const double layoutMs = t.nsecsElapsed() / 1e6 / repeats;

    std::printf("record set load of %d rows: %.1f ms\n", rows, loadMs);
    std::printf("scrolling the grid top to bottom: %d pages in %.1f ms (%.3f ms per page), ratio to the load %.2f, "
                "%lld statements while scrolling\n",
                pages, scrollMs, scrollMs / pages, scrollMs / loadMs, statements);
    std::printf("applying a 60-column layout: %.2f ms\n", layoutMs);
    gDatabase->Close();
    // The exit code is 1 when scrolling sent any statement.
    return statements == 0 ? 0 : 1;
}
