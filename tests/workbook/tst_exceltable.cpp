// A sheet as the importers read it: typed fields named by the first row,
// blank rows recognisable, and clear errors for files that are no workbook.

#include "data/Errors.h"
#include "data/ExcelTable.h"

#include <QTest>

namespace {
QString fixture(const QString &name) { return QStringLiteral(BROVAN_GENERATED_FIXTURES "/") + name; }
} // namespace

class TestExcelTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsSheetAsDataSet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("blankRow");
        // The two fixtures name their phone column differently and have their blank row at
        // different positions: index 1 in the xls file and 2 in the xlsx file.
        QTest::newRow("xls") << "staff.xls" << "员工名单" << "手机" << 1;
        QTest::newRow("xlsx") << "staff.xlsx" << "人员名单" << "电话" << 2;
    }
    void readsSheetAsDataSet()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, phone);
        QFETCH(int, blankRow);
        TExcelTable t;
        t.OpenFile(fixture(file));
        QVERIFY(t.SheetNames().contains(sheet));
        t.OpenSheet(sheet);
        TDataSet *ds = t.Table();
        QVERIFY(ds->RecordCount() >= 3);
        // Right after OpenSheet the fields refer to the first record, 张三's row, with the hire date
        // typed as a date and time.
        QCOMPARE(ds->FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("张三"));
        QCOMPARE(ds->FieldByName(phone)->AsString(), QStringLiteral("13800138000"));
        QCOMPARE(ds->FieldByName(QStringLiteral("入职日期"))->Kind(), TFieldKind::DateTime);
        QCOMPARE(ds->FieldByName(QStringLiteral("入职日期"))->AsDateTime().date(), QDate(2020, 3, 15));
        int blank = -1;
        // Walks the records until RowIsBlank reports one; if none does, `blank` stays -1 and the
        // comparison fails.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (t.RowIsBlank()) {
                blank = ds->RecNo();
                break;
            }
        }
        QCOMPARE(blank, blankRow);
    }

    void refusesWhatIsNoWorkbook()
    {
        TExcelTable t;
        // A missing file throws nothing and leaves no sheet names, while a file that exists but is
        // no workbook throws an EError whose text names the file.
        t.OpenFile(fixture(QStringLiteral("does-not-exist.xls")));   // nothing happens
        QVERIFY(t.SheetNames().isEmpty());
        try {
            t.OpenFile(fixture(QStringLiteral("random.xls")));
            QFAIL("opened");
        } catch (const EError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("random.xls")), qPrintable(e.text()));
        }
        t.OpenFile(fixture(QStringLiteral("staff.xlsx")));
        // Asking for a sheet the open workbook lacks throws an EError.
        QVERIFY_THROWS_EXCEPTION(EError, t.OpenSheet(QStringLiteral("no such sheet")));
    }
};

QTEST_GUILESS_MAIN(TestExcelTable)
#include "tst_exceltable.moc"
