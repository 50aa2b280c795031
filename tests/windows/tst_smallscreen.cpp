// The windows of a clerk's month on a screen of 800 by 600 (the offscreen
// platform configured with that screen): each window, its filter panels
// expanded, lies inside the screen's available area with the room a window
// manager's frame takes, and its date fields show the whole date.

#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "payroll/GzMonths.h"
#include "personnel/Employees.h"
#include "report/Reports.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/ReporterFrm.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzMonthNewFrm.h"
#include "windows/payroll/GzTotalsFrm.h"
#include "windows/payroll/JijianListFrm.h"
#include "windows/personnel/EmponEditFrm.h"
#include "windows/personnel/EmponListFrm.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "windows/personnel/RecordListFrm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// The frame a window manager adds around a window (title bar and borders),
// which the offscreen platform does not draw: the window's frame starts
// where it is placed and holds its contents and such a frame.
const QSize kFrame(8, 34);

void checkFits(QWidget *w, const char *what)
{
    QCoreApplication::processEvents();
    const QRect avail = w->screen()->availableGeometry();
    // A maximized window is framed within the screen by the window manager.
    const QRect framed = w->isMaximized() ? w->frameGeometry() : QRect(w->frameGeometry().topLeft(), w->size() + kFrame);
    QVERIFY2(avail.contains(framed),
             qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6x%7")
                            .arg(QLatin1String(what))
                            .arg(framed.x())
                            .arg(framed.y())
                            .arg(framed.width())
                            .arg(framed.height())
                            .arg(avail.width())
                            .arg(avail.height())
                        + QStringLiteral(" (smallest %1x%2)").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
    // Every date field shows its whole date.
    for (TqxDateTimePicker *d : w->findChildren<TqxDateTimePicker *>()) {
        if (!d->isVisible())
            continue;
        QVERIFY2(d->width() >= d->minimumSizeHint().width(), qPrintable(QLatin1String(what) + d->objectName()));
    }
}

} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        if (screen != QSize(800, 600))
            QSKIP("the screen is not 800x600 (run through ctest: tst_smallscreen)");
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        gOperator.Rights.clear();
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 30;
        o.seed = 3;
        o.photos = false;
        DemoCompany::Generate(o);
    }
    void cleanupTestCase() { SetClock({}); }

    void salaryWindowAndItsDialogs()
    {
        RecordingSink sink;
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        QVERIFY(frm->Start());
        frm->show();
        checkFits(frm, "工资表");
        TgzMonthNewFrm dlg(frm);
        dlg.show();
        checkFits(&dlg, "新建工资表");
        dlg.close();
        frm->close();
    }

    void totalsAndPieceRate()
    {
        RecordingSink sink;
        for (QWidget *w : QList<QWidget *>{new TgzTotalByMonthFrm, new TgzTotalByItemFrm, new TgzJJListFrm}) {
            w->show();
            checkFits(w, w->metaObject()->className());
            w->close();
        }
    }

    void employeeListProfileAndContracts()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> list = new TEmponListFrm;
        list->show();
        checkFits(list, "职员列表");
        QPointer<TEmponEditFrm> profile = new TEmponEditFrm(TEmponEditOps{});
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(1, 0, e));
        profile->LoadEmployee(e);
        profile->show();
        checkFits(profile, "档案");
        profile->NewClick();
        checkFits(profile, "新建档案");
        profile->close();
        QPointer<TRecordListFrm> contracts = RecordWindows::OpenContracts(nullptr);
        QVERIFY(contracts);
        checkFits(contracts, "合同");
        contracts->chkMore1->setChecked(true);
        checkFits(contracts, "合同 更多条件");
        contracts->close();
        list->close();
    }

    void reportWindow()
    {
        RecordingSink sink;
        TProjRep rep;
        TReporterFrm frm(&rep);
        frm.SetGroup(1);
        frm.show();
        checkFits(&frm, "报表");
    }
};

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
