// The salary windows on a large company (offscreen): the salary table window
// opening a sheet of N rows (to the first painted grid), one typed value with
// its recalculation, scrolling through every row, saving; then the monthly
// totals over 24 sheets of N employees.  Each against its floor: the sheet's
// rows loaded into a data set, and the bare grouped sum the totals are built
// on.
//
//   bench_gzwindows [N]          SQLite in a temporary directory (N=10000)
//
// Prints times, ratios (ours / floor) and statements per operation.

#include "../tests/payroll/GzSheetFixture.h"

#include "BenchTools.h"

#include "admin/Operator.h"
#include "data/RecordSetModel.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "payroll/GzTotals.h"
#include "toolkit/DataGrid.h"

#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {

void paint(QWidget *w)
{
    w->repaint();
    QCoreApplication::processEvents();
}

// 23 more sheets: the first sheet's employee-months and salary rows copied
// month by month, set-based.
void moreSheets(const GzFixture::Built &b, int n)
{
    InTransaction([&] {
        for (int k = 1; k < 24; ++k) {
            const int monthId = 1 + k;
            const int year = 2023 + (5 + k) / 12;
            const int month = 1 + (5 + k) % 12;
            gDatabase->Execute(QStringLiteral("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(:Id, :Y, :M, 'copy', 1)"),
                               {DBParam("Id", monthId), DBParam("Y", year), DBParam("M", month)});
            gDatabase->Execute(QStringLiteral("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, "
                                              "Jijian, MonthTotal) select Id+:Base, :MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, "
                                              "Joindate, Jijian, coalesce(MonthTotal, 0)+EmpId from gz_monthemp where MonthId=1"),
                               {DBParam("Base", k * n), DBParam("MonthId", monthId)});
            gDatabase->Execute(QStringLiteral("insert into %1(Id, MonthempId) select Id+:Base, MonthempId+:Base from %1 where Id<=:N")
                                   .arg(b.account.Acountable),
                               {DBParam("Base", k * n), DBParam("N", n)});
        }
    });
}

void run(int n)
{
    QuietSink sink(MsgResult::Yes);
    SetMessageSink(&sink);
    gOperator.LoginId = QStringLiteral("sa");
    Clock c;
    c.start();
    const GzFixture::Built b = GzFixture::Build(n, 20261213);
    std::printf("SQLite N=%d fixture %.0f ms\n", n, c.ms());

    // Floor: the sheet's rows loaded into a data set by the sheet's own
    // statement, nothing worked out and nothing shown.
    TgzAccountableSet sheet(b.account);
    sheet.OpenRows(b.month, QString(), false);
    TRecordSet floor;
    c.start();
    floor.Open(sheet.SqlText(), sheet.Params());
    const double floorOpenMs = c.ms();
    sheet.Close();
    floor.Close();

    auto *frm = new TgzAccountableFrm;
    frm->resize(1280, 1024);
    frm->show();
    c.start();
    frm->Start();
    TGzGrid *grid = frm->Grid(0);
    paint(grid);
    const double openMs = c.ms();
    const qint64 openStatements = c.count();

    // One typed value: the model writes it and the row is worked out again.
    QTableView *view = grid->View();
    const int column = grid->Model()->columnOf(QStringLiteral("f%1").arg(b.itemIds.first()));
    c.start();
    grid->Model()->setData(grid->Model()->index(n / 2, column), 8888.88, Qt::EditRole);
    QCoreApplication::processEvents();
    paint(grid);
    const double editMs = c.ms();
    const qint64 editStatements = c.count();

    // Scrolling page by page through every row.
    QScrollBar *bar = view->verticalScrollBar();
    c.start();
    int pages = 0;
    for (int v = 0; v <= bar->maximum(); v += qMax(1, bar->pageStep()), ++pages) {
        bar->setValue(v);
        view->viewport()->repaint();
    }
    const double scrollMs = c.ms();
    const qint64 scrollStatements = c.count();

    c.start();
    frm->SaveClick();
    const double saveMs = c.ms();
    const qint64 saveStatements = c.count();
    frm->close();
    QCoreApplication::processEvents();

    std::printf("  open sheet to first paint: %.0f ms in %lld statements (rows loaded into a data set %.0f ms; ratio %.2f)\n", openMs,
                openStatements, floorOpenMs, openMs / floorOpenMs);
    std::printf("  one typed value with recalculation and repaint: %.1f ms in %lld statements\n", editMs, editStatements);
    std::printf("  scrolling %d pages: %.0f ms (%.2f ms a page) in %lld statements\n", pages, scrollMs, scrollMs / qMax(1, pages),
                scrollStatements);
    std::printf("  save: %.0f ms in %lld statements\n", saveMs, saveStatements);

    moreSheets(b, n);
    // Floor: the grouped sum of gross totals by employee and month.
    c.start();
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select me.EmpId, m.MonthX, sum(me.MonthTotal) from gz_monthemp me "
                                                     "join gz_month m on m.Id=me.MonthId group by me.EmpId, m.MonthX"),
                                      {});
    int groups = 0;
    while (q.next())
        ++groups;
    q = QSqlQuery();
    const double floorTotalsMs = c.ms();
    TgzTotalByMonthSet totals;
    c.start();
    totals.ByEmployee(0, 0);
    const double byEmployeeMs = c.ms();
    const qint64 byEmployeeStatements = c.count();
    const int employeeRows = totals.DataSet()->RecordCount();
    c.start();
    totals.ByDepartment(0, 0);
    const double byDeptMs = c.ms();
    c.start();
    totals.ByAccount(0, 0);
    const double byAccountMs = c.ms();
    std::printf("  monthly totals over 24 sheets (%d employee-months): by employee %.0f ms in %lld statements (%d rows), "
                "by department %.0f ms, by account set %.0f ms; floor (grouped sum, %d groups) %.0f ms; ratio %.2f\n",
                24 * n, byEmployeeMs, byEmployeeStatements, employeeRows, byDeptMs, byAccountMs, groups,
                floorTotalsMs, byEmployeeMs / floorTotalsMs);
    std::printf("  %d messages\n", sink.shown);
    SetMessageSink(nullptr);
}

} // namespace

int main(int argc, char *argv[]) { return RunOnTemporarySqlite(argc, argv, 10000, QStringLiteral("gzw.db"), run); }
