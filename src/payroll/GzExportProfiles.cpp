/*
 * Stores export profiles in gz_exportprofiles and their columns in gz_exportcolumns. readProfiles
 * loads the profile rows, optionally filtered, and readColumns attaches their columns in stored
 * order. Save normalises and validates a copy through check before any write. It then tests the
 * name against other profiles, inserts or updates the profile row and rewrites all of its columns,
 * all in one transaction. The item, field and fixed helpers build the shipped profiles, which
 * EnsureShipped stores only into an empty profile table.
 */
#include "payroll/GzExportProfiles.h"

#include "admin/KeyValues.h"
#include "data/DataClass.h"
#include "data/Errors.h"

namespace {

// These table names are the keys given to LockKeys and InsertWithNewKey.
const QString kProfiles = QStringLiteral("gz_exportprofiles");
const QString kColumns = QStringLiteral("gz_exportcolumns");

// A stored number outside 0..3 (for example 7) is read as Xlsx, so the enum values must keep
// matching the stored numbers.
TGzExportFormat formatOf(int v)
{
    return v >= 0 && v <= 3 ? TGzExportFormat(v) : TGzExportFormat::Xlsx;
}

// An unknown stored kind becomes Fixed, so such a column exports its FixedText.
TGzExportSource sourceOf(int v)
{
    return v >= 0 && v <= 2 ? TGzExportSource(v) : TGzExportSource::Fixed;
}

// One query reads the columns of every profile; rows whose ProfileId was not loaded are skipped.
// Ordering by ColIndex then Id gives each profile its columns in the order writeColumns stored
// them. An empty list returns before querying.
void readColumns(QList<RGzExportProfile> &profiles)
{
    if (profiles.isEmpty())
        return;
    // Maps a profile's Id to its position in the list.
    QHash<int, int> index;
    for (int i = 0; i < profiles.size(); ++i)
        index.insert(profiles.at(i).Id, i);
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select ProfileId, Caption, SourceKind, Source, FixedText, Width from gz_exportcolumns "
                       "order by ProfileId, ColIndex, Id"),
        {});
    while (q.next()) {
        const auto k = index.constFind(q.value(0).toInt());
        if (k == index.constEnd())
            continue;
        RGzExportColumn c;
        c.Caption = q.value(1).toString();
        c.Kind = sourceOf(q.value(2).toInt());
        c.Source = q.value(3).toString();
        c.FixedText = q.value(4).toString();
        c.Width = q.value(5).toInt();
        profiles[*k].Columns << c;
    }
}

// The condition is spliced in as text; the callers pass only an empty string or "where Id=:Id",
// with the values bound through params.
QList<RGzExportProfile> readProfiles(const QString &condition, const TDBParameters &params)
{
    QList<RGzExportProfile> out;
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select Id, ProfileName, FileFormat, Encoding, Separator, HeaderLine, TotalLine, Note "
                       "from gz_exportprofiles %1 order by ProfileName, Id")
            .arg(condition),
        params);
    while (q.next()) {
        RGzExportProfile p;
        p.Id = q.value(0).toInt();
        p.ProfileName = q.value(1).toString();
        p.Format = formatOf(q.value(2).toInt());
        // Stored 1 is GBK; any other value reads as UTF-8.
        p.Encoding = q.value(3).toInt() == 1 ? TGzExportEncoding::Gbk : TGzExportEncoding::Utf8;
        p.Separator = q.value(4).toString();
        p.HeaderLine = q.value(5).toBool();
        p.TotalLine = q.value(6).toBool();
        p.Note = q.value(7).toString();
        out << p;
    }
    // The query is finished before readColumns runs its own query.
    q.finish();
    readColumns(out);
    return out;
}

// Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane counts as
// two.
void checkText(const QString &what, const QString &value, int size)
{
    if (value.contains(QChar(0)))
        throw EError(QStringLiteral("%1中含有无效的字符(NUL),请重新输入.").arg(what));
    if (value.size() > size)
        throw EError(QStringLiteral("%1不能超过 %2 个字符").arg(what).arg(size));
}

