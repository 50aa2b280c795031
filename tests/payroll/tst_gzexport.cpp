// Export profiles on both engines: the profiles stored and read back, the
// two that ship, and a small sheet written through the bank profile as
// .xlsx, .csv, GBK fixed-width and separated text and read back (our
// reader, iconv, LibreOffice when installed) with 18-digit ID numbers and
// 19-digit account numbers intact and the total line right; the
// declaration profile on two account sets labelled differently; the
// refusals, which leave an existing file as it was.

#include "GzExportFixture.h"
#include "QueryTools.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "data/Errors.h"
#include "data/Workbook.h"
#include "payroll/GzDbs.h"
#include "payroll/GzExportProfiles.h"
#include "payroll/GzExportWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

using TestQuery::scalar;

using namespace GzExportFixture;

namespace {

// Returns a copy of the k-th shipped profile, so a test can change it without touching the shipped
// list; the tests below treat index 0 as the bank profile "银行代发工资" and index 1 as the declaration
// profile.
RGzExportProfile shipped(int k) { return GzExportProfiles::ShippedProfiles().at(k); }

// Gives the text of the EError that fn throws, or an empty string when it throws none, so
// comparing with an expected message fails both when nothing is refused and when the wording
// differs; other exception types are not caught here.
QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const EError &e) {
        return e.text();
    }
    return QString();
}

// A file that cannot be opened reads as an empty array, so a missing file shows up as a failed
// comparison rather than an error here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Net pay of each employee as the sheet works it out: income less 100,
// 20.50, 960 and the pension.
const QStringList kNet{"6279.50", "8119.75", "4939.25"};
// Sum of kNet: 6279.50 + 8119.75 + 4939.25 = 19338.50, the amount the total line must carry.
const char *kNetTotal = "19338.50";

