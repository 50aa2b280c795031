// Company information, key/value settings and pick lists, on both engines.

#include "AdminTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/qxProj.h"
#include "data/Errors.h"

#include <QTest>

using namespace AdminTest;

namespace {

// The four value columns of a key as "Vint|Vstr|Vfloat|Vbool" (NULL as "null").
QString keyRow(int key)
{
    // Reads the four value columns of the one row with this key, straight from the table rather
    // than through any settings cache.
    TRecordSet rs;
    rs.Open("select Vint, Vstr, Vfloat, Vbool from keyvalue where KeyId=:K", {DBParam("K", key)});
    // A missing or duplicated key gives "rows: N" instead of a value row, so a comparison fails
    // with a readable result.
    if (rs.RecordCount() != 1)
        return QStringLiteral("rows: %1").arg(rs.RecordCount());
    // The converted text is built before the lambda runs, but a NULL column replaces it, so NULL
    // stays distinct from 0, false or an empty string.
    auto shown = [&](const char *name, const QString &text) {
        return rs.FieldByName(name)->IsNull() ? QStringLiteral("null") : text;
    };
    // For example, a row holding (7, '', 0, 1) becomes "7||0|true". An empty Vstr shows as
    // nothing, and a NULL Vstr shows as "null".
    return QStringList{shown("Vint", QString::number(rs.FieldByName("Vint")->AsInteger())),
                       shown("Vstr", rs.FieldByName("Vstr")->AsString()),
                       shown("Vfloat", QString::number(rs.FieldByName("Vfloat")->AsFloat())),
                       shown("Vbool", rs.FieldByName("Vbool")->AsBoolean() ? "true" : "false")}
        .join('|');
}

QString listOf(int key)
{
    // Reads the stored List column of one pick-list row by its key, bypassing the in-memory list
    // set.
    return scalar("select List from options where [Key]=:K", {DBParam("K", key)}).toString();
}

} // namespace

// Checks the company-name length rule and the caption key mapping, with no database.
class TestCompanyName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("named");
        // The rows show that a name counts as given only from 8 GBK bytes up. Each Chinese
        // character counts 2 bytes and each ASCII character 1, so "ABC博凡" is 3 + 4 = 7 and is
        // still unnamed.
        QTest::newRow("three Chinese, 6 bytes") << "博凡网" << 6 << false;
        QTest::newRow("seven ASCII") << "ABCDEFG" << 7 << false;
        QTest::newRow("mixed 7 bytes") << "ABC博凡" << 7 << false;
        QTest::newRow("four Chinese, 8 bytes") << "博凡科技" << 8 << true;
        QTest::newRow("mixed 8 bytes") << "AB博凡网" << 8 << true;
        QTest::newRow("eight ASCII") << "ABCDEFGH" << 8 << true;
        QTest::newRow("empty") << "" << 0 << false;
    }
    // The byte count and the flag are compared separately, so a failure shows whether the length
    // or the threshold is off.
    void isNamed()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(bool, named);
        TCompany c;
        c.CompanyName = name;
        QCOMPARE(TCompany::GbkLength(name), bytes);
        QCOMPARE(c.IsNamed(), named);
    }

    // The keys map to positions: 101 + i goes to S[i] (112 gives S[11]), 113 to 115 go to F, and
    // 116 to 118 go to D. ByKey returns a writable reference, because assigning through it shows
    // up in the arrays.
    void fieldCaptionKeys()
    {
        TFieldCaptions c;
        QCOMPARE(c.ByKey(101), c.S[0]);
        c.ByKey(112) = "十二";
        c.ByKey(115) = "数三";
        c.ByKey(116) = "日一";
        QCOMPARE(c.S[11], QStringLiteral("十二"));
        QCOMPARE(c.F[2], QStringLiteral("数三"));
        QCOMPARE(c.D[0], QStringLiteral("日一"));
        // Key 126 holds a default before anything is stored.
        QCOMPARE(c.ByKey(126), QStringLiteral("岗位"));
        // Keys outside the caption ranges, including some between them, are refused with EError.
        for (int key : {100, 119, 122, 124, 129})
            QVERIFY_THROWS_EXCEPTION(EError, c.ByKey(key));
    }
};

