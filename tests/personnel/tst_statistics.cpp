// Head counts by attribute and by age band over the fetched employee rows,
// on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/KeyValues.h"
#include "personnel/AgeBands.h"
#include "personnel/EmployeeCount.h"
#include "personnel/Employees.h"

#include <QTest>

using namespace PersonnelTest;

namespace {

int Y() { return QDate::currentDate().year(); }

void addEmployee(int id, const QString &name, const QString &sex, int deptId, const QVariant &birthYear)
{
    insertRow("employee", {{"Id", id}, {"Name", name}, {"Sex", sex},
                           {"Birthday", birthYear.isNull() ? QVariant() : QVariant(QDateTime(QDate(birthYear.toInt(), 6, 1), QTime(0, 0)))}});
    insertRow("empjoin", {{"EmpId", id}, {"Code", QString("E%1").arg(id)}, {"DutyDeptId", deptId}, {"DutyName", "文员"}});
}

// item:count:rate per row
QString rows(TEmployeeCount &result)
{
    QStringList out;
    TDataSet *ds = result.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << QString("%1:%2:%3").arg(result.ItemField()->AsString(), result.CountField()->AsString(),
                                        result.RateField()->AsString());
    return out.join(' ');
}

void addBand(int id, const QString &name, int low, int high)
{
    insertRow("agecount", {{"Id", id}, {"ItemName", name}, {"Agemin", low}, {"Agemax", high}, {"Qty", 99}});
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        loginAs();
        // Two departments named "一组" under different parents.
        addDepartment(1, "01", "生产部");
        addDepartment(2, "0101", "一组");
        addDepartment(3, "02", "销售部");
        addDepartment(4, "0201", "一组");
        const int dept[8] = {4, 2, 2, 3, 1, 4, 2, 2};
        const char *sex[8] = {"女", "男", "男", "女", "男", "女", "男", "男"};
        for (int i = 0; i < 8; ++i)
            addEmployee(i + 1, QString("员工%1").arg(i + 1), QString::fromUtf8(sex[i]), dept[i],
                        i == 7 ? QVariant() : QVariant(Y() - 20 - 5 * i));
    }
    void cleanup() { gFieldCaptions = TFieldCaptions(); }

    void bySexAndDepartment()
    {
        TEmployeeSet employees;
        QCOMPARE(employees.Search(), 8);
        employees.DataSet()->SetRecNo(3);
        TEmployeeCount result;
        result.SetSourceSet(&employees);
        result.CountBy("性别");
        // Chinese order: 男 (nán) before 女 (nǚ), though 女 has the lower
        // code point.
        QCOMPARE(rows(result), QString("男:5:62.50% 女:3:37.50%"));
        QCOMPARE(result.ItemField()->Caption(), QString("性别"));
        // The employee list keeps its row.
        QCOMPARE(employees.DataSet()->RecNo(), 3);

        // The two 一组 are told apart by their department paths.
        result.CountBy("部门");
        QCOMPARE(rows(result), QString("生产部:1:12.50% 生产部/一组:4:50.00% 销售部:1:12.50% 销售部/一组:2:25.00%"));
        // A caption of no attribute changes nothing.
        result.CountBy("不存在");
        QCOMPARE(result.DataSet()->RecordCount(), 4);
    }

    void renamedAndEmptyLabels()
    {
        gFieldCaptions.Duty = "职位";
        gFieldCaptions.Party = QString();
        TEmployeeSet employees;
        employees.Search();
        TEmployeeCount result;
        result.SetSourceSet(&employees);
        QStringList names;
        result.AttributeNames(names);
        QVERIFY(names.contains("职位"));
        QVERIFY(!names.contains("岗位"));
        QVERIFY(!names.contains(QString()));
        QCOMPARE(names.size(), result.Attributes().size() - 1);
        result.CountBy("职位");
        QCOMPARE(rows(result), QString("文员:8:100.00%"));
    }

    void emptyList()
    {
        TEmployeeSet employees;
        employees.Where()->EmpIdFld()->SetValue(999);
        QCOMPARE(employees.Search(), 0);
        TEmployeeCount result;
        result.SetSourceSet(&employees);
        result.CountBy("性别");
        QCOMPARE(result.DataSet()->RecordCount(), 0);
    }

    void ageBands()
    {
        // Ages 20, 25, 30, ... 55 and one without birthday (0).
        addBand(3, "三十至四十", 30, 40);
        addBand(1, "二十至三十", 20, 30);
        addBand(2, "重叠", 25, 35);
        addBand(4, "未填", 0, 1);
        TEmployeeSet employees;
        employees.Search();
        TEmployeeCount result;
        result.SetSourceSet(&employees);
        result.CountBy("年龄");
        // Band order by key; an age of 30 only in the band starting at 30;
        // overlapping bands count in each; the stored Qty is not used.
        QCOMPARE(rows(result), QString("二十至三十:2:25.00% 重叠:2:25.00% 三十至四十:2:25.00% 未填:1:12.50%"));
        // The window tells the clerk how to define bands when there are none.
        QVERIFY(result.IsAgeAttribute("年龄"));
        QVERIFY(!result.IsAgeAttribute("性别"));
    }

    void saveBands()
    {
        TAgecountSet bands;
        bands.Load();
        QVERIFY(bands.SaveAll());   // no bands
        TDataSet *ds = bands.DataSet();
        ds->Append();
        bands.ItemNameField()->SetValue("青年");
        bands.AgeminField()->SetValue(18);
        bands.AgemaxField()->SetValue(35);
        ds->Post();
        QVERIFY(bands.SaveAll());
        QCOMPARE(bands.IdField()->AsInteger(), 1);
        QCOMPARE(count("agecount"), 1);

        // A band deleted meanwhile by another workstation: nothing of this
        // save stays, and the new band keeps no key.
        addBand(7, "旧", 60, 70);
        bands.Load();
        exec("delete from agecount where Id=1");
        ds->Append();
        bands.ItemNameField()->SetValue("中年");
        bands.AgeminField()->SetValue(35);
        bands.AgemaxField()->SetValue(50);
        ds->Post();
        QVERIFY(!bands.SaveAll());
        QCOMPARE(count("agecount"), 1);
        ds->Last();
        QCOMPARE(bands.IdField()->AsInteger(), 0);

        // Limits in the wrong order: refused with a message, nothing stored.
        bands.Load();
        ds->Edit();
        bands.AgemaxField()->SetValue(10);
        ds->Post();
        RecordingSink sink;
        QVERIFY(!bands.SaveAll());
        QCOMPARE(sink.texts(), QStringList{"\r\n年龄段\"旧\"的年龄下限必须小于年龄上限.\t"});
        QCOMPARE(scalar("select Agemax from agecount where Id=7").toInt(), 70);

        // Removing: a stored band from the table, an unsaved one only from the list.
        bands.Load();
        QVERIFY(bands.RemoveBand());
        QCOMPARE(count("agecount"), 0);
        ds->Append();
        bands.ItemNameField()->SetValue("新");
        ds->Post();
        QVERIFY(bands.RemoveBand());
        QVERIFY(ds->IsEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