// Changes the profile it checks: names and captions are trimmed, and fields the format or column
// kind does not use are cleared. It throws at the first problem, before anything is written.
void check(RGzExportProfile &p)
{
    p.ProfileName = p.ProfileName.trimmed();
    if (p.ProfileName.isEmpty())
        throw EError(QStringLiteral("方案名称必须填写"));
    checkText(QStringLiteral("方案名称"), p.ProfileName, 50);
    checkText(QStringLiteral("备注"), p.Note, 100);
    // For every format other than separated text the separator is cleared, so the size check below
    // only applies to separated text.
    if (p.Format != TGzExportFormat::SeparatedText)
        p.Separator.clear();
    else if (p.Separator.isEmpty())
        throw EError(QStringLiteral("分隔文本必须指定分隔符"));
    checkText(QStringLiteral("分隔符"), p.Separator, 10);
    if (p.Columns.isEmpty())
        throw EError(QStringLiteral("方案\"%1\"没有列").arg(p.ProfileName));
    for (int i = 0; i < p.Columns.size(); ++i) {
        RGzExportColumn &c = p.Columns[i];
        c.Caption = c.Caption.trimmed();
        const QString where = QStringLiteral("第 %1 列").arg(i + 1);
        if (c.Caption.isEmpty())
            throw EError(QStringLiteral("%1没有标题").arg(where));
        checkText(where + QStringLiteral("的标题"), c.Caption, 50);
        switch (c.Kind) {
        case TGzExportSource::Item:
            // Source is rewritten as the cleaned list: " 实发工资 | 实发工资|实发薪资" becomes "实发工资|实发薪资".
            c.Source = c.Labels().join(QLatin1Char('|'));
            c.FixedText.clear();
            if (c.Source.isEmpty())
                throw EError(QStringLiteral("列\"%1\"没有指定工资项目").arg(c.Caption));
            checkText(QStringLiteral("列\"%1\"的工资项目").arg(c.Caption), c.Source, 200);
            break;
        case TGzExportSource::Field:
            c.FixedText.clear();
            // The key is not trimmed and must equal a key of GzExportFields exactly.
            if (GzExportFields::CaptionOf(c.Source).isEmpty())
                throw EError(QStringLiteral("列\"%1\"的员工字段\"%2\"不存在").arg(c.Caption, c.Source));
            break;
        case TGzExportSource::Fixed:
            c.Source.clear();
            checkText(QStringLiteral("列\"%1\"的固定文本").arg(c.Caption), c.FixedText, 100);
            break;
        }
        // Fixed-width text needs a width from 1 to 1000. The other formats keep 0..1000 and reset
        // anything outside it to 0 (for example -5 or 1200 becomes 0).
        if (p.Format == TGzExportFormat::FixedText) {
            if (c.Width <= 0 || c.Width > 1000)
                throw EError(QStringLiteral("定长文本的列\"%1\"的宽度必须在 1 到 1000 字节之间").arg(c.Caption));
        } else if (c.Width < 0 || c.Width > 1000) {
            c.Width = 0;
        }
    }
}

void writeColumns(const RGzExportProfile &p)
{
    // All columns are deleted and inserted again, so their Ids change on every save while ColIndex
    // keeps their position. This runs inside Save's transaction.
    gDatabase->ExecSQL(QStringLiteral("delete from gz_exportcolumns where ProfileId=:ProfileId"),
                       {DBParam(QStringLiteral("ProfileId"), p.Id)});
    for (int i = 0; i < p.Columns.size(); ++i) {
        const RGzExportColumn &c = p.Columns.at(i);
        int id = 0;
        InsertWithNewKey(kColumns, QStringLiteral("Id"),
                         QStringLiteral("insert into gz_exportcolumns(Id, ProfileId, ColIndex, Caption, SourceKind, Source, "
                                        "FixedText, Width)values(:Id, :ProfileId, :ColIndex, :Caption, :SourceKind, :Source, "
                                        ":FixedText, :Width)"),
                         {DBParam(QStringLiteral("ProfileId"), p.Id), DBParam(QStringLiteral("ColIndex"), i),
                          DBParam(QStringLiteral("Caption"), c.Caption), DBParam(QStringLiteral("SourceKind"), int(c.Kind)),
                          DBParam(QStringLiteral("Source"), c.Source), DBParam(QStringLiteral("FixedText"), c.FixedText),
                          DBParam(QStringLiteral("Width"), c.Width)},
                         &id);
    }
}

// Builders of the shipped columns: captions, labels and texts are UTF-8 literals, field keys
// Latin-1.
RGzExportColumn item(const char *caption, const char *labels, int width = 0)
{
    return RGzExportColumn{QString::fromUtf8(caption), TGzExportSource::Item, QString::fromUtf8(labels), QString(), width};
}

RGzExportColumn field(const char *caption, const char *key, int width = 0)
{
    return RGzExportColumn{QString::fromUtf8(caption), TGzExportSource::Field, QString::fromLatin1(key), QString(), width};
}

