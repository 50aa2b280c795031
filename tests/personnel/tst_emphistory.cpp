// The change history of employees on both engines: the master record field
// by field under the captions a clerk sees, a leaving, a register record
// with its captions, pictures by their size, an import with the columns it
// writes, and nothing changed when the history cannot be written.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/ChangeHistory.h"
#include "admin/KeyValues.h"
#include "data/Errors.h"
#include "personnel/Certificates.h"
#include "personnel/Contracts.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeImporter.h"
#include "personnel/Employees.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace PersonnelTest;

namespace {

// Rows of one table as "action|login|key|emp|field|old|new", oldest first.
QStringList history(const QString &table)
{
    // The select list fixes the order of the joined parts. Ordering by Id gives the order in which
    // the rows were written, which the QCOMPARE checks on whole lists depend on.
    TRecordSet rs;
    rs.Open(QStringLiteral("select Action, LoginId, RecordKey, EmpId, FieldName, OldValue, NewValue from changelog "
                           "where TableName=:T order by Id"),
            {DBParam("T", table)});
    QStringList rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        QStringList parts;
        // Every column becomes one part. The expected rows, such as '新增|li|1|1|姓名||张三', have an
        // empty part where the old value is blank.
        for (const TField *f : rs.DataSet()->Fields())
            parts << f->AsString();
        rows << parts.join(QLatin1Char('|'));
    }
    return rows;
}

// The employee's Id is left unset; the tests read r.Id only after StoreEmployee has run.
REmployee person()
{
    REmployee r;
    r.Name = QStringLiteral("张三");
    r.Sex = QStringLiteral("男");
    r.Code = QStringLiteral("A001");
    r.Birthday = QDate(1990, 5, 6);
    r.Joindate = QDate(2020, 1, 2);
    return r;
}

// A JPEG picture of the given size in pixels.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // x % height keeps the row inside the image when the width is larger. For example, with 80 by
    // 60, x = 70 goes to row 10.
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x % height, qRgb(x * 7 % 256, 40, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// This is the text a picture is recorded by in the history. For example, 1234 bytes gives '(1234
// 字节)'.
QString size(const QByteArray &bytes) { return QStringLiteral("(%1 字节)").arg(bytes.size()); }

} // namespace

class TestEmpHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs every test function once for each global data row added here, so each engine
    // gets its own run against its own fresh database.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (!TestDb::openFresh())
            return;
        // 'li' is the login that every expected history row shows in its second part.
        loginAs(QStringLiteral("li"), QStringLiteral(",22,23,"));
        exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    }
    void cleanup()
    {
        // Both globals outlive a single test. captionsAsConfigured changes gFieldCaptions, and
        // without this reset later tests and engine runs would see its captions.
        gOperator.Clear();
        gFieldCaptions = TFieldCaptions();
    }

    void masterRecordFieldByField()
    {
        // The sink is created before the first save and lives for the whole test, as in every test
        // in this file.
        RecordingSink sink;
        REmployee r = person();
        // StoreEmployee fills r.Id, which the expected rows then use. It also writes the empjoin
        // row, and the history is kept per table: the name and birthday are listed under employee,
        // and the archive code under empjoin.
        TEmployeeSet::StoreEmployee(r);
        const QString id = QString::number(r.Id);
        // Fields appear under their captions ('姓名' for Name), not their column names. For the
        // employee's own tables the key part and the EmpId part are both the employee id, hence
        // the repeated %1.
        QVERIFY(history("employee").contains(QStringLiteral("新增|li|%1|%1|姓名||张三").arg(id)));
        QVERIFY(history("employee").contains(QStringLiteral("新增|li|%1|%1|出生日期||1990-05-06").arg(id)));
        QVERIFY(history("empjoin").contains(QStringLiteral("新增|li|%1|%1|档案号||A001").arg(id)));
        // The changelog is emptied between steps so that each step can compare the complete list
        // of rows for a table, not just check that some row is contained.
        exec("delete from changelog");

        // Only what changed, old to new.
        r.Name = QStringLiteral("张三丰");
        r.Tel = QStringLiteral("13800000000");
        r.Code = QStringLiteral("A002");
        TEmployeeSet::StoreEmployee(r);
        // Only Name and Tel changed in employee, and they appear in this order. The unchanged sex
        // and dates give no row. The empty list for emptrials checks that the save writes nothing
        // there.
        QCOMPARE(history("employee"), QStringList({QStringLiteral("修改|li|%1|%1|姓名|张三|张三丰").arg(id),
                                                   QStringLiteral("修改|li|%1|%1|联系电话||13800000000").arg(id)}));
        QCOMPARE(history("empjoin"), QStringList({QStringLiteral("修改|li|%1|%1|档案号|A001|A002").arg(id)}));
        QCOMPARE(history("emptrials"), QStringList());
        exec("delete from changelog");

        // Saved again unchanged: nothing.
        TEmployeeSet::StoreEmployee(r);
        // An unchanged save writes no row in any table, so counting the whole changelog is enough.
        QCOMPARE(count("changelog"), 0);

        // A save whose history cannot be written is not made.
        exec("drop table changelog");
        r.Name = QStringLiteral("李四");
        QVERIFY_THROWS_EXCEPTION(EError, TEmployeeSet::StoreEmployee(r));
        // The stored name is still the one from the last successful save, so the employee row was
        // not changed when its history could not be written.
        QCOMPARE(scalar("select Name from employee where Id=:Id", {DBParam("Id", r.Id)}).toString(), QStringLiteral("张三丰"));
    }

    void leavingAndRegister()
    {
        RecordingSink sink;
        REmployee r = person();
        TEmployeeSet::StoreEmployee(r);
        exec("delete from changelog");
        const QString id = QString::number(r.Id);

        REmpback leave;
        leave.EmpId = r.Id;
        leave.OutDutyDate = QDate(2024, 3, 31);
        leave.Distype = QStringLiteral("辞职");
        // SaveLeaving fills leave.JoutId. It also changes the employee row, which is recorded
        // under the plain column name JoutId, with an empty old value.
        QVERIFY(TEmployeeSet::SaveLeaving(leave));
        const QString jout = QString::number(leave.JoutId);
        QCOMPARE(history("employee"), QStringList({QStringLiteral("修改|li|%1|%1|JoutId||%2").arg(id, jout)}));
        // For the leaving rows the key part is the leaving's own id and the EmpId part is the
        // employee's, which is why the arguments run (jout, id). These fields also keep their
        // column names.
        QVERIFY(history("empjout").contains(QStringLiteral("新增|li|%1|%2|Distype||辞职").arg(jout, id)));
        QVERIFY(history("empjout").contains(QStringLiteral("新增|li|%1|%2|OutDutyDate||2024-03-31").arg(jout, id)));
        exec("delete from changelog");

        // A register: its captions name the fields.
        RContract c;
        c.EmpId = r.Id;
        c.ContractNo = QStringLiteral("HT-01");
        c.Signdate = QDate(2024, 1, 1);
        QVERIFY(TContractSet::Save(c));
        const QString key = QString::number(c.ContractId);
        // Only the two fields that were set are recorded, in this order, under the register's
        // captions. The key part is the contract's id.
        QCOMPARE(history("contracts"), QStringList({QStringLiteral("新增|li|%1|%2|合同编号||HT-01").arg(key, id),
                                                    QStringLiteral("新增|li|%1|%2|签订日期||2024-01-01").arg(key, id)}));
        exec("delete from changelog");
        c.ContractNo = QStringLiteral("HT-02");
        QVERIFY(TContractSet::Save(c));
        QCOMPARE(history("contracts"), QStringList({QStringLiteral("修改|li|%1|%2|合同编号|HT-01|HT-02").arg(key, id)}));
        exec("delete from changelog");
        // Removal writes one 删除 row per field that held a value: the old value is filled in and
        // the new one is empty.
        QVERIFY(TContractSet::Remove(c.ContractId));
        QCOMPARE(history("contracts"), QStringList({QStringLiteral("删除|li|%1|%2|合同编号|HT-02|").arg(key, id),
                                                    QStringLiteral("删除|li|%1|%2|签订日期|2024-01-01|").arg(key, id)}));
    }

    // The fields of the employee's rows go by the captions set in the
    // options, whichever save writes them.
    void captionsAsConfigured()
    {
        RecordingSink sink;
        REmployee r = person();
        TEmployeeSet::StoreEmployee(r);
        exec("delete from changelog");
        const QString id = QString::number(r.Id);
        // Captions come from gFieldCaptions, which cleanup resets. Here S[0] and Code get
        // captions; S[1] gets none.
        gFieldCaptions.S[0] = QStringLiteral("特长");
        gFieldCaptions.Code = QStringLiteral("工号");
        r.S[0] = QStringLiteral("书法");
        r.S[1] = QStringLiteral("篮球");   // a field without caption keeps its name
        QVERIFY(TEmployeeSet::SaveExtraFields(r));
        // S[1] is recorded as 'S2', its column name, because no caption was set for it.
        QCOMPARE(history("employee"), QStringList({QStringLiteral("修改|li|%1|%1|特长||书法").arg(id),
                                                   QStringLiteral("修改|li|%1|%1|S2||篮球").arg(id)}));
        exec("delete from changelog");
        r.Code = QStringLiteral("B001");
        r.School = QStringLiteral("北京大学");
        r.Stature = 175;
        // Two saves run, but each change appears once. Code, under its caption 工号, lands in
        // empjoin. Height and school land in employee, in the order 身高 then 毕业学校, with nothing
        // from StoreEmployee for them.
        TEmployeeSet::StoreEmployee(r);
        QVERIFY(TEmployeeSet::SaveOtherInfo(r));
        QCOMPARE(history("empjoin"), QStringList({QStringLiteral("修改|li|%1|%1|工号|A001|B001").arg(id)}));
        QCOMPARE(history("employee"), QStringList({QStringLiteral("修改|li|%1|%1|身高||175").arg(id),
                                                   QStringLiteral("修改|li|%1|%1|毕业学校||北京大学").arg(id)}));
    }

    // The photograph, further images and a certificate's scan: added,
    // replaced (also by a picture of the same size) and removed, recorded by
    // their size, never by their bytes.
    void picturesBySize()
    {
        RecordingSink sink;
        REmployee r = person();
        TEmployeeSet::StoreEmployee(r);
        exec("delete from changelog");
        const QString id = QString::number(r.Id);
        const QByteArray first = jpeg(40, 30);
        const QByteArray bigger = jpeg(80, 60);
        // The test checks that the two sizes differ rather than assuming it; the replace step
        // needs distinct old and new sizes.
        QVERIFY(first.size() != bigger.size());
        QByteArray sameSize = bigger;
        // XOR with a nonzero value always changes the byte. sameSize therefore differs from bigger
        // in content while keeping exactly the same length.
        sameSize[sameSize.size() - 10] = char(sameSize.at(sameSize.size() - 10) ^ 0x5a);

        // The first photo writes two rows: the format '.jpg' and the size text produced by size().
        QVERIFY(TPhotoSet::SavePhoto(r.Id, TStoredPicture::FromBytes(first)));
        QCOMPARE(history("photo"), QStringList({QStringLiteral("新增|li|%1|%1|照片格式||.jpg").arg(id),
                                                QStringLiteral("新增|li|%1|%1|照片||%2").arg(id, size(first))}));
        exec("delete from changelog");
        QVERIFY(TPhotoSet::SavePhoto(r.Id, TStoredPicture::FromBytes(bigger)));
        QVERIFY(TPhotoSet::SavePhoto(r.Id, TStoredPicture::FromBytes(sameSize)));
        QVERIFY(TPhotoSet::SavePhoto(r.Id, TStoredPicture::FromBytes(sameSize)));   // unchanged: nothing
        // Three saves give two rows. first to bigger shows two sizes. bigger to sameSize shows
        // equal sizes, so a change is detected by content and not by length. The repeated sameSize
        // save adds nothing.
        QCOMPARE(history("photo"), QStringList({QStringLiteral("修改|li|%1|%1|照片|%2|%3").arg(id, size(first), size(bigger)),
                                                QStringLiteral("修改|li|%1|%1|照片|%2|%2").arg(id, size(bigger))}));
        exec("delete from changelog");
        // An empty picture removes the photo and records both its fields as 删除, with the last size
        // as the old value.
        QVERIFY(TPhotoSet::SavePhoto(r.Id, TStoredPicture()));
        QCOMPARE(history("photo"), QStringList({QStringLiteral("删除|li|%1|%1|照片格式|.jpg|").arg(id),
                                                QStringLiteral("删除|li|%1|%1|照片|%2|").arg(id, size(sameSize))}));
        exec("delete from changelog");

        REmpimg image;
        image.EmpId = r.Id;
        image.Subject = QStringLiteral("身份证");
        image.Ext = QStringLiteral(".jpg");
        image.Picture = TStoredPicture::FromBytes(first, image.Ext);
        QVERIFY(TEmpimgSet::AddImage(image));
        const QString key = QString::number(image.Id);
        image.Subject = QStringLiteral("户口本");
        QVERIFY(TEmpimgSet::RenameImage(image));
        image.Picture = TStoredPicture::FromBytes(bigger, image.Ext);
        QVERIFY(TEmpimgSet::UpdateImage(image));
        QVERIFY(TEmpimgSet::RemoveImage(image));
        // Rename records only the name and update records only the picture, since Ext stays
        // '.jpg'. Add and remove each record all three fields.
        QCOMPARE(history("empimages"), QStringList({
            QStringLiteral("新增|li|%1|%2|图片名称||身份证").arg(key, id),
            QStringLiteral("新增|li|%1|%2|图片格式||.jpg").arg(key, id),
            QStringLiteral("新增|li|%1|%2|图片||%3").arg(key, id, size(first)),
            QStringLiteral("修改|li|%1|%2|图片名称|身份证|户口本").arg(key, id),
            QStringLiteral("修改|li|%1|%2|图片|%3|%4").arg(key, id, size(first), size(bigger)),
            QStringLiteral("删除|li|%1|%2|图片名称|户口本|").arg(key, id),
            QStringLiteral("删除|li|%1|%2|图片格式|.jpg|").arg(key, id),
            QStringLiteral("删除|li|%1|%2|图片|%3|").arg(key, id, size(bigger)),
        }));
        exec("delete from changelog");

        TCertificateSet certificates;
        certificates.Where()->EmpIdFld()->SetValue(r.Id);
        // The set is searched before saving so that the saved certificate is in its list; Locate
        // then makes it current for RemoveCurrent.
        certificates.Search();
        RCertificate c;
        c.EmpId = r.Id;
        c.CertName = QStringLiteral("驾驶证");
        c.Image = TStoredPicture::FromBytes(first);
        QVERIFY(certificates.SaveCertificate(c));
        const QString cert = QString::number(c.Id);
        c.Image = TStoredPicture();
        QVERIFY(certificates.SaveCertificate(c));
        QVERIFY(certificates.DataSet()->Locate("Id", c.Id));
        QVERIFY(certificates.RemoveCurrent());
        // After the scan is cleared, the removal lists only 证件名称, because a field with no value
        // writes no 删除 row.
        QCOMPARE(history("certificates"), QStringList({
            QStringLiteral("新增|li|%1|%2|证件名称||驾驶证").arg(cert, id),
            QStringLiteral("新增|li|%1|%2|扫描件||%3").arg(cert, id, size(first)),
            QStringLiteral("修改|li|%1|%2|扫描件|%3|").arg(cert, id, size(first)),
            QStringLiteral("删除|li|%1|%2|证件名称|驾驶证|").arg(cert, id),
        }));
        // No picture's bytes in the history.
        QCOMPARE(count("changelog", "OldValue like '%JFIF%' or NewValue like '%JFIF%' or length(NewValue)>40"), 0);

        // A picture whose history cannot be written is not stored.
        exec("drop table changelog");
        QVERIFY_THROWS_EXCEPTION(EError, TPhotoSet::SavePhoto(r.Id, TStoredPicture::FromBytes(first)));
        // The photo table stays empty, so the picture and its history are stored together or not
        // at all.
        QCOMPARE(count("photo"), 0);
    }

    // An import: one summary row and the rows of each employee created,
    // the columns the importer writes beside the profile save among them.
    void importedEmployees()
    {
        RecordingSink sink;
        TEmployeeImporter importer;
        TDataSet *rows = importer.PreviewDataSet();
        const QStringList names{QStringLiteral("王五"), QStringLiteral("赵六")};
        for (int i = 0; i < names.size(); ++i) {
            // Each preview row is appended, filled through the importer's SetFieldValue on the
            // Staging fields, and posted before the next one starts.
            rows->Append();
            importer.SetFieldValue(importer.Staging()->FieldByName("Name"), names.at(i));
            importer.SetFieldValue(importer.Staging()->FieldByName("Code"), QStringLiteral("I%1").arg(i + 1));
            importer.SetFieldValue(importer.Staging()->FieldByName("School"), QStringLiteral("第%1中学").arg(i + 1));
            importer.SetFieldValue(importer.Staging()->FieldByName("BankId"), QStringLiteral("6222%1").arg(i + 1));
            importer.SetFieldValue(importer.Staging()->FieldByName("Stature"), 170 + i);
            rows->Post();
        }
        QVERIFY(importer.SaveImported());
        QCOMPARE(count("changelog", "Action='导入'"), 1);
        // The summary row comes last in the employee history, with empty key, EmpId, field and old
        // value. Its new value counts the two imported rows: '2 条记录'.
        QCOMPARE(history("employee").last(), QStringLiteral("导入|li|||||2 条记录"));
        for (int i = 0; i < names.size(); ++i) {
            // Employees are found by name because the importer assigns the ids.
            const QString id = scalar("select Id from employee where Name=:N", {DBParam("N", names.at(i))}).toString();
            const QStringList person = history("employee");
            const QStringList join = history("empjoin");
            QVERIFY(person.contains(QStringLiteral("新增|li|%1|%1|姓名||%2").arg(id, names.at(i))));
            QVERIFY(person.contains(QStringLiteral("新增|li|%1|%1|毕业学校||第%2中学").arg(id).arg(i + 1)));
            QVERIFY(person.contains(QStringLiteral("新增|li|%1|%1|身高||%2").arg(id).arg(170 + i)));
            QVERIFY(join.contains(QStringLiteral("新增|li|%1|%1|档案号||I%2").arg(id).arg(i + 1)));
            // BankId lands in empjoin under 工资帐号, next to the archive code.
            QVERIFY(join.contains(QStringLiteral("新增|li|%1|%1|工资帐号||6222%2").arg(id).arg(i + 1)));
            // Added once, not added and then changed.
            QCOMPARE(count("changelog", "EmpId=:E and Action<>'新增'", {DBParam("E", id.toInt())}), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestEmpHistory)
#include "tst_emphistory.moc"