// Runs a program to its end (at most two minutes); false when it did not
// finish cleanly, in which case it is killed.
bool runToEnd(QProcess &p, const QString &program, const QStringList &args)
{
    p.start(program, args);
    // 120000 ms is the two-minute limit; after a timeout the process gets up to five more seconds
    // to die after kill.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    // A crash and a nonzero exit code both count as failure, even though the process finished.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestGzExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row added here is a database engine, and Qt runs every test slot once per row.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // Every test starts from a freshly opened database with "sa" logged in; cleanup clears the
        // login so it cannot carry over into the next test.
        QVERIFY(TestDb::openFresh());
        gOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup() { gOperator.LoginId.clear(); }

    void profilesAreStoredAndShipped()
    {
        // The first call stores both shipped profiles and reports 2; the second finds them there
        // and adds none, so calling it again never duplicates them.
        QCOMPARE(GzExportProfiles::EnsureShipped(), 2);
        QCOMPARE(GzExportProfiles::EnsureShipped(), 0);
        QList<RGzExportProfile> all = GzExportProfiles::LoadAll();
        QCOMPARE(all.size(), 2);
        // Matched by name: the engines sort Chinese names differently.
        for (RGzExportProfile p : all) {
            const int k = p.ProfileName == QStringLiteral("银行代发工资") ? 0 : 1;
            // Id is given by the database and differs per engine, so it is checked for being set
            // and then reset, leaving only the stored content to be compared.
            QVERIFY(p.Id > 0);
            p.Id = 0;
            QCOMPARE(p, shipped(k));
        }
        QStringList captions;
        for (const RGzExportColumn &c : shipped(1).Columns)
            captions << c.Caption;
        // The declaration profile has 24 columns in exactly this order; olderDatabase counts them
        // among its stored column rows.
        QCOMPARE(captions, (QStringList{"工号", "姓名", "证件类型", "证件号码", "本期收入", "本期免税收入", "基本养老保险费",
                                        "基本医疗保险费", "失业保险费", "住房公积金", "累计子女教育", "累计继续教育",
                                        "累计住房贷款利息", "累计住房租金", "累计赡养老人", "累计3岁以下婴幼儿照护",
                                        "累计个人养老金", "企业(职业)年金", "商业健康保险", "税延养老保险", "其他",
                                        "准予扣除的捐赠额", "减免税额", "备注"}));

        // A change rewrites the columns; the separator is kept only for
        // separated text; values with quotes and the tab reach the database
        // as they are.
        RGzExportProfile p = all.at(0).ProfileName == QStringLiteral("银行代发工资") ? all.at(0) : all.at(1);
        p.Format = TGzExportFormat::SeparatedText;
        p.Encoding = TGzExportEncoding::Gbk;
        p.Separator = QStringLiteral("\t");
        p.TotalLine = true;
        p.Note = QStringLiteral("O'Neil \"测试\"");
        // The bank profile shipped with three columns; the count of two below shows that saving
        // replaced them rather than adding to them.
        p.Columns = {RGzExportColumn{QStringLiteral("帐号'"), TGzExportSource::Field, QStringLiteral("BankId"), QString(), 0},
                     RGzExportColumn{QStringLiteral("摘要"), TGzExportSource::Fixed, QString(), QStringLiteral("工资;'x'"), 0}};
        QVERIFY(GzExportProfiles::Save(p));
        RGzExportProfile back;
        // Loads by the Id the profile already carries; the round trip has to match field for
        // field, tab, quotes and Chinese text included.
        QVERIFY(GzExportProfiles::Load(p.Id, back));
        QCOMPARE(back, p);
        QCOMPARE(scalar("select count(*) from gz_exportcolumns where ProfileId=" + QString::number(p.Id)).toInt(), 2);

        // Refusals, each before anything is written.
        struct Case {
            const char *what;
            std::function<void(RGzExportProfile &)> change;
            const char *message;
        };
        // Each case changes one thing on a fresh copy of the saved profile and expects the exact
        // message. Names are trimmed first: "  " counts as no name, and " 正常工资薪金所得申报" collides
        // with the other profile, which the message names without the leading space.
        const QList<Case> cases = {
            {"no name", [](RGzExportProfile &q) { q.ProfileName = QStringLiteral("  "); }, "方案名称必须填写"},
            {"taken name", [&](RGzExportProfile &q) { q.ProfileName = QStringLiteral(" 正常工资薪金所得申报"); },
             "导出方案\"正常工资薪金所得申报\"已经存在"},
            {"no columns", [](RGzExportProfile &q) { q.Columns.clear(); }, "方案\"银行代发工资\"没有列"},
            {"no separator", [](RGzExportProfile &q) { q.Separator.clear(); }, "分隔文本必须指定分隔符"},
            {"no item", [](RGzExportProfile &q) {
                 // A source made only of a bar and spaces counts as naming no item, not as an item
                 // with a blank name.
                 q.Columns[0] = RGzExportColumn{QStringLiteral("金额"), TGzExportSource::Item, QStringLiteral(" | "), QString(), 0};
             }, "列\"金额\"没有指定工资项目"},
            {"unknown field", [](RGzExportProfile &q) { q.Columns[0].Source = QStringLiteral("Password"); },
             "列\"帐号'\"的员工字段\"Password\"不存在"},
            {"no width", [](RGzExportProfile &q) { q.Format = TGzExportFormat::FixedText; q.Columns[0].Width = 19; q.Columns[1].Width = 0; },
             "定长文本的列\"摘要\"的宽度必须在 1 到 1000 字节之间"},
            {"no caption", [](RGzExportProfile &q) { q.Columns[1].Caption.clear(); }, "第 2 列没有标题"},
        };
        // Starting each case from back, which equals p, keeps the cases independent of one
        // another.
        for (const Case &c : cases) {
            RGzExportProfile q = back;
            c.change(q);
            QCOMPARE(errorOf([&] { GzExportProfiles::Save(q); }), QString::fromUtf8(c.message));
            RGzExportProfile stored;
            // The stored profile still equals p after every refusal, so Save checks everything
            // before it writes anything.
            QVERIFY(GzExportProfiles::Load(p.Id, stored));
            QCOMPARE(stored, p);
        }

        // Deleting the profile removes its column rows as well, as the count of zero below shows.
        GzExportProfiles::Delete(p.Id);
        QCOMPARE(GzExportProfiles::LoadAll().size(), 1);
        QCOMPARE(scalar("select count(*) from gz_exportcolumns where ProfileId=" + QString::number(p.Id)).toInt(), 0);
        // With one profile left nothing ships again.
        QCOMPARE(GzExportProfiles::EnsureShipped(), 0);
    }

    // A database made before the profiles gets their tables when it is
    // opened, and the shipped profiles when they are first asked for.
    void olderDatabase()
    {
        // Dropping both tables makes the database look like one made before export profiles
        // existed.
        exec("drop table gz_exportcolumns");
        exec("drop table gz_exportprofiles");
        // Reopening creates the missing tables empty; nothing is shipped until EnsureShipped is
        // called.
        gDatabase->Open(TestDb::connectionString());
        QCOMPARE(GzExportProfiles::LoadAll().size(), 0);
        QCOMPARE(GzExportProfiles::EnsureShipped(), 2);
        // Three columns of the bank profile plus the 24 of the declaration profile give 27 rows.
        QCOMPARE(scalar("select count(*) from gz_exportcolumns").toInt(), 3 + 24);
        // Opening a second time finds the tables present and leaves the two profiles in place.
        gDatabase->Open(TestDb::connectionString());
        QCOMPARE(GzExportProfiles::LoadAll().size(), 2);
    }

    void bankFileReadsBack()
    {
        // An account set "管理人员" with the staff labels; OpenRows loads its three employees for the
        // sheet's month.
        const Sheet s = makeSheet(QStringLiteral("管理人员"), kStaffLabels);
        TgzAccountableSet sheet(s.account);
        sheet.OpenRows(s.month, QString(), false);
        QCOMPARE(sheet.RecordCount(), 3);
        QTemporaryDir dir;
        RGzExportProfile bank = shipped(0);
        // With the total line on, the sheet has four rows: three employees and "合计".
        bank.TotalLine = true;

        // .xlsx: account numbers are text cells, amounts numbers.
        const QString xlsx = dir.filePath("bank.xlsx");
        // Write reports the employees written, 3; the total line is not counted.
        QCOMPARE(GzExportWriter::Write(bank, sheet, xlsx), 3);
        const WorkbookSheet book = Workbook::open(xlsx).sheet(Workbook::open(xlsx).sheetNames().first());
        QCOMPARE(book.columns, (QStringList{"帐号", "姓名", "金额"}));
        QCOMPARE(book.rows.size(), 4);
        for (int r = 0; r < 3; ++r) {
            const QVariant account = book.rows.at(r).at(0);
            // A 19-digit account number like 6222021234567890123 is larger than 2^53, so read as a
            // double it would lose its last digits; the cell has to come back as a string.
            QCOMPARE(account.metaType().id(), int(QMetaType::QString));
            QCOMPARE(account.toString(), QString::fromUtf8(Emps().at(r).bankId));
            QCOMPARE(book.rows.at(r).at(1).toString(), QString::fromUtf8(Emps().at(r).name));
            // Amounts come back as numbers, so they are compared after formatting with two
            // decimals.
            QCOMPARE(QString::number(book.rows.at(r).at(2).toDouble(), 'f', 2), kNet.at(r));
        }
        // The total line puts its caption in the first column, leaves the name cell empty and sums
        // the amounts.
        QCOMPARE(book.rows.at(3).at(0).toString(), QStringLiteral("合计"));
        QVERIFY(book.rows.at(3).at(1).isNull());
        QCOMPARE(QString::number(book.rows.at(3).at(2).toDouble(), 'f', 2), QString::fromLatin1(kNetTotal));

        // CSV in UTF-8 with its byte-order mark, read back by our reader.
        bank.Format = TGzExportFormat::Csv;
        const QString csv = dir.filePath("bank.csv");
        GzExportWriter::Write(bank, sheet, csv);
        // Lines end in CR LF, no value is quoted, and the total line keeps its empty name column
        // as ",,".
        QCOMPARE(readAll(csv),
                 QByteArray("\xEF\xBB\xBF帐号,姓名,金额\r\n6222021234567890123,张三,6279.50\r\n"
                            "6217001234567890127,欧阳明月,8119.75\r\n6228480012345678909,阿依古丽·买买提,4939.25\r\n"
                            "合计,,19338.50\r\n"));
        // A CSV file is read as one sheet named after the file's base name.
        const WorkbookSheet csvBack = Workbook::open(csv).sheet(QStringLiteral("bank"));
        QCOMPARE(csvBack.rows.at(2).at(0).toString(), QStringLiteral("6228480012345678909"));

        // CSV in GBK: our reader takes a file that is no UTF-8 as GB18030.
        bank.Encoding = TGzExportEncoding::Gbk;
        const QString gbkCsv = dir.filePath("gbk.csv");
        GzExportWriter::Write(bank, sheet, gbkCsv);
        QVERIFY(!readAll(gbkCsv).startsWith("\xEF\xBB\xBF"));
        // The UTF-8 bytes of "张三" are absent, so the text was re-encoded, not copied.
        QVERIFY(!readAll(gbkCsv).contains(QStringLiteral("张三").toUtf8()));
        // Read back with the right header and names, since the reader falls back to GB18030 for a
        // file that is not UTF-8.
        const WorkbookSheet gbkBack = Workbook::open(gbkCsv).sheet(QStringLiteral("gbk"));
        QCOMPARE(gbkBack.columns, (QStringList{"帐号", "姓名", "金额"}));
        QCOMPARE(gbkBack.rows.at(2).at(1).toString(), QStringLiteral("阿依古丽·买买提"));
        QCOMPARE(gbkBack.rows.at(0).at(0).toString(), QStringLiteral("6222021234567890123"));

        // Fixed-width GBK: widths 19, 20 and 14 bytes, a Chinese character
        // two bytes, so every line has 55 bytes with its CR LF.
        bank.Format = TGzExportFormat::FixedText;
        // Without the header line only the three employees and the total remain: four lines.
        bank.HeaderLine = false;
        const QString txt = dir.filePath("bank.txt");
        GzExportWriter::Write(bank, sheet, txt);
        // The file ends in a newline, so splitting at '\n' leaves an empty fifth piece.
        const QList<QByteArray> lines = readAll(txt).split('\n');
        QCOMPARE(lines.size(), 5);   // four lines and the empty rest
        for (int i = 0; i < 4; ++i)
            QCOMPARE(lines.at(i).size() + 1, 55);
        const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
        if (iconv.isEmpty())
            QSKIP("iconv is not installed: the GBK text is not read back");
        QProcess p;
        QVERIFY(runToEnd(p, iconv, {"-f", "GBK", "-t", "UTF-8", txt}));
        // Names take 4, 8 and 16 bytes in GBK (the dot two), amounts 7.
        const QString blank(QLatin1Char(' '));
        // Text is padded on the right and amounts on the left: "张三" takes 4 of the 20 name bytes,
        // leaving 16 spaces, and "6279.50" takes 7 of 14, leaving 7. On the total line "合计" leaves
        // 15 of 19, the name column is all 20 blank, and "19338.50" leaves 6.
        const QString expected = QStringLiteral("6222021234567890123张三") + blank.repeated(16 + 7) + QStringLiteral("6279.50\r\n")
            + QStringLiteral("6217001234567890127欧阳明月") + blank.repeated(12 + 7) + QStringLiteral("8119.75\r\n")
            + QStringLiteral("6228480012345678909阿依古丽·买买提") + blank.repeated(4 + 7) + QStringLiteral("4939.25\r\n")
            + QStringLiteral("合计") + blank.repeated(15 + 20 + 6) + QStringLiteral("19338.50\r\n");
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), expected);
        // Both ways to GBK give the same bytes.
        bool ok = false;
        QCOMPARE(GzExportWriter::GbkByIconv(QStringLiteral("阿依古丽·买买提 6228480012345678909"), &ok),
                 GzExportWriter::Encode(QStringLiteral("阿依古丽·买买提 6228480012345678909"), TGzExportEncoding::Gbk));
        // ok reports that the conversion by iconv itself succeeded.
        QVERIFY(ok);

        // Separated text, "|" between values, no total.
        bank.Format = TGzExportFormat::SeparatedText;
        bank.Separator = QStringLiteral("|");
        // HeaderLine is still false from the fixed-width step, so only the employee lines are
        // written.
        bank.TotalLine = false;
        bank.Encoding = TGzExportEncoding::Utf8;
        GzExportWriter::Write(bank, sheet, txt);
        // Separated text in UTF-8 starts without a byte-order mark, unlike the CSV above.
        QCOMPARE(readAll(txt), QByteArray("6222021234567890123|张三|6279.50\r\n6217001234567890127|欧阳明月|8119.75\r\n"
                                          "6228480012345678909|阿依古丽·买买提|4939.25\r\n"));
    }

    void libreOfficeReadsTheWorkbook()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        // The workbook does not depend on the engine, so the conversion runs only on the sqlite
        // pass.
        if (TestDb::engine() != QLatin1String("sqlite"))
            QSKIP("the workbook does not depend on the engine: read once");
        const Sheet s = makeSheet(QStringLiteral("管理人员"), kStaffLabels);
        TgzAccountableSet sheet(s.account);
        sheet.OpenRows(s.month, QString(), false);
        QTemporaryDir dir;
        RGzExportProfile bank = shipped(0);
        bank.TotalLine = true;
        const QString xlsx = dir.filePath("bank.xlsx");
        GzExportWriter::Write(bank, sheet, xlsx);
        // LibreOffice takes its user profile as a URL; one inside the temporary directory keeps
        // the conversion away from the user's own profile.
        const QString profile = QUrl::fromLocalFile(dir.filePath("lo-profile")).toString();
        QProcess p;
        // The workbook is converted to bank.csv in the same directory with the given filter
        // options; on failure LibreOffice's standard error is the message.
        QVERIFY2(runToEnd(p, soffice, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to",
                                       "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir.path(), xlsx}),
                 p.readAllStandardError().constData());
        const QString text = QString::fromUtf8(readAll(dir.filePath("bank.csv")));
        // Splitting at CR LF or LF and skipping empty parts makes the comparison indifferent to
        // the line ends and the final newline; the account numbers must come back with all 19
        // digits.
        QCOMPARE(text.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
                 (QStringList{"帐号,姓名,金额", "6222021234567890123,张三,6279.50", "6217001234567890127,欧阳明月,8119.75",
                              "6228480012345678909,阿依古丽·买买提,4939.25", "合计,,19338.50"}));
    }

    void declarationSheetOnBothAccountSets()
    {
        // The same profile on an account set of each labelling.
        const QList<QPair<QString, QStringList>> sets = {
            {QStringLiteral("管理人员"), kStaffLabels},
            {QStringLiteral("生产人员"), {"本期收入", "养老保险", "医疗保险", "失业保险", "住房公积金", "实发工资"}}};
        QTemporaryDir dir;
        const RGzExportProfile tax = shipped(1);
        for (const auto &[name, labels] : sets) {
            // A fresh database for each account set, so the second makeSheet does not meet the
            // first set's data.
            QVERIFY(TestDb::openFresh());
            const Sheet s = makeSheet(name, labels);
            TgzAccountableSet sheet(s.account);
            sheet.OpenRows(s.month, QString(), false);
            QCOMPARE(sheet.RecordCount(), 3);
            const QString path = dir.filePath(name + ".xlsx");
            QCOMPARE(GzExportWriter::Write(tax, sheet, path), 3);
            const WorkbookSheet book = Workbook::open(path).sheet(Workbook::open(path).sheetNames().first());
            QCOMPARE(book.columns.size(), 24);
            QCOMPARE(book.columns.at(3), QStringLiteral("证件号码"));
            const QVariantList &first = book.rows.at(0);
            QCOMPARE(first.at(0).toString(), QStringLiteral("E001"));
            QCOMPARE(first.at(2).toString(), QStringLiteral("居民身份证"));
            QCOMPARE(first.at(3).metaType().id(), int(QMetaType::QString));
            QCOMPARE(first.at(3).toString(), QStringLiteral("11010519491231002X"));
            QCOMPARE(book.rows.at(1).at(3).toString(), QStringLiteral("440301199001011234"));
            // The first employee's income and insurance amounts. They agree with kNet: 8000 − 100
            // − 20.50 − 960 − 640 = 6279.50.
            QCOMPARE(first.at(4).toDouble(), 8000.0);
            // A declaration column with no matching item is an empty cell, not zero.
            QVERIFY(first.at(5).isNull());
            QCOMPARE(first.at(6).toDouble(), 640.0);
            QCOMPARE(first.at(7).toDouble(), 100.0);
            QCOMPARE(first.at(8).toDouble(), 20.5);
            QCOMPARE(first.at(9).toDouble(), 960.0);
            // The same checks pass for both labellings, so every deduction column from the tenth
            // on stays empty under either set of labels.
            for (int c = 10; c < 24; ++c)
                QVERIFY2(first.at(c).isNull(), qPrintable(book.columns.at(c)));
        }
    }

    void refusalsKeepTheOldFile()
    {
        const Sheet s = makeSheet(QStringLiteral("管理人员"), kStaffLabels);
        TgzAccountableSet sheet(s.account);
        sheet.OpenRows(s.month, QString(), false);
        QTemporaryDir dir;
        const QString old = dir.filePath("old.txt");
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents\r\n");
        }
        RGzExportProfile bank = shipped(0);

        // An item no account set label matches: named with the account set.
        RGzExportProfile wrong = bank;
        // Neither alternative names an item of "管理人员"; the message lists both and names the
        // profile, the column and the account set.
        wrong.Columns[2].Source = QStringLiteral("实发合计|应发合计");
        // Refused alike for the text file and the workbook path.
        for (const QString &path : {old, dir.filePath("old.xlsx")}) {
            QCOMPARE(errorOf([&] { GzExportWriter::Write(wrong, sheet, path); }),
                     QStringLiteral("导出方案\"银行代发工资\"的列\"金额\"所取的工资项目\"实发合计\"或\"应发合计\"在工资帐套\"管理人员\"中不存在"));
        }
        // A refused workbook leaves no new file behind.
        QVERIFY(!QFile::exists(dir.filePath("old.xlsx")));

        struct Case {
            const char *what;
            std::function<void(RGzExportProfile &)> change;
            QString message;
        };
        const QList<Case> cases = {
            {"too wide in GBK", [](RGzExportProfile &p) {
                 p.Format = TGzExportFormat::FixedText;
                 p.Encoding = TGzExportEncoding::Gbk;
                 p.Columns[1].Width = 14;
             }, QStringLiteral("第 3 行列\"姓名\"的值\"阿依古丽·买买提\"有 16 字节, 超过了宽度 14 字节")},
            {"wider in UTF-8", [](RGzExportProfile &p) {
                 p.Format = TGzExportFormat::FixedText;
                 p.Columns[1].Width = 20;
             }, QStringLiteral("第 3 行列\"姓名\"的值\"阿依古丽·买买提\"有 23 字节, 超过了宽度 20 字节")},
            {"separator inside", [](RGzExportProfile &p) {
                 p.Format = TGzExportFormat::SeparatedText;
                 p.Separator = QStringLiteral("·");
             }, QStringLiteral("第 3 行列\"姓名\"的值\"阿依古丽·买买提\"含有分隔符或换行, 不能写入分隔文本")},
            {"no GBK character", [](RGzExportProfile &p) {
                 p.Format = TGzExportFormat::Csv;
                 p.Encoding = TGzExportEncoding::Gbk;
                 p.Columns[2] = RGzExportColumn{QStringLiteral("附言"), TGzExportSource::Fixed, QString(), QStringLiteral("工资😀"), 0};
             }, QStringLiteral("\"工资😀\"中的字符\"😀\"不能写成 GBK 编码")},
        };
        for (const Case &c : cases) {
            RGzExportProfile p = bank;
            c.change(p);
            QCOMPARE(errorOf([&] { GzExportWriter::Write(p, sheet, old); }), c.message);
            // After every refusal the old file still holds exactly its original bytes.
            QCOMPARE(readAll(old), QByteArray("old contents\r\n"));
        }

        // A path that cannot be written: its folder is a file.
        const QString below = old + QStringLiteral("/bank.txt");
        bank.Format = TGzExportFormat::Csv;
        const QString message = errorOf([&] { GzExportWriter::Write(bank, sheet, below); });
        // The message gives the path with native separators, then ": " and the system's reason.
        QVERIFY2(message.startsWith(QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(below) + QStringLiteral(": ")),
                 qPrintable(message));
        bank.Format = TGzExportFormat::Xlsx;
        QVERIFY(errorOf([&] { GzExportWriter::Write(bank, sheet, below); })
                    .startsWith(QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(below)));
        QCOMPARE(readAll(old), QByteArray("old contents\r\n"));
        // A good write replaces it.
        bank.Format = TGzExportFormat::Csv;
        // A write that succeeds replaces the old contents with the CSV, byte-order mark and header
        // first.
        GzExportWriter::Write(bank, sheet, old);
        QVERIFY(readAll(old).startsWith("\xEF\xBB\xBF帐号,姓名,金额\r\n"));
    }
};

// QTEST_MAIN builds the QApplication and runs every slot once for each engine row.
QTEST_MAIN(TestGzExport)
#include "tst_gzexport.moc"
