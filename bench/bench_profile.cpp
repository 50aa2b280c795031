// The employee profile ("档案") on a large demonstration company
// (offscreen): opening it on one employee and walking "后一个" through the
// list's rows, each against its floor, reading the same employee by key
// with his photo and pictures; then every page of one employee once.
//
//   bench_profile [N]          SQLite in a temporary directory (N=50000)
//
// Prints times, ratios (ours / floor) and statements per step.

#include "BenchTools.h"

#include "admin/Operator.h"
#include "maintenance/DemoCompany.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeList.h"
#include "windows/personnel/EmponEditFrm.h"

#include <QAction>
#include <QTabWidget>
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
    o.photos = true;
    DemoCompany::Generate(o);
    std::printf("demo company of %d employees: %.0f ms\n", n, c.ms());
    gDepartments.Load();

    TEmployeeList list;
    list.Where()->Clear();
    list.Where()->DisyesFld()->SetValue(false);
    const int rows = list.Search();
    list.DataSet()->First();
    const int first = list.IdFld()->AsInteger();

    // Floor: one employee read by key, with photo and pictures.
    const int steps = qMin(200, rows - 1);
    c.start();
    REmployees e;
    for (int i = 0; i < steps; ++i)
        TEmployeeSet::FetchEmployee(first, 0, e);
    const double floorMs = c.ms() / steps;
    const double floorStatements = double(c.count()) / steps;
    std::printf("floor: one employee by key: %.2f ms, %.1f statements\n", floorMs, floorStatements);

    c.start();
    TEmponEditFrm *frm = TEmponEditFrm::OpenFromList(&list, false, nullptr);
    frm->resize(1280, 1024);
    QCoreApplication::processEvents();
    const double openMs = c.ms();
    std::printf("open on the first row (first paint): %.1f ms, %lld statements, ratio %.2f to the floor\n", openMs, c.count(),
                openMs / floorMs);

    c.start();
    for (int i = 0; i < steps; ++i) {
        frm->NextAction1->trigger();
        QCoreApplication::processEvents();
    }
    const double nextMs = c.ms() / steps;
    std::printf("\"后一个\" x%d: %.2f ms, %.1f statements a step, ratio %.2f to the floor\n", steps, nextMs,
                double(c.count()) / steps, nextMs / floorMs);

    c.start();
    for (int t = TEmponEditFrm::tbOther; t <= TEmponEditFrm::tbNotes; ++t) {
        frm->Tabs1->setCurrentIndex(t);
        QCoreApplication::processEvents();
    }
    for (int p = TEmponEditFrm::pgContracts; p < TEmponEditFrm::pgCount; ++p) {
        frm->SelectPage(TEmponEditFrm::Page(p));
        QCoreApplication::processEvents();
    }
    std::printf("every tab and page once: %.1f ms, %lld statements\n", c.ms(), c.count());
    c.start();
    for (int p = TEmponEditFrm::pgBasic; p <= TEmponEditFrm::pgContracts; ++p)
        frm->SelectPage(TEmponEditFrm::Page(p));
    std::printf("back to a page already read: %.1f ms, %lld statements\n", c.ms(), c.count());
    delete frm;
    SetMessageSink(nullptr);
}

} // namespace

int main(int argc, char *argv[]) { return RunOnTemporarySqlite(argc, argv, 50000, QStringLiteral("profile.db"), run); }
