// Photographs, further images, certificates with their validity hints, and
// the relation, work and education histories, on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "data/qxLib.h"
#include "personnel/Certificates.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/FamilyHistory.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace PersonnelTest;

namespace {

// The default colour gives the same bytes for the same format; passing another colour gives a
// second, different picture of the same size.
QByteArray encoded(const char *format, QColor color = Qt::red)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Ids are joined with commas in the set's own order, for example '1,2,3'. The expected lists are
// in ascending Id, so the comparison also checks the order.
QString certIds(TCertificateSet &set)
{
    QStringList out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.FieldByName("Id")->AsString();
    return out.join(',');
}

} // namespace

class TestEmployeeDetails : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // Unlike the history tests, no department row is inserted; tests insert the employee rows
        // they need themselves.
        TestDb::openFresh();
        loginAs();
    }


    // One certificate in two lists (two workstations): B saves first, then
    // A, who read it before.
    void certificateTwoWorkstations_data()
    {
        QTest::addColumn<QString>("theirs");     // what B does
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("code");       // stored afterwards
        QTest::addColumn<QString>("question");   // empty: none asked
        // B changes the picture and A changes the notes. These are different fields, so no
        // question is asked and the code stays C1.
        QTest::newRow("picture and notes") << "picture" << 0 << "C1" << "";
        // Both sides change CertCode. Yes keeps A's value C甲, and No, in the next row, takes B's
        // C乙. The question names the employee, the caption and both values.
        QTest::newRow("same field, kept") << "code" << int(MsgResult::Yes) << "C甲"
                                          << "张三的证件 的 \"证件号码\": 您改为 C甲, 其他工作站改为 C乙";
        QTest::newRow("same field, theirs") << "code" << int(MsgResult::No) << "C乙"
                                            << "张三的证件 的 \"证件号码\": 您改为 C甲, 其他工作站改为 C乙";
        // The row is deleted before A saves, so A's save is refused and nothing is written.
        QTest::newRow("deleted") << "delete" << 0 << "" << "";
    }
    void certificateTwoWorkstations()
    {
        QFETCH(QString, theirs);
        QFETCH(int, answer);
        QFETCH(QString, code);
        QFETCH(QString, question);
        insertRow("employee", {{"Id", 1}, {"Name", "张三"}});
        insertRow("empjoin", {{"EmpId", 1}, {"Code", "A1"}});
        insertRow("certificates", {{"Id", 1}, {"EmpId", 1}, {"CertCode", "C1"}, {"CertName", "焊工证"}});
        TCertificateSet a, b;
        a.Search();
        b.Search();
        // Both records are read before any save, so A's copy is out of date once B has saved or
        // the row is gone.
        RCertificate ra = a.GetRecord(), rb = b.GetRecord();
        RecordingSink sink;
        const QByteArray png = encoded("PNG");
        if (theirs == "picture") {
            rb.Image = TStoredPicture::FromBytes(png);
            QVERIFY(b.SaveCertificate(rb));
            ra.Notes = "甲";
        } else if (theirs == "code") {
            rb.CertCode = "C乙";
            QVERIFY(b.SaveCertificate(rb));
            ra.CertCode = "C甲";
        } else {
            // The delete is done directly in SQL, standing for the other workstation.
            exec("delete from certificates");
            ra.Notes = "甲";
        }
        // The answer is set before A's save because the question, if asked, comes during
        // SaveCertificate.
        sink.answer(MsgResult(answer));
        if (theirs == "delete") {
            QVERIFY(!a.SaveCertificate(ra));
            QCOMPARE(sink.texts(), QStringList{"\r\n张三的证件在您读取后已被其他工作站删除, 不能保存.\t"});
            QCOMPARE(count("certificates"), 0);
            return;
        }
        QVERIFY(a.SaveCertificate(ra));
        // The full message is the header line, the question line and the prompt, each separated by
        // CRLF and ending in a tab; the rows with no question expect no text at all.
        QCOMPARE(sink.texts(), question.isEmpty() ? QStringList()
                                                  : QStringList{"\r\n以下数据在您读取后已被其他工作站修改:\r\n" + question
                                                                + "\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t"});
        TCertificateSet now;
        now.Search();
        const RCertificate stored = now.GetRecord();
        QCOMPARE(stored.CertCode, code);
        QCOMPARE(stored.CertName, QString("焊工证"));
        if (theirs == "picture") {
            QCOMPARE(stored.Notes, QString("甲"));
            QCOMPARE(stored.Image.Bytes(), png);   // B's picture survives A's save
            // A's save also refreshes ra, so B's picture is both stored and copied into A's
            // record.
            QCOMPARE(ra.Image.Bytes(), png);
        }
        // ra ends up holding the stored code, whichever answer was given.
        QCOMPARE(ra.CertCode, code);
    }


    // The employee's relations, work history and education in two lists (two
    // workstations): B saves first, then A, who read the row before.
    void familyHistoryTwoWorkstations_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("relationship") << "relationship";
        QTest::newRow("workstory") << "workstory";
        QTest::newRow("education") << "education";
    }
    void familyHistoryTwoWorkstations()
    {
        QFETCH(QString, table);
        insertRow("employee", {{"Id", 1}, {"Name", "张三"}});
        const QString ask = "\r\n以下数据在您读取后已被其他工作站修改:\r\n%1\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t";
        RecordingSink sink;
        if (table == "relationship") {
            insertRow("relationship", {{"Id", 1}, {"EmpId", 1}, {"Name", "王芳"}, {"Relation", "妻"}});
            TRelationshipSet a, b;
            a.OpenFor(1);
            b.OpenFor(1);
            TRelationshipData ra = a.GetRecord(), rb = b.GetRecord();
            rb.Relation = "配偶";
            rb.CompanyDuty = "乙单位";
            QVERIFY(b.SaveRow(rb));
            // Only CompanyDuty was changed by both sides, so there is one question. Relation,
            // changed by B alone, is kept; Note, changed by A alone, is written.
            ra.CompanyDuty = "甲单位";   // both: asked, "否"
            ra.Note = "甲";              // A only: written
            sink.answer(MsgResult::No);
            QVERIFY(a.SaveRow(ra));
            QCOMPARE(sink.texts(), QStringList{ask.arg("张三的家庭成员记录 的 \"工作单位及职务\": 您改为 甲单位, 其他工作站改为 乙单位")});
            TRelationshipSet now;
            now.OpenFor(1);
            const TRelationshipData stored = now.GetRecord();
            QCOMPARE(stored.Relation, QString("配偶"));
            QCOMPARE(stored.CompanyDuty, QString("乙单位"));
            QCOMPARE(stored.Note, QString("甲"));
            // A's record takes B's Relation, as the save refreshes ra from what is stored.
            QCOMPARE(ra.Relation, QString("配偶"));
        } else if (table == "workstory") {
            insertRow("workstory", {{"Id", 1}, {"EmpId", 1}, {"Company", "甲厂"}, {"Duty", "工人"}});
            TWorkstorySet a, b;
            a.OpenFor(1);
            b.OpenFor(1);
            TWorkstoryData ra = a.GetRecord(), rb = b.GetRecord();
            rb.Duty = "班长";
            QVERIFY(b.SaveRow(rb));
            ra.Duty = "组长";
            // Yes keeps A's duty 组长; Company, which neither side changed, stays as read.
            sink.answer(MsgResult::Yes);
            QVERIFY(a.SaveRow(ra));
            QCOMPARE(sink.texts(), QStringList{ask.arg("张三的工作经历 的 \"职务\": 您改为 组长, 其他工作站改为 班长")});
            TWorkstorySet now;
            now.OpenFor(1);
            QCOMPARE(now.GetRecord().Duty, QString("组长"));
            QCOMPARE(now.GetRecord().Company, QString("甲厂"));
        } else {
            insertRow("education", {{"Id", 1}, {"EmpId", 1}, {"School", "一中"}});
            TEducationSet a, b;
            a.OpenFor(1);
            b.OpenFor(1);
            TEducationData ra = a.GetRecord();
            // B removes the row through its own set, so A's save finds nothing to update. The
            // refusal text is the only message, because no question is asked.
            QVERIFY(b.RemoveCurrent());
            ra.Major = "高中";
            QVERIFY(!a.SaveRow(ra));
            QCOMPARE(sink.texts(), QStringList{"\r\n张三的教育经历在您读取后已被其他工作站删除, 不能保存.\t"});
            QCOMPARE(count("education"), 0);
        }
    }

    void photoRoundTrip()
    {
        // No employee or photo row exists yet; photos are stored by EmpId alone.
        QVERIFY(TPhotoSet::LoadPhoto(1).IsEmpty());
        // A JPEG goes in and comes back byte for byte, with trailing bytes.
        const QByteArray jpeg = encoded("JPG") + QByteArray("\0tail", 5);
        QVERIFY(TPhotoSet::SavePhoto(1, TStoredPicture::FromBytes(jpeg)));
        QCOMPARE(TPhotoSet::LoadPhoto(1).Bytes(), jpeg);
        QVERIFY(TPhotoSet::LoadPhoto(1).HasImage());
        // Saving again updates the one row.
        const QByteArray other = encoded("JPG", Qt::blue);
        QVERIFY(TPhotoSet::SavePhoto(1, TStoredPicture::FromBytes(other)));
        QCOMPARE(count("photo"), 1);
        QCOMPARE(TPhotoSet::LoadPhoto(1).Bytes(), other);
        QCOMPARE(scalar("select Ext from photo").toString(), QString(".jpg"));
        // Another format is stored as JPEG, as the extension says.
        QVERIFY(TPhotoSet::SavePhoto(1, TStoredPicture::FromBytes(encoded("PNG"))));
        QVERIFY(TPhotoSet::LoadPhoto(1).IsJpeg());
        // An empty picture removes the photograph.
        QVERIFY(TPhotoSet::SavePhoto(1, TStoredPicture()));
        QCOMPARE(count("photo"), 0);
        // Bytes that are no picture cannot become a JPEG photograph.
        QVERIFY(!TPhotoSet::SavePhoto(1, TStoredPicture::FromBytes("not a picture", ".jpg")));
        QCOMPARE(count("photo"), 0);
    }

    void pictureFiles()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("a.jpg");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just text, no picture");
        f.close();
        // A text file named '.jpg' and a file that does not exist both throw EError instead of
        // returning an empty picture.
        QVERIFY_THROWS_EXCEPTION(EError, TStoredPicture::FromFile(text));
        QVERIFY_THROWS_EXCEPTION(EError, TStoredPicture::FromFile(dir.filePath("missing.jpg")));
        // A file over the limit is refused before it is read.
        const QString big = dir.filePath("big.jpg");
        QFile b(big);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(encoded("JPG"));
        // The file is extended to 50 MiB after the small JPEG, so the size alone, not the content,
        // decides the refusal.
        QVERIFY(b.resize(50 * 1024 * 1024));
        b.close();
        try {
            TStoredPicture::FromFile(big);
            QFAIL("a 50 MB picture was accepted");
        } catch (const EError &e) {
            // The message must contain 太大; any other EError fails this check.
            QVERIFY(e.text().contains("太大"));
        }
        const QString ok = dir.filePath("ok.bmp");
        QFile o(ok);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(encoded("BMP"));
        o.close();
        const TStoredPicture p = TStoredPicture::FromFile(ok);
        QVERIFY(p.HasImage());
        // The extension comes out as '.bmp' for a BMP file that loaded.
        QCOMPARE(p.Ext(), QString(".bmp"));
    }

    void images()
    {
        REmpimg a;
        a.EmpId = 1;
        a.Subject = "身份证";
        a.Picture = TStoredPicture::FromBytes(encoded("BMP"));
        QVERIFY(TEmpimgSet::AddImage(a));
        // AddImage fills the id and sets Ext from the picture.
        QVERIFY(a.Id > 0);
        QCOMPARE(a.Ext, QString(".bmp"));
        REmpimg b;
        b.EmpId = 1;
        b.Subject = "毕业证";
        b.Picture = TStoredPicture::FromBytes(encoded("PNG"));   // unknown to the table: stored as JPEG
        QVERIFY(TEmpimgSet::AddImage(b));
        QCOMPARE(b.Ext, QString(".jpg"));
        // A picture stored by other means that nobody can decode.
        insertRow("empimages", {{"Id", 50}, {"EmpId", 1}, {"Subject", "旧图"}, {"Ext", ".wmf"}});
        gDatabase->Execute("update empimages set Photo=:P where Id=50", {}, {DBBlobParam("P", QByteArray("\x01\x02\x03", 3))});

        const REmpimgs loaded = TEmpimgSet::LoadImages(1);
        // The two added images come first and the Id-50 row last, so the indexes below follow that
        // order.
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.at(0).Picture.Bytes(), a.Picture.Bytes());
        QCOMPARE(loaded.at(0).State, -1);
        QVERIFY(loaded.at(1).Picture.HasImage());
        QVERIFY(!loaded.at(2).Picture.HasImage());
        // An undecodable picture keeps its raw bytes and carries the error text instead of an
        // image.
        QCOMPARE(loaded.at(2).Picture.Error(), QString("未知的图片格式!"));
        QCOMPARE(loaded.at(2).Picture.Bytes(), QByteArray("\x01\x02\x03", 3));

        // Renaming writes the subject only: the undecodable bytes stay.
        REmpimg old = loaded.at(2);
        old.Subject = "改名";
        QVERIFY(TEmpimgSet::RenameImage(old));
        QCOMPARE(TEmpimgSet::LoadImages(1).at(2).Picture.Bytes(), QByteArray("\x01\x02\x03", 3));
        QCOMPARE(TEmpimgSet::LoadImages(1).at(2).Subject, QString("改名"));

        REmpimg changed = loaded.at(0);
        changed.Picture = TStoredPicture::FromBytes(encoded("JPG"));
        // With Ext cleared, UpdateImage takes the extension from the new picture, which gives
        // '.jpg'.
        changed.Ext.clear();
        QVERIFY(TEmpimgSet::UpdateImage(changed));
        QCOMPARE(TEmpimgSet::LoadImages(1).at(0).Ext, QString(".jpg"));
        QVERIFY(TEmpimgSet::RemoveImage(changed));
        // A second removal of the same row returns false because the row is gone.
        QVERIFY(!TEmpimgSet::RemoveImage(changed));
        QCOMPARE(TEmpimgSet::LoadImages(1).size(), 2);
    }

    void certificateHints_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("expected");   // empty: judged from the dates below
        // Certificates: 1 no end, 2 yesterday, 3 tomorrow, 4 in 30 days, 5 in
        // 31 days, 6 Sunday of this week, 7 Saturday of this week, 8 Sunday
        // of next week, 9 Saturday of next week.  Which of 2 to 9 are past,
        // this week or next week depends on the weekday.
        QTest::newRow("有效") << "有效" << "";
        // Only certificate 1 has no end date, so 永久有效 lists it alone.
        QTest::newRow("永久有效") << "永久有效" << "1";
        QTest::newRow("失效") << "失效" << "";
        QTest::newRow("本周") << "本周" << "";
        QTest::newRow("下周") << "下周" << "";
        QTest::newRow("提醒") << "提醒" << "";
        // A hint text that matches none of the others applies no filter, and all nine certificates
        // are listed.
        QTest::newRow("other text") << "全部" << "1,2,3,4,5,6,7,8,9";
    }
    void certificateHints()
    {
        QFETCH(QString, hint);
        QFETCH(QString, expected);
        const QTime now = QTime::currentTime();
        // The expected ids are computed from today() and the current time. Near midnight the
        // search and the computation could fall on different days.
        if (now < QTime(0, 10) || now > QTime(23, 50))
            QSKIP("too close to midnight for the day edges");
        insertRow("keyvalue", {{"KeyId", 123}, {"Vint", 30}});
        // The week runs from this Sunday to Saturday, six days later; next week is the seven days
        // after that.
        const QDate sunday = WeekStart().date();
        const QList<QVariant> ends = {QVariant(), today().addDays(-1), today().addDays(1), today().addDays(30),
                                      today().addDays(31), sunday, sunday.addDays(6), sunday.addDays(7),
                                      sunday.addDays(13)};
        for (int i = 0; i < ends.size(); ++i)
            insertRow("certificates", {{"Id", i + 1}, {"EmpId", 1}, {"CertName", "证"}, {"ValidateTo", ends.at(i)}});
        TCertificateSet set;
        set.Where()->ValidHintFld()->SetValue(hint);
        set.Search();
        QString want = expected;
        if (expected.isEmpty()) {
            QStringList ids;
            for (int i = 0; i < ends.size(); ++i) {
                const QVariant e = ends.at(i);
                // An end date counts from midnight at the start of that day, so yesterday's end is
                // past and tomorrow's is still ahead.
                const QDateTime end = e.isNull() ? QDateTime() : QDateTime(e.toDate(), QTime(0, 0));
                const QDateTime nowDt = QDateTime::currentDateTime();
                bool in = false;
                if (hint == "有效")
                    in = e.isNull() || end > nowDt;
                else if (hint == "失效")
                    in = !e.isNull() && end < nowDt;
                else if (hint == "本周")
                    in = !e.isNull() && e.toDate() >= sunday && e.toDate() <= sunday.addDays(6);
                else if (hint == "下周")
                    in = !e.isNull() && e.toDate() >= sunday.addDays(7) && e.toDate() <= sunday.addDays(13);
                else
                    in = !e.isNull() && end > nowDt && nowDt.daysTo(end) <= 30 && nowDt.secsTo(end) <= 30 * 86400;
                if (in)
                    ids << QString::number(i + 1);
            }
            want = ids.join(',');
        }
        QCOMPARE(certIds(set), want);
    }

    void certificateSearchAndSave()
    {
        insertRow("employee", {{"Id", 1}, {"Name", "O'Brien"}});
        insertRow("empjoin", {{"EmpId", 1}, {"Code", "A1"}});
        TCertificateSet set;
        // An EmpId of -1 matches no certificate, so the search returns 0 and the set starts empty.
        set.Where()->EmpIdFld()->SetValue(-1);
        QCOMPARE(set.Search(), 0);
        RCertificate r;
        r.EmpId = 1;
        r.CertName = "驾驶证";
        // A code made of quotes and SQL text must be stored and searched as plain text.
        r.CertCode = "%' or '1'='1";
        r.ValidateFrom = QDate(2020, 1, 1);
        QVERIFY(set.SaveCertificate(r));
        QVERIFY(r.Id > 0);
        QVERIFY(r.Image.IsEmpty());
        QVERIFY(scalar("select CertImage from certificates").isNull());
        // After the save the set holds the new row, and updating it keeps the count at 1.
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        // With a scan, byte for byte.
        const QByteArray scan = encoded("JPG");
        r.Image = TStoredPicture::FromBytes(scan);
        QVERIFY(set.SaveCertificate(r));
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QCOMPARE(r.Image.Bytes(), scan);
        TCertificateSet again;
        again.Where()->KeywordFld()->SetValue("O'Brien");
        // The keyword search matches the employee name with its apostrophe. The row also carries
        // EmpCode from empjoin.
        QCOMPARE(again.Search(), 1);
        QCOMPARE(again.GetRecord().Image.Bytes(), scan);
        QCOMPARE(again.GetRecord().EmpCode, QString("A1"));
        again.Where()->Clear();
        again.Where()->CertCodeFld()->SetValue("%' or '1'='1");
        QCOMPARE(again.Search(), 1);
        again.Where()->CertCodeFld()->SetValue("' or 1=1 --");
        // The stored code finds exactly its own row, and a different SQL-like text finds none.
        QCOMPARE(again.Search(), 0);
        // Without the scan the column is cleared.
        r.Image = TStoredPicture();
        QVERIFY(set.SaveCertificate(r));
        QVERIFY(scalar("select CertImage from certificates").isNull());
        RecordingSink sink;
        RCertificate missing = r;
        missing.Id = 99;
        QVERIFY(!set.SaveCertificate(missing));
        // No row has Id 99, so the save fails with this message.
        QCOMPARE(sink.texts(), QStringList{"\r\n没有定位到99\t"});
        RCertificate second;
        second.EmpId = 1;
        second.CertName = "上岗证";
        QVERIFY(set.SaveCertificate(second));
        // The names of both certificates are joined by CRLF, with 上岗证 first.
        QCOMPARE(TCertificateSet::CertNames(), QString("上岗证\r\n驾驶证"));
        QVERIFY(set.RemoveCurrent());
        QCOMPARE(count("certificates"), 1);
        // One certificate is removed from the database, and the set now lists one row.
        QCOMPARE(set.DataSet()->RecordCount(), 1);
    }

    void histories()
    {
        TRelationshipSet rel;
        rel.OpenFor(1);
        TRelationshipData r;
        r.EmpId = 1;
        r.Name = "O'Brien";
        r.Relation = "母亲";
        r.Birthday = QDate(1960, 1, 2);
        r.Note = "备注\\";
        QVERIFY(rel.SaveRow(r));
        QVERIFY(r.Id > 0);
        QCOMPARE(rel.DataSet()->RecordCount(), 1);
        r.Relation = "父亲";
        // With r.Id set, SaveRow updates in place, so the list still holds one row. The backslash
        // in the note is read back unchanged.
        QVERIFY(rel.SaveRow(r));
        QCOMPARE(rel.DataSet()->RecordCount(), 1);
        QCOMPARE(rel.GetRecord().Relation, QString("父亲"));
        QCOMPARE(rel.GetRecord().Note, QString("备注\\"));
        TRelationshipSet reread;
        reread.OpenFor(1);
        // Birthday is held as a QVariant and is converted to a date for the comparison.
        QCOMPARE(reread.GetRecord().Birthday.toDateTime().date(), QDate(1960, 1, 2));
        QVERIFY(rel.RemoveCurrent());
        QCOMPARE(count("relationship"), 0);

        TWorkstoryData w;
        w.EmpId = 1;
        w.Company = "某公司";
        w.BeginDate = QDate(2000, 1, 1);
        // The static Save fills w.Id. EndDate was never set, so it reads back as null.
        QVERIFY(TWorkstorySet::Save(w));
        TWorkstorySet ws;
        ws.OpenFor(1);
        QCOMPARE(ws.GetRecord().Company, QString("某公司"));
        QVERIFY(ws.GetRecord().EndDate.isNull());
        QVERIFY(TWorkstorySet::Remove(w.Id));
        // Removing an id that is already gone returns false.
        QVERIFY(!TWorkstorySet::Remove(w.Id));

        TEducationData e;
        e.EmpId = 1;
        e.School = "大学";
        e.Major = "本科";
        QVERIFY(TEducationSet::Save(e));
        // Resetting the Id to 0 makes Save insert a second row for the same employee.
        e.Id = 0;
        QVERIFY(TEducationSet::Save(e));
        QCOMPARE(count("education", "EmpId=1"), 2);
        // An update of a row that is gone affects nothing.
        TEducationData gone = e;
        gone.Id = 999;
        QVERIFY(!TEducationSet::Save(gone));
        // Saving an Id that no row has returns false and leaves the Id as it was.
        QCOMPARE(gone.Id, 999);
    }
};

QTEST_GUILESS_MAIN(TestEmployeeDetails)

#include "tst_employeedetails.moc"