RGzExportColumn fixed(const char *caption, const char *text = "", int width = 0)
{
    return RGzExportColumn{QString::fromUtf8(caption), TGzExportSource::Fixed, QString(), QString::fromUtf8(text), width};
}

} // namespace

// Parts are trimmed, and empty or repeated ones dropped with the first occurrence kept: "a| |b|a"
// gives a, b.
QStringList RGzExportColumn::Labels() const
{
    QStringList labels;
    for (const QString &l : Source.split(QLatin1Char('|'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty() && !labels.contains(t))
            labels << t;
    }
    return labels;
}

// Both separated and fixed-width text give "txt".
QString RGzExportProfile::Suffix() const
{
    switch (Format) {
    case TGzExportFormat::Xlsx: return QStringLiteral("xlsx");
    case TGzExportFormat::Csv: return QStringLiteral("csv");
    default: return QStringLiteral("txt");
    }
}

const QList<RGzExportField> &GzExportFields::All()
{
    // The code's caption is the one the company set.
    static const QList<RGzExportField> fields{
        {QStringLiteral("EmpCode"), QStringLiteral("工号")},
        {QStringLiteral("EmpName"), QStringLiteral("姓名")},
        {QStringLiteral("IdCode"), QStringLiteral("证件号码")},
        {QStringLiteral("BankId"), QStringLiteral("工资帐号")},
        {QStringLiteral("EmpDeptName"), QStringLiteral("部门")},
        {QStringLiteral("EmpDuty"), QStringLiteral("职务")},
        {QStringLiteral("YiBaoId"), QStringLiteral("医保帐号")},
        {QStringLiteral("YangBaoId"), QStringLiteral("养保帐号")},
        {QStringLiteral("MonthPayment"), QStringLiteral("实发")},
    };
    return fields;
}

// An unknown key gives an empty string, which check and the writer take to mean no such field.
// EmpCode takes the configured code caption when one is set.
QString GzExportFields::CaptionOf(const QString &key)
{
    for (const RGzExportField &f : All()) {
        if (f.Key == key)
            return f.Key == QLatin1String("EmpCode") && !gFieldCaptions.Code.isEmpty() ? gFieldCaptions.Code : f.Caption;
    }
    return {};
}

// Only MonthPayment is exported as an amount; every other field is exported as text.
bool GzExportFields::IsNumeric(const QString &key) { return key == QLatin1String("MonthPayment"); }

namespace GzExportProfiles {

QList<RGzExportProfile> LoadAll() { return readProfiles(QString(), {}); }

// Takes the first profile found with that Id.
bool Load(int id, RGzExportProfile &profile)
{
    const QList<RGzExportProfile> found = readProfiles(QStringLiteral("where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    if (found.isEmpty())
        return false;
    profile = found.first();
    return true;
}

bool Save(RGzExportProfile &profile)
{
    // Works on a copy, so the caller's profile, including the trimming done by check, changes only
    // when the save succeeds.
    RGzExportProfile p = profile;
    check(p);
    const bool isNew = p.Id <= 0;
    struct Gone {};
    try {
        InTransaction([&] {
            LockKeys(kProfiles);
            QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Id from gz_exportprofiles where ProfileName=:ProfileName"),
                                              {DBParam(QStringLiteral("ProfileName"), p.ProfileName)});
            // Only a row with another Id counts, so an update that keeps its own name is not
            // refused.
            const bool taken = q.next() && q.value(0).toInt() != p.Id;
            q.finish();
            if (taken)
                throw EError(QStringLiteral("导出方案\"%1\"已经存在").arg(p.ProfileName));
            TDBParameters params{DBParam(QStringLiteral("ProfileName"), p.ProfileName),
                                 DBParam(QStringLiteral("FileFormat"), int(p.Format)),
                                 DBParam(QStringLiteral("Encoding"), int(p.Encoding)),
                                 DBParam(QStringLiteral("Separator"), p.Separator),
                                 DBParam(QStringLiteral("HeaderLine"), p.HeaderLine),
                                 DBParam(QStringLiteral("TotalLine"), p.TotalLine),
                                 DBParam(QStringLiteral("Note"), p.Note)};
            int rows = 0;
            if (isNew) {
                // InsertWithNewKey writes the new key into p.Id, which reaches the caller only on
                // success.
                rows = InsertWithNewKey(kProfiles, QStringLiteral("Id"),
                                        QStringLiteral("insert into gz_exportprofiles(Id, ProfileName, FileFormat, Encoding, "
                                                       "Separator, HeaderLine, TotalLine, Note)values(:Id, :ProfileName, "
                                                       ":FileFormat, :Encoding, :Separator, :HeaderLine, :TotalLine, :Note)"),
                                        params, &p.Id);
            } else {
                params << DBParam(QStringLiteral("Id"), p.Id);
                rows = gDatabase->ExecSQL(QStringLiteral("update gz_exportprofiles set ProfileName=:ProfileName, "
                                                         "FileFormat=:FileFormat, Encoding=:Encoding, Separator=:Separator, "
                                                         "HeaderLine=:HeaderLine, TotalLine=:TotalLine, Note=:Note where Id=:Id"),
                                          params);
            }
            // An update of a profile deleted meanwhile writes 0 rows; the transaction is undone
            // and Save returns false.
            if (rows != 1)
                throw Gone{};
            writeColumns(p);
        });
    } catch (const Gone &) {
        return false;
    }
    profile = p;
    return true;
}

void Delete(int id)
{
    // Columns go before their profile. An unknown Id deletes nothing and raises no error.
    InTransaction([&] {
        gDatabase->ExecSQL(QStringLiteral("delete from gz_exportcolumns where ProfileId=:Id"), {DBParam(QStringLiteral("Id"), id)});
        gDatabase->ExecSQL(QStringLiteral("delete from gz_exportprofiles where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    });
}

QStringList ItemLabels()
{
    QStringList labels;
    // Labels are trimmed after the distinct, so "实发" and "实发 " in two account sets both come back
    // as "实发".
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select distinct FieldLabel from gz_accountfields order by FieldLabel"), {});
    while (q.next()) {
        const QString l = q.value(0).toString().trimmed();
        if (!l.isEmpty())
            labels << l;
    }
    return labels;
}

// Both profiles are Xlsx, and the writer sizes Xlsx columns from their contents, so the widths
// given to the bank columns only matter if the format is changed to fixed-width text.
QList<RGzExportProfile> ShippedProfiles()
{
    RGzExportProfile bank;
    bank.ProfileName = QStringLiteral("银行代发工资");
    bank.Format = TGzExportFormat::Xlsx;
    bank.HeaderLine = true;
    bank.Note = QStringLiteral("帐号、姓名、金额; 帐号写作文本");
    bank.Columns = {field("帐号", "BankId", 19), field("姓名", "EmpName", 20), item("金额", "实发工资|实发薪资", 14)};

    // The columns the tax office's withholding client imports for normal
    // wage income, in its order.  Those without an item here stay empty.
    RGzExportProfile tax;
    tax.ProfileName = QStringLiteral("正常工资薪金所得申报");
    tax.Format = TGzExportFormat::Xlsx;
    tax.HeaderLine = true;
    tax.Note = QStringLiteral("个税扣缴客户端导入: 正常工资薪金所得");
    tax.Columns = {
        field("工号", "EmpCode"),
        field("姓名", "EmpName"),
        fixed("证件类型", "居民身份证"),
        field("证件号码", "IdCode"),
        item("本期收入", "本期收入"),
        fixed("本期免税收入"),
        item("基本养老保险费", "养老保险|养老金"),
        item("基本医疗保险费", "医疗保险|医保金"),
        item("失业保险费", "失业保险|失业金"),
        item("住房公积金", "住房公积金|公积金"),
        fixed("累计子女教育"),
        fixed("累计继续教育"),
        fixed("累计住房贷款利息"),
        fixed("累计住房租金"),
        fixed("累计赡养老人"),
        fixed("累计3岁以下婴幼儿照护"),
        fixed("累计个人养老金"),
        fixed("企业(职业)年金"),
        fixed("商业健康保险"),
        fixed("税延养老保险"),
        fixed("其他"),
        fixed("准予扣除的捐赠额"),
        fixed("减免税额"),
        fixed("备注"),
    };
    return {bank, tax};
}

// The count and the stores run in one transaction under the key lock, and each Save's transaction
// runs inside it. Any existing profile means 0, even when the shipped ones were deleted or
// renamed. An EError from check propagates; a false Save is not counted.
int EnsureShipped()
{
    return InTransaction([] {
        LockKeys(kProfiles);
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select count(*) from gz_exportprofiles"), {});
        const bool any = q.next() && q.value(0).toInt() > 0;
        q.finish();
        if (any)
            return 0;
        int stored = 0;
        for (RGzExportProfile p : ShippedProfiles())
            stored += Save(p) ? 1 : 0;
        return stored;
    });
}

} // namespace GzExportProfiles