// Each slot runs once per database engine, because the rows come from initTestCase_data.
class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    // A fresh database, plus closed global caches and a cleared operator, keeps each test from
    // seeing values left by the one before.
    void init()
    {
        if (!TestDb::openFresh())
            return;
        gKeyValues.Close();
        gPickLists.Close();
        gOperator.Clear();
    }

    // ---- Company ---------------------------------------------------------------

    void companySaveAndReload()
    {
        // A fresh database already holds one Company row with Id 1 and an empty name.
        TCompany c;
        c.LoadCompany();
        QCOMPARE(c.Id, 1);
        QVERIFY(c.CompanyName.isEmpty());
        c.CompanyName = "博凡科技有限公司";
        c.Manager = "王经理";
        c.Tel = "010-1234";
        c.Fax = "010-5678";
        // The apostrophe and the CR LF in the profile must round-trip unchanged through the save
        // and the reload.
        c.Address = "北京 O'Hara 路";
        c.Zip = "100000";
        c.Profile = "简介\r\n第二行";
        c.Updated = true;
        QVERIFY(c.SaveCompany());
        QCOMPARE(count("Company"), 1);
        TCompany back;
        back.LoadCompany();
        QCOMPARE(back.CompanyName, c.CompanyName);
        QCOMPARE(back.Manager, c.Manager);
        QCOMPARE(back.Tel, c.Tel);
        QCOMPARE(back.Fax, c.Fax);
        QCOMPARE(back.Address, c.Address);
        QCOMPARE(back.Zip, c.Zip);
        QCOMPARE(back.Profile, c.Profile);
        QVERIFY(back.Updated);

        // Without a row the save inserts one.
        exec("delete from Company");
        // With the table empty, LoadCompany leaves Id at 0. The next save inserts a row, and the
        // reload shows it got Id 1.
        TCompany empty;
        empty.LoadCompany();
        QCOMPARE(empty.Id, 0);
        empty.CompanyName = "新公司";
        QVERIFY(empty.SaveCompany());
        QCOMPARE(count("Company"), 1);
        back.LoadCompany();
        QCOMPARE(back.CompanyName, QStringLiteral("新公司"));
        QCOMPARE(back.Id, 1);
    }

    // The prompt is due only while the operator holds right 10000 (in the comma-delimited Rights
    // text) and the company name is under 8 GBK bytes. StoreEdited saves the edited copy into
    // gCompany.
    void companyPromptNeedsRightAndShortName()
    {
        gCompany.LoadCompany();
        gOperator.LoginId = "li";
        gOperator.Rights = ",10000,";
        QVERIFY(CompanyPromptDue());
        TCompany typed = gCompany;
        typed.CompanyName = "博凡网";   // 6 bytes: still not named
        QVERIFY(gCompany.StoreEdited(typed));
        QVERIFY(CompanyPromptDue());
        typed.CompanyName = "博凡科技";
        QVERIFY(gCompany.StoreEdited(typed));
        QVERIFY(!CompanyPromptDue());
        // Clearing the name in memory alone would make the prompt due again. Without right 10000
        // it is not.
        gCompany.CompanyName.clear();
        gOperator.Rights = ",9,";
        QVERIFY(!CompanyPromptDue());
        // The reload proves that the 8-byte name reached the database.
        gCompany.LoadCompany();
        QCOMPARE(gCompany.CompanyName, QStringLiteral("博凡科技"));
    }

    // A trigger refuses every update of Company on either engine, so StoreEdited must fail. It
    // must report exactly one message, discard the edit by reloading, and leave no transaction
    // open.
    void companySaveErrorShownAndReloaded()
    {
        if (TestDb::isServer()) {
            exec("create function refuse_company() returns trigger as $$ begin raise exception 'company locked'; end $$ "
                 "language plpgsql");
            exec("create trigger refuse_company before update on Company for each row execute function refuse_company()");
        } else {
            exec("create trigger refuse_company before update on Company begin select raise(abort, 'company locked'); end");
        }
        gCompany.LoadCompany();
        TCompany typed = gCompany;
        typed.CompanyName = "博凡科技";
        typed.Tel = "123";
        // The sink is created before the failing call so that the reported message can be
        // inspected.
        RecordingSink sink;
        QVERIFY(!gCompany.StoreEdited(typed));
        QCOMPARE(sink.messages().size(), 1);
        // The message must start with CR LF and end with a tab, and must include both the
        // database's error text and the statement that failed.
        QVERIFY2(sink.lastText().startsWith("\r\n") && sink.lastText().endsWith("\t"), qPrintable(sink.lastText()));
        QVERIFY(sink.lastText().contains("company locked"));
        QVERIFY(sink.lastText().contains("update Company set"));
        // Both edited fields are back to their stored empty values, so the whole copy was dropped,
        // not just the refused field.
        QCOMPARE(gCompany.CompanyName, QString());   // reloaded
        QCOMPARE(gCompany.Tel, QString());
        QCOMPARE(gDatabase->TransactionDepth(), 0);
    }

    // ---- Key/value settings ----------------------------------------------------

    void settersWriteAllFourColumns_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SetInt") << "int" << "7||0|true";
        QTest::newRow("SetStr") << "str" << "0|文字|0|true";
        QTest::newRow("SetBool false") << "bool" << "0||0|false";
    }
    void settersWriteAllFourColumns()
    {
        QFETCH(QString, setter);
        QFETCH(QString, expected);
        exec("insert into keyvalue(KeyId, Vint, Vstr, Vfloat, Vbool) values(5, 9, 'old', 2.5, 0)");
        TKeyValue2 kv;
        if (setter == "int")
            kv.SetInt(5, 7);
        else if (setter == "str")
            kv.SetStr(5, "文字");
        else
            kv.SetBool(5, false);
        QCOMPARE(keyRow(5), expected);
        // The cache shows the same without a reload.
        const qint64 statements = gDatabase->StatementCount();
        const QStringList parts = expected.split('|');
        QCOMPARE(kv.GetInt(5), parts[0].toInt());
        QCOMPARE(kv.GetStr(5), parts[1]);
        QCOMPARE(kv.GetFloat(5), 0.0);
        QCOMPARE(kv.GetBool(5), parts[3] == "true");
        QCOMPARE(gDatabase->StatementCount(), statements);
    }

    // Reading a missing key inserts a row for it. Key 42 gets Vint 0, a NULL Vstr, Vfloat 0 and
    // Vbool false. Three reads make three rows.
    void readingMissingKeyCreatesIt()
    {
        TKeyValue2 kv;
        QVERIFY(!kv.GetBool(42));
        QCOMPARE(keyRow(42), QStringLiteral("0|null|0|false"));
        QCOMPARE(kv.GetInt(43), 0);
        QCOMPARE(kv.GetStr(44), QString());
        QCOMPARE(count("keyvalue"), 3);
        // A row created elsewhere in the meantime is found after the reopen.
        exec("insert into keyvalue(KeyId, Vint) values(45, 12)");
        // Key 45 is missing from the cache but present in the table, so it is found without a
        // second row being inserted (the count goes to 4, not 5).
        QCOMPARE(kv.GetInt(45), 12);
        QCOMPARE(count("keyvalue"), 4);
    }

    // NULL columns read as 0, empty or false, and the read adds no row because the key exists.
    void nullColumnsReadAsDefaults()
    {
        exec("insert into keyvalue(KeyId, Vint, Vstr, Vfloat, Vbool) values(50, null, null, null, null)");
        TKeyValue2 kv;
        QCOMPARE(kv.GetInt(50), 0);
        QCOMPARE(kv.GetStr(50), QString());
        QCOMPARE(kv.GetFloat(50), 0.0);
        QVERIFY(!kv.GetBool(50));
        QCOMPARE(count("keyvalue"), 1);
    }

    // The PostgreSQL rule and the SQLite RAISE(IGNORE) let each insert succeed without storing a
    // row. The read therefore cannot find the key even after trying to create it, and must end
    // with this exact EError text.
    void refusedInsertEndsWithError()
    {
        // Inserts are silently dropped: the key can never be had.
        if (TestDb::isServer())
            exec("create rule keep_out as on insert to keyvalue do instead nothing");
        else
            exec("create trigger keep_out before insert on keyvalue begin select raise(ignore); end");
        TKeyValue2 kv;
        try {
            kv.GetInt(60);
            QFAIL("a key that cannot be created was read");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("无法建立设置项 60."));
        }
    }

    // The named setters map to fixed keys. Only SetGetStartPrompt(false) leaves its row out of the
    // Vbool<>0 list, because int setters also store Vbool true, as the rows for 122 and 123 show.
    void namedSettings()
    {
        gKeyValues.SetFeedbackPrompt(true);
        gKeyValues.SetDailyTipPrompt(true);
        gKeyValues.SetGetStartPrompt(false);
        gKeyValues.SetContractRemindDays(30);
        gKeyValues.SetCertRemindDays(15);
        gKeyValues.SetLastAccountId(3);
        gKeyValues.SetEmpTreeSwitch(1, true);
        QCOMPARE(column("select KeyId from keyvalue where Vbool<>0 order by KeyId"),
                 (QStringList{"0", "1", "18", "122", "123", "124"}));
        QCOMPARE(keyRow(122), QStringLiteral("30||0|true"));
        QCOMPARE(keyRow(123), QStringLiteral("15||0|true"));
        // A new TKeyValue2 reads from the database, so these checks prove the values were stored
        // and not only cached.
        TKeyValue2 fresh;
        QVERIFY(fresh.FeedbackPrompt());
        QVERIFY(fresh.DailyTipPrompt());
        QVERIFY(!fresh.GetStartPrompt());
        QCOMPARE(fresh.ContractRemindDays(), 30);
        QCOMPARE(fresh.CertRemindDays(), 15);
        QCOMPARE(fresh.LastAccountId(), 3);
        QVERIFY(fresh.EmpTreeSwitch(1));
        // Switches 0 to 7 are valid and 8 throws. A switch never set reads false, except switch 0,
        // which reads true until it is stored as false.
        QVERIFY(!fresh.EmpTreeSwitch(7));
        // Never set, the departments' branch (the first switch) shows; once
        // switched off it stays off.
        QVERIFY(fresh.EmpTreeSwitch(0));
        gKeyValues.SetEmpTreeSwitch(0, false);
        QVERIFY(!TKeyValue2().EmpTreeSwitch(0));
        QVERIFY_THROWS_EXCEPTION(EError, fresh.EmpTreeSwitch(8));
    }

    // Load fills each caption from its key. Key 125 goes to Code and key 103 to S[2]. Keys with
    // empty text, such as 126 for Duty, fall back to built-in defaults.
    void fieldCaptionsLoadAndSave()
    {
        gKeyValues.SetStr(125, "工号");
        gKeyValues.SetStr(103, "爱好");
        TFieldCaptions c;
        c.Load(gKeyValues);
        QCOMPARE(c.Code, QStringLiteral("工号"));
        QCOMPARE(c.Duty, QStringLiteral("岗位"));   // empty key: the default
        QCOMPARE(c.EmployType, QStringLiteral("用工形式"));
        QCOMPARE(c.S[2], QStringLiteral("爱好"));
        QCOMPARE(c.S[0], QString());
        c.D[2] = "到期日";
        // Save writes every caption, defaults included. D[2] lands on key 118 and the Duty default
        // on key 126. The count pins how many caption rows Save leaves in the table.
        c.Save(gKeyValues);
        QCOMPARE(keyRow(118), QStringLiteral("0|到期日|0|true"));
        QCOMPARE(keyRow(126), QStringLiteral("0|岗位|0|true"));
        QCOMPARE(count("keyvalue"), 22);
    }

    // ---- Pick lists --------------------------------------------------------------

    void listsByPosition()
    {
        // A fresh database delivers 32 lists. SetList with false changes only the cache, while
        // true writes the row at once.
        TPickListSet lists;
        QCOMPARE(lists.Count(), 32);
        lists.SetList(plDuty, "经理\r\n职员", false);
        QCOMPARE(lists.GetList(plDuty), QStringLiteral("经理\r\n职员"));
        QCOMPARE(listOf(2), QString());   // not saved yet
        // plJinengBZ is stored under key 28, and the trailing break is kept in the stored text.
        lists.SetList(plJinengBZ, "A\r\nB\r\n", true);
        QCOMPARE(listOf(28), QStringLiteral("A\r\nB\r\n"));
        lists.SaveAll();
        QCOMPARE(listOf(2), QStringLiteral("经理\r\n职员"));
        TPickListSet fresh;
        QCOMPARE(fresh.Lines(plDuty), (QStringList{"经理", "职员"}));
        QCOMPARE(fresh.Lines(plJinengBZ), (QStringList{"A", "B"}));
        // Position 29 is the first labelled list, and it starts empty.
        QCOMPARE(fresh.GetList(29), QString());   // the first labelled list

        // Positions follow key order, not key values.
        exec("delete from options where [Key]=0");
        fresh.OpenLists(true);
        QCOMPARE(fresh.Lines(1), (QStringList{"经理", "职员"}));
    }

    // The count itself, a far index and a negative one are all outside 0..31.
    void positionPastTheEnd_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("count") << 32;
        QTest::newRow("far") << 1000;
        QTest::newRow("negative") << -1;
    }
    void positionPastTheEnd()
    {
        QFETCH(int, index);
        TPickListSet lists;
        try {
            lists.GetList(index);
            QFAIL("a list past the end was read");
        } catch (const EError &e) {
            // The error names the index and the current count of lists.
            QCOMPARE(e.text(), QStringLiteral("下拉选项列表 %1 不存在(共有 32 个列表).").arg(index));
        }
        QVERIFY_THROWS_EXCEPTION(EError, lists.SetList(index, "x", true));
        // The refused SetList adds no row.
        QCOMPARE(count("options"), 32);
    }

    // Only rows with keys below keep are left. SetCount then adds rows with the next keys when the
    // count grows, and removes none when it shrinks: 20 to 10 still leaves 20 rows.
    void countGrows_data()
    {
        QTest::addColumn<int>("keep");       // rows kept of the 32 delivered
        QTest::addColumn<int>("newCount");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("20 to 30") << 20 << 30 << QStringList{"20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};
        QTest::newRow("20 to 10") << 20 << 10 << QStringList{};
        QTest::newRow("32 to 34") << 32 << 34 << QStringList{"32", "33"};
    }
    void countGrows()
    {
        QFETCH(int, keep);
        QFETCH(int, newCount);
        QFETCH(QStringList, added);
        exec("delete from options where [Key]>=:K", {DBParam("K", keep)});
        TPickListSet lists;
        lists.SetCount(newCount);
        const QStringList stored = column("select [Key] from options order by [Key]");
        QCOMPARE(stored.size(), keep + added.size());
        QCOMPARE(stored.mid(keep), added);
        QCOMPARE(lists.Count(), stored.size());
        // The cached key column must match the table, row for row, in key order.
        QCOMPARE(lists.JoinValues(lists.KeyField(), ","), stored.join(','));
        // New lists are empty and carry no label, so no label finds them.
        QCOMPARE(scalar("select count(*) from options where [Label]<>' ' or List<>''").toInt(), keep > 29 ? 3 : 0);
        QCOMPARE(lists.GetListByLabel(QString()), QString());
    }

    void labelledLists()
    {
        // The label of delivered list 29 exists but its list is empty. Setting an existing label
        // changes only the cache until SaveAll.
        TPickListSet lists;
        QCOMPARE(lists.GetListByLabel("考核类别"), QString());
        lists.SetListByLabel("考核类别", "年度\r\n季度");
        QCOMPARE(lists.GetListByLabel("考核类别"), QStringLiteral("年度\r\n季度"));
        QCOMPARE(listOf(29), QString());   // the cache only
        lists.SaveAll();
        QCOMPARE(listOf(29), QStringLiteral("年度\r\n季度"));

        // A new label gets its row at once, and a second save updates it.
        lists.SetListByLabel("爱好", "读书");
        QCOMPARE(scalar("select List from options where [Label]=:L", {DBParam("L", "爱好")}).toString(),
                 QStringLiteral("读书"));
        QCOMPARE(scalar("select [Key] from options where [Label]=:L", {DBParam("L", "爱好")}).toInt(), 32);
        lists.SetListByLabel("爱好", "读书\r\n下棋");
        lists.SaveAll();
        QCOMPARE(scalar("select count(*) from options where [Label]=:L", {DBParam("L", "爱好")}).toInt(), 1);
        QCOMPARE(count("options"), 33);
        TPickListSet fresh;
        QCOMPARE(fresh.LinesByLabel("爱好"), (QStringList{"读书", "下棋"}));

        // A blank label names no list.
        exec("insert into options([Key], [Label], List) values(40, null, 'x')");
        exec("insert into options([Key], [Label], List) values(41, '', 'y')");
        fresh.OpenLists(true);
        QCOMPARE(fresh.GetListByLabel(""), QString());
        QCOMPARE(fresh.GetListByLabel(" "), QString());
        QVERIFY_THROWS_EXCEPTION(EError, fresh.SetListByLabel(" ", "z"));
    }

    // CR LF and LF both split entries. A single trailing break adds no entry, an inner empty line
    // is kept, and empty text gives no entries.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("trailing break") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("LF only") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("empty line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one entry") << "汉族" << QStringList{"汉族"};
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The list is written at once and the set reopened, so the lines come back from the stored
        // text.
        gPickLists.SetList(0, text, true);
        gPickLists.OpenLists(true);
        QCOMPARE(gPickLists.Lines(0), lines);
        // Joining and splitting again must give the same entries.
        QCOMPARE(TPickListSet::SplitLines(TPickListSet::JoinLines(lines)), lines);
    }
};

int main(int argc, char *argv[])
{
    // Both test objects run in one process. ORing the statuses makes the exit code non-zero if
    // either fails, and each object is destroyed before the next one runs.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestCompanyName t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestSettings t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_settings.moc"
