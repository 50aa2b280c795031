// The employee import started from a list: the right to edit employees,
// the import window driven to the end, and the list searched again.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "personnel/Employees.h"
#include "toolkit/ImportWindow.h"
#include "windows/personnel/EmployeeImport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace PersonnelTest;

// Runs on SQLite only and drives the real modal import window.
class TestEmployeeImportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestDb::openFreshSqlite();
        loginAs();
        addDepartment(1, "01", "行政部");
    }

    void needsRight()
    {
        // The clerk's rights list holds only 10, and the refusal message reports right 9.
        loginAs("clerk", ",10,");
        RecordingSink sink;
        TEmployeeSet list;
        QVERIFY(!ImportEmployees(&list));
        QCOMPARE(sink.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(9).\t"});
    }

    void importsThroughTheWindow()
    {
        TEmployeeSet list;
        QCOMPARE(list.Search(), 0);
        RecordingSink sink;
        bool driven = false;
        QTimer poll;
        poll.setInterval(20);
        // ImportEmployees shows the window modally and blocks, so a 20 ms timer drives it from
        // inside the modal loop. Stopping the timer on the first hit makes the lambda act only
        // once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *w = qobject_cast<TDataImportFrm *>(QApplication::activeModalWidget());
            if (!w)
                return;
            poll.stop();
            w->FileEdit()->setText(QStringLiteral(BROVAN_GENERATED_FIXTURES "/employees.xlsx"));
            w->WorkbookNext();
            w->SheetNext();
            // The code column carries another caption: mapped by hand.
            w->SetMappedColumn(list.CodeFld()->DisplayLabel(), "工号");
            w->MappingNext();
            driven = w->SaveClick();
            // If saving left the window open, reject closes it so that ImportEmployees can return.
            if (w->isVisible())
                w->reject();
        });
        poll.start();
        QVERIFY(ImportEmployees(&list));
        QVERIFY(driven);
        QCOMPARE(list.DataSet()->RecordCount(), 3);
        QCOMPARE(count("empjoin", "Code='E001'"), 1);
        QCOMPARE(sink.lastText(), QString("\r\n恭喜,数据导入成功.\t\t"));
    }
};

// QTEST_MAIN creates the full QApplication that the modal window needs.
QTEST_MAIN(TestEmployeeImportWindow)

#include "tst_employeeimportwindow.moc"
