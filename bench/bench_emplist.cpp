// The employee list on a large demonstration company (offscreen): opening
// the window (tree with its categories and six summary counts, then the
// first node's query) against its floor, the bare employee query; then
// scrolling through every row, which must send no statement.
//
//   bench_emplist [N]          SQLite in a temporary directory (N=100000)
//
// Prints times, ratios (ours / floor) and statements per step.

#include "admin/KeyValues.h"
#include "BenchTools.h"

#include "admin/Operator.h"
#include "maintenance/DemoCompany.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeList.h"
#include "toolkit/DataGrid.h"
#include "windows/personnel/EmponListFrm.h"

#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {

void run(int n)
{
    QuietSink sink;
    SetMessageSink(&sink);
    gOperator.LoginId = QStringLiteral("sa");
    Clock c;
    c.start();
    DemoCompany::Options o;
    o.employees = n;
    o.photos = false;
    DemoCompany::Generate(o);
    std::printf("demo company of %d employees: %.0f ms\n", n, c.ms());
    gDepartments.Load();
    for (int i = 0; i < 8; ++i)
        gKeyValues.SetEmpTreeSwitch(i, true);

    // Floor: the employees in service, read into the cache and nothing else.
    c.start();
    TEmployeeList floor;
    floor.Where()->Clear();
    floor.Where()->DisyesFld()->SetValue(false);
    const int rows = floor.Search();
    const double floorMs = c.ms();
    std::printf("floor: employee query, %d rows: %.0f ms, %lld statements\n", rows, floorMs, c.count());

    c.start();
    auto *frm = new TEmponListFrm;
    const double createMs = c.ms();
    const qint64 createStatements = c.count();
    frm->resize(1280, 1024);
    c.start();
    frm->ShowTree();
    QCoreApplication::processEvents();
    const double showMs = c.ms();
    const qint64 showStatements = c.count();
    c.start();
    frm->CountSummaries();
    const double countMs = c.ms();
    const qint64 countStatements = c.count();
    c.start();
    frm->RefreshAction1->trigger();
    const double refreshMs = c.ms();
    const qint64 refreshStatements = c.count();
    std::printf("window created: %.0f ms, %lld statements\n", createMs, createStatements);
    std::printf("ShowTree (tree, six counts, first query, first paint): %.0f ms, %lld statements, ratio %.2f to the floor\n",
                showMs, showStatements, showMs / floorMs);
    std::printf("  of which the six summary counts: %.0f ms, %lld statements\n", countMs, countStatements);
    std::printf("refresh (query again and recount): %.0f ms, %lld statements\n", refreshMs, refreshStatements);

    // Scrolling through every row paints from the cache only.
    QTableView *view = frm->Grid1->View();
    QScrollBar *bar = view->verticalScrollBar();
    c.start();
    int pages = 0;
    for (int v = 0; v <= bar->maximum(); v += qMax(1, bar->pageStep())) {
        bar->setValue(v);
        view->viewport()->repaint();
        ++pages;
    }
    std::printf("scrolling %d pages: %.0f ms, %lld statements\n", pages, c.ms(), c.count());
    delete frm;
    SetMessageSink(nullptr);
}

} // namespace

int main(int argc, char *argv[]) { return RunOnTemporarySqlite(argc, argv, 100000, QStringLiteral("emplist.db"), run); }
