/*
 * TDepartmentSet keeps the whole department tree in memory, using codes of two characters per
 * level. Load reads the table, sorts by code and rebuilds the cached rows with each parent's
 * position and full path. AddDepartment, UpdateDepartment and DeleteDepartment write the table
 * inside a transaction or a tracked change, leave change-history entries, and then call Load so
 * the cache follows the table. gDepartments is the shared instance.
 */
#include "personnel/Departments.h"

#include "admin/ChangeHistory.h"
#include "data/DataClass.h"
#include "data/Errors.h"

#include <algorithm>
#include <vector>

TDepartmentSet gDepartments;

namespace {

// Only '0' to '9', because the two characters are later read by toInt as a decimal number.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Codes are compared character by character, the same on every engine.
bool codeLess(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

// A code that can name a subtree: not empty, whole levels, no LIKE wildcards.
bool isSubtreeCode(const QString &code)
{
    // An odd length is not a whole number of levels, and '%' or '_' would widen the LIKE pattern
    // built from the code: "01" passes, "010" and "0%" fail.
    return !code.isEmpty() && code.size() % 2 == 0 && !code.contains(QLatin1Char('%'))
        && !code.contains(QLatin1Char('_'));
}

} // namespace

TDepartmentSet::TDepartmentSet()
{
    m_id = AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_code = AddFieldDef(TWideStringField, QStringLiteral("Code"), 50, true, QStringLiteral("编码"));
    m_name = AddFieldDef(TWideStringField, QStringLiteral("Name"), 30, true, QStringLiteral("类别名称"));
    m_manager = AddFieldDef(TWideStringField, QStringLiteral("Manager"), 30, true, QStringLiteral("联系人"));
    m_tel = AddFieldDef(TWideStringField, QStringLiteral("Tel"), 30, true, QStringLiteral("电话"));
    m_fax = AddFieldDef(TWideStringField, QStringLiteral("Fax"), 30, true, QStringLiteral("传真"));
    m_address = AddFieldDef(TWideStringField, QStringLiteral("Address"), 50, true, QStringLiteral("地址"));
    m_note = AddFieldDef(TWideStringField, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    // The position of the parent row in the sorted cache, counted from 1. 0 means the top level.
    m_fatherIdx = AddFieldDef(TIntegerField, QStringLiteral("FatherIdx"), 0, true, QStringLiteral("父节点位置"));
    m_path = AddFieldDef(TMemoField, QStringLiteral("Path"), 0, true, QStringLiteral("类别全称"));
    CreateDataSet();
}

// "0102" gives "01". A code of two characters or fewer gives the empty string, meaning the top
// level.
QString TDepartmentSet::ParentCodeOf(const QString &code) { return code.size() > 2 ? code.left(code.size() - 2) : QString(); }

void TDepartmentSet::Load()
{
    struct Row {
        QString texts[7];   // Code, Name, Manager, Tel, Fax, Address, Note
        int id = 0;
    };
    std::vector<Row> rows;
    // The column order matters: indices 0 to 6 below read the texts and 7 reads the Id.
    gScratch->Open(QStringLiteral("select Code, Name, Manager, Tel, Fax, Address, [Note], Id from department"));
    const QList<TField *> &cols = gScratch->DataSet()->Fields();
    for (gScratch->First(); !gScratch->Eof(); gScratch->Next()) {
        Row r;
        for (int i = 0; i < 7; ++i)
            r.texts[i] = cols.at(i)->AsString();
        r.id = cols.at(7)->AsInteger();
        rows.push_back(std::move(r));
    }
    gScratch->Close();
    // Sorting by code puts each parent before its children and makes the positions below match the
    // order rows are appended in.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return codeLess(a.texts[0], b.texts[0]); });

    QHash<QString, int> positions;
    m_namesByCode.clear();
    for (int i = 0; i < int(rows.size()); ++i) {
        // Positions start at 1, so the first row is 1 and 0 stays free for "no parent".
        positions.insert(rows[size_t(i)].texts[0], i + 1);
        m_namesByCode.insert(rows[size_t(i)].texts[0], rows[size_t(i)].texts[1]);
    }

    m_dataSet.DisableControls();
    try {
        m_dataSet.Close();
        m_dataSet.CreateDataSet();
        TField *textFields[7] = {m_code, m_name, m_manager, m_tel, m_fax, m_address, m_note};
        for (const Row &r : rows) {
            m_dataSet.Append();
            for (int i = 0; i < 7; ++i)
                textFields[i]->SetAsString(r.texts[i]);
            // A parent that is missing puts the department at the top level.
            const QString parent = ParentCodeOf(r.texts[0]);
            m_fatherIdx->SetAsInteger(parent.isEmpty() ? 0 : positions.value(parent, 0));
            m_id->SetAsInteger(r.id);
            // FullName reads m_namesByCode, which is why the names were all collected before this
            // loop.
            m_path->SetAsString(FullName(r.texts[0]));
            m_dataSet.Post();
        }
        if (!m_dataSet.IsEmpty())
            m_dataSet.First();
    } catch (...) {
        // Controls are re-enabled before the error passes on, since the line after the try is
        // skipped.
        m_dataSet.EnableControls();
        throw;
    }
    m_dataSet.EnableControls();
}

QString TDepartmentSet::FullName(const QString &code) const
{
    const int levels = int(code.size() / 2);
    QString path;
    // Ancestor names are joined without a separator: with "01" named A and "0102" named B, "0102"
    // gives "AB". An odd length drops its last character from the level count.
    for (int k = 1; k < levels; ++k)
        path += m_namesByCode.value(code.left(2 * k));
    return path + m_namesByCode.value(code);
}

RDepartment TDepartmentSet::AsData() const
{
    RDepartment r;
    r.Id = m_id->AsInteger();
    r.Code = m_code->AsString();
    r.Name = m_name->AsString();
    r.Manager = m_manager->AsString();
    r.Tel = m_tel->AsString();
    r.Fax = m_fax->AsString();
    r.Address = m_address->AsString();
    r.Note = m_note->AsString();
    r.FatherIdx = m_fatherIdx->AsInteger();
    r.Path = m_path->AsString();
    r.ParentCode = r.Code.left(qMax<qsizetype>(0, r.Code.size() - 2));
    return r;
}

QString TDepartmentSet::NextChildSuffix(const QString &highestChildCode)
{
    // Only the last two characters count: "0107" gives "07", then "08".
    const QString last = highestChildCode.right(2);
    if (last.size() != 2 || !isAsciiDigit(last.at(0)) || !isAsciiDigit(last.at(1)))
        throw EError(QStringLiteral("部门编码 %1 的末两位不是数字,无法生成新的部门编码.").arg(highestChildCode));
    const int next = last.toInt() + 1;
    // A level holds at most 100 children; the message depends on whether the level is the top one.
    if (next > 99) {
        const QString parent = ParentCodeOf(highestChildCode);
        throw EError(parent.isEmpty() ? QStringLiteral("顶层最多只能有100个部门(编码00到99),不能再增加.")
                                      : QStringLiteral("部门 %1 下最多只能有100个下级部门(编码00到99),不能再增加.").arg(parent));
    }
    // Zero-padded to two digits: 8 becomes "08".
    return QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

bool TDepartmentSet::AddDepartment(RDepartment &r)
{
    const QString parent = r.ParentCode;
    // An odd-length parent cannot be a whole level, so it is refused before the transaction.
    if (parent.size() % 2 != 0)
        throw EError(QStringLiteral("上级部门的编码 %1 无效.").arg(parent));
    QString code;
    int id = 0;
    const int rows = InTransaction([&] {
        // The code and the key both follow from the rows already there: no
        // other workstation adds a department until this one is stored.
        LockKeys(QStringLiteral("department"));
        TRecordSet rs;
        if (!parent.isEmpty()
            && rs.Open(QStringLiteral("select Code from department where Code=:Code"), {DBParam(QStringLiteral("Code"), parent)}) == 0)
            throw EError(QStringLiteral("上级部门 %1 不存在.").arg(parent));
        // "__" matches exactly two more characters. The loop still checks the length and prefix
        // and picks the highest with codeLess instead of trusting the query's order.
        rs.Open(QStringLiteral("select Code from department where Code like :Father order by Code desc"),
                {DBParam(QStringLiteral("Father"), QString(parent + QStringLiteral("__")))});
        QString highest;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            const QString child = rs.FieldByName(QStringLiteral("Code"))->AsString();
            if (child.size() == parent.size() + 2 && child.startsWith(parent) && codeLess(highest, child))
                highest = child;
        }
        // The first child gets "00". Under "01", with "0100" and "0103" present, the new code is
        // "0104".
        code = parent + (highest.isEmpty() ? QStringLiteral("00") : NextChildSuffix(highest));
        id = NextKey(QStringLiteral("department"));
        // Created with key 0, because the key is only set after the insert succeeds.
        ChangeHistory::TRowChange history(QStringLiteral("department"), QStringLiteral("Id"), 0);
        history.SetCaptions(historyCaptions());
        int inserted = 0;
        try {
            inserted = gDatabase->ExecSQL(
                QStringLiteral("insert into department(Code,Name,Manager,Tel,Fax,Address,[Note], Id)"
                               "values(:Code,:Name,:Manager,:Tel,:Fax,:Address,:Note,:Id)"),
                {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Name"), r.Name),
                 DBParam(QStringLiteral("Manager"), r.Manager), DBParam(QStringLiteral("Tel"), r.Tel),
                 DBParam(QStringLiteral("Fax"), r.Fax), DBParam(QStringLiteral("Address"), r.Address),
                 DBParam(QStringLiteral("Note"), r.Note), DBParam(QStringLiteral("Id"), id)});
        } catch (const EDbError &e) {
            // Only a duplicate code becomes the "save again" message; any other database error
            // passes on unchanged.
            if (!e.isUniqueViolation())
                throw;
            throw EError(QStringLiteral("部门编码 %1 已经被其他用户使用,请重新保存.").arg(code));
        }
        history.SetKey(id);
        history.Record();
        return inserted;
    });
    // The caller's record gets its code and key only when exactly one row was inserted.
    if (rows == 1) {
        r.Code = code;
        r.Id = id;
    }
    Load();
    return rows == 1;
}

QHash<QString, QString> TDepartmentSet::historyCaptions() const
{
    QHash<QString, QString> captions;
    for (const TField *f : m_dataSet.Fields())
        captions.insert(f->FieldName().toLower(), f->DisplayLabel());
    return captions;
}

bool TDepartmentSet::UpdateDepartment(const RDepartment &r)
{
    const QVariant id = gDatabase->Scalar(QStringLiteral("select Id from department where Code=:Code"),
                                          {DBParam(QStringLiteral("Code"), r.Code)});
    // No row with this code gives key 0 for the change history.
    ChangeHistory::RRowRef row{QStringLiteral("department"), QStringLiteral("Id"), id.isValid() ? id : QVariant(0)};
    row.Captions = historyCaptions();
    const int rows = ChangeHistory::Tracked({row}, [&] {
        // Only the descriptive columns change. Code, FatherIdx and Path are not written, since the
        // last two are rebuilt by Load.
        return gDatabase->ExecSQL(
            QStringLiteral("update department set Name=:Name, Manager=:Manager, Tel=:Tel, Fax=:Fax, Address=:Address, "
                           "[Note]=:Note where Code=:Code"),
            {DBParam(QStringLiteral("Name"), r.Name), DBParam(QStringLiteral("Manager"), r.Manager),
             DBParam(QStringLiteral("Tel"), r.Tel), DBParam(QStringLiteral("Fax"), r.Fax),
             DBParam(QStringLiteral("Address"), r.Address), DBParam(QStringLiteral("Note"), r.Note),
             DBParam(QStringLiteral("Code"), r.Code)});
    });
    Load();
    return rows == 1;
}

void TDepartmentSet::checkNotReferenced(const QString &pattern, const QString &code)
{
    // Every department whose code matches the :Code pattern, that is the whole subtree.
    const QString subtree = QStringLiteral("(select Id from department where Code like :Code)");
    const struct {
        QString what;
        QString sql;
    } checks[] = {
        {QStringLiteral("职员档案"),
         QStringLiteral("select count(*) from empjoin where DutyDeptId in %1 or JoinDeptId in %1").arg(subtree)},
        {QStringLiteral("工资表"), QStringLiteral("select count(*) from gz_month where DeptId in %1").arg(subtree)},
        {QStringLiteral("工资表"), QStringLiteral("select count(*) from gz_monthemp where EmpDeptId in %1").arg(subtree)},
        {QStringLiteral("工资表权限"),
         QStringLiteral("select count(*) from gz_operatordepts where DeptId in %1").arg(subtree)},
        {QStringLiteral("福利费发放单"), QStringLiteral("select count(*) from benepay where DeptId in %1").arg(subtree)},
        {QStringLiteral("福利费发放单"), QStringLiteral("select count(*) from benepaydl where DeptId in %1").arg(subtree)},
        {QStringLiteral("物品领用记录"), QStringLiteral("select count(*) from tooluse where DeptId in %1").arg(subtree)},
    };
    QStringList reasons;
    TRecordSet rs;
    for (const auto &check : checks) {
        // A label already found skips the remaining checks with that label, so the second 工资表
        // query runs only when the first found nothing.
        if (reasons.contains(check.what))
            continue;
        rs.Open(check.sql, {DBParam(QStringLiteral("Code"), pattern)});
        if (rs.DataSet()->Fields().first()->AsInteger() > 0)
            reasons << check.what;
    }
    if (!reasons.isEmpty())
        throw EError(QStringLiteral("部门 %1 或其下级部门仍被%2使用,不能删除.").arg(code, reasons.join(QStringLiteral("、"))));
}

bool TDepartmentSet::DeleteDepartment(const QString &code)
{
    if (!isSubtreeCode(code))
        throw EError(QStringLiteral("部门编码 \"%1\" 无效,没有删除任何部门.").arg(code));
    // "01%" matches "01" itself and every descendant, such as "0100" or "010203".
    const QString pattern = code + QLatin1Char('%');
    const int rows = InTransaction([&] {
        // Runs inside the transaction, before anything is deleted.
        checkNotReferenced(pattern, code);
        // Each department of the subtree leaves its rows, as any record
        // deleted.
        std::vector<ChangeHistory::TRowChange> history;
        {
            // The history entries are created while the rows still exist and are recorded only
            // after the delete. finish releases the query before ExecSQL runs.
            QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Id from department where Code like :Code order by Code"),
                                              {DBParam(QStringLiteral("Code"), pattern)});
            QList<int> ids;
            while (q.next())
                ids << q.value(0).toInt();
            q.finish();
            const QHash<QString, QString> captions = historyCaptions();
            for (int id : std::as_const(ids)) {
                history.emplace_back(QStringLiteral("department"), QStringLiteral("Id"), id);
                history.back().SetCaptions(captions);
            }
        }
        const int deleted = gDatabase->ExecSQL(QStringLiteral("delete from department where Code like :Code"),
                                               {DBParam(QStringLiteral("Code"), pattern)});
        for (ChangeHistory::TRowChange &change : history)
            change.Record();
        return deleted;
    });
    Load();
    // True when at least one department of the subtree was removed.
    return rows > 0;
}
