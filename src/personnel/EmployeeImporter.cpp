/*
 * Imports employees from a spreadsheet into a staging employee set that opens empty. The caller
 * maps columns to the fields from GetFields and hands each cell to SetFieldValue while a staging
 * row is appended or edited. Cells are converted and checked there, and a bad cell throws EError
 * naming its 1-based row and column. SaveImported then stores every staging row as a new employee
 * inside one transaction, adds a single import entry to the change history and refreshes the
 * employee list. A failing row is reported and the save returns false.
 */
#include "personnel/EmployeeImporter.h"

#include "admin/ChangeHistory.h"

#include "data/AppPaths.h"
#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeRows.h"

#include <QDir>

#include <cmath>

using namespace EmpRows;

namespace {

// The preview row being filled (appended, so not yet counted) or edited.
QString rowText(const TDataSet *ds)
{
    // An appended row is not yet counted, hence RecordCount plus one. An edited row is RecNo plus
    // one, RecNo being 0-based as SetRecNo(row) below shows. Example: three posted rows and a
    // fourth being appended give "4".
    return QString::number(ds->State() == TDataSetState::Insert ? ds->RecordCount() + 1 : ds->RecNo() + 1);
}

// A date typed as text: the usual forms of the spreadsheets.
QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // Formats are tried in order, each first as a date-time and then as a plain date; the first
    // valid result wins. Text matching none returns an invalid date, which the caller refuses.
    for (const char *format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy-M-d H:m:s", "yyyy/M/d H:m:s"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt.date();
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QString numberText(double v)
{
    // Whole numbers below 1e18 are written as integers, so a phone number read as 13800000000.0
    // becomes "13800000000" and not an exponent form. Other values keep 15 significant digits.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e18)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

} // namespace

TEmployeeImporter::TEmployeeImporter(TEmployeeSet *list) : m_list(list)
{
    // A key no employee has: every field, no rows.
    m_staging.Where()->EmpIdFld()->SetValue(-1);
    m_staging.Search();
}

TEmployeeImporter::~TEmployeeImporter() = default;

QString TEmployeeImporter::TemplateFile() const
{
    return QDir(AppPaths::ProgramDir()).filePath(QStringLiteral("employee.xls"));
}

QList<TField *> TEmployeeImporter::GetFields()
{
    // The fields offered for import, in this order.
    static const char *const names[] = {
        "Name", "NickName", "ComeFrom", "Sex", "IsMry", "Folk", "Diploma", "Degree", "Party", "JobTitle", "Native",
        "BirthPlace", "IdCode", "Birthday", "Tel", "Hukou", "Address", "Code", "DutyDeptName", "DutyName",
        "Joindate", "TestDate", "BankId", "YangBaoId", "YiBaoId", "EmployType", "Milivice", "Stature", "Bloodtype",
        "Religion", "School", "GraduateDate", "Specialty", "OtherNote"};
    QList<TField *> out;
    for (const char *n : names)
        out << m_staging.FieldByName(QString::fromLatin1(n));
    return out;
}

void AssignImportCell(TField *field, const QVariant &value, const TDataSet *ds)
{
    // An empty cell (invalid, null or only blanks) clears the field before any check, so blank
    // cells are never refused.
    const bool empty = !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
    auto refuse = [&](const QString &what) {
        throw EError(QStringLiteral("第%1行 %2: %3 \"%4\".").arg(rowText(ds), field->DisplayLabel(), what, value.toString()));
    };
    if (empty) {
        field->Clear();
        return;
    }
    if (value.metaType().id() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw EError(QStringLiteral("第%1行 %2: 含有无效的字符(NUL),请修改后再导入.").arg(rowText(ds), field->DisplayLabel()));
    switch (field->Kind()) {
    case TFieldKind::DateTime: {
        QDate d;
        // Only date, date-time and text values can give a date; a plain number leaves d invalid
        // and is refused.
        const int type = value.metaType().id();
        if (type == QMetaType::QDate)
            d = value.toDate();
        else if (type == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (type == QMetaType::QString)
            d = parseDate(value.toString());
        // The year must lie in 1 to 9999, and the date is stored at midnight.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            refuse(QStringLiteral("不是有效的日期"));
        field->SetValue(QDateTime(d, QTime(0, 0)));
        return;
    }
    case TFieldKind::Integer:
    case TFieldKind::Float: {
        bool ok = false;
        const double v = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                     : value.toDouble(&ok);
        // Integer fields refuse magnitudes above 2147483647 and round to nearest, so 2.5 becomes
        // 3. Text is trimmed before parsing.
        if (!ok || !std::isfinite(v) || (field->Kind() == TFieldKind::Integer && std::fabs(v) > 2147483647.0))
            refuse(QStringLiteral("不是有效的数字"));
        if (field->Kind() == TFieldKind::Integer)
            field->SetValue(int(std::lround(v)));
        else
            field->SetValue(v);
        return;
    }
    default:
        break;
    }
    // Texts.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: field->SetValue(numberText(value.toDouble())); break;
    case QMetaType::QDate: field->SetValue(value.toDate().toString(QStringLiteral("yyyy-MM-dd"))); break;
    case QMetaType::QDateTime: field->SetValue(value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"))); break;
    case QMetaType::Bool: field->SetValue(value.toBool() ? QStringLiteral("是") : QStringLiteral("否")); break;
    default: field->SetValue(value.toString().trimmed()); break;
    }
}

void TEmployeeImporter::SetFieldValue(TField *field, const QVariant &value)
{
    const bool empty = !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
    if (field == m_staging.DutyDeptNameFld()) {
        // The departments are loaded on the first department cell and kept for every later one.
        if (!m_departments) {
            m_departments = std::make_unique<TDepartmentSet>();
            m_departments->Load();   // in code order
        }
        const QString name = value.toString().trimmed();
        TDataSet *depts = m_departments->DataSet();
        bool found = false;
        // The first department in code order with exactly that trimmed name wins, so of two
        // same-named departments the lower code is taken. An empty cell skips the search.
        for (int row = 0; !empty && row < depts->RecordCount(); ++row) {
            if (depts->Value(row, m_departments->NameFld()).toString() == name) {
                m_staging.DeptIdFld()->SetValue(depts->Value(row, m_departments->IdFld()));
                m_staging.DutyDeptCodeFld()->SetValue(depts->Value(row, m_departments->CodeFld()));
                m_staging.DutyDeptNameFld()->SetValue(name);
                found = true;
                break;
            }
        }
        // An unmatched or empty name clears the department key and code.
        if (!found) {
            m_staging.DeptIdFld()->Clear();
            m_staging.DutyDeptCodeFld()->Clear();
        }
        return;
    }
    AssignImportCell(field, value, m_staging.DataSet());
}

bool TEmployeeImporter::SaveImported()
{
    TDataSet *ds = m_staging.DataSet();
    // The row still being edited is posted so that it is saved too.
    m_staging.PostIfEditing();
    // The rows are walked without the grids following the cursor.
    ds->DisableControls();
    // Enable restores the controls on every exit from SaveImported, including the error returns.
    struct Enable {
        TDataSet *ds;
        ~Enable() { ds->EnableControls(); }
    } enable{ds};
    // row lives outside the try so the handlers can name the 1-based row that failed.
    int row = 0;
    try {
        InTransaction([&] {
            for (row = 0; row < ds->RecordCount(); ++row) {
                ds->SetRecNo(row);
                REmployee r = m_staging.AsEmployee();
                // A zero key makes StoreEmployee create a new employee for every staging row,
                // whatever key the row holds.
                r.Id = 0;
                // The columns the profile save does not write, recorded in
                // the new employee's history with the others.
                TEmployeeSet::StoreEmployee(r, [&](int id) {
                    // Each of the two updates is passed to needOne, which is given
                    // kNoValidFlagText.
                    needOne(gDatabase->ExecSQL(
                                QStringLiteral("update employee set Degree=:Degree, Milivice=:Milivice, Stature=:Stature, "
                                               "Bloodtype=:Bloodtype, Religion=:Religion, School=:School, "
                                               "GraduateDate=:GraduateDate, Specialty=:Specialty, OtherNote=:OtherNote "
                                               "where Id=:Id"),
                                {DBParam(QStringLiteral("Degree"), r.Degree), DBParam(QStringLiteral("Milivice"), r.Milivice),
                                 DBParam(QStringLiteral("Stature"), m_staging.StatureFld()->IsNull() ? QVariant() : QVariant(r.Stature)),
                                 DBParam(QStringLiteral("Bloodtype"), r.Bloodtype),
                                 DBParam(QStringLiteral("Religion"), r.Religion), DBParam(QStringLiteral("School"), r.School),
                                 DBParam(QStringLiteral("GraduateDate"), orNull(r.GraduateDate)),
                                 DBParam(QStringLiteral("Specialty"), r.Specialty),
                                 DBParam(QStringLiteral("OtherNote"), r.OtherNote), DBParam(QStringLiteral("Id"), id)}),
                            kNoValidFlagText);
                    needOne(gDatabase->ExecSQL(
                                QStringLiteral("update empjoin set ComeFrom=:ComeFrom, EmployType=:EmployType, BankId=:BankId, "
                                               "YangBaoId=:YangBaoId, YiBaoId=:YiBaoId where EmpId=:EmpId"),
                                {DBParam(QStringLiteral("ComeFrom"), r.ComeFrom),
                                 DBParam(QStringLiteral("EmployType"), r.EmployType),
                                 DBParam(QStringLiteral("BankId"), r.BankId), DBParam(QStringLiteral("YangBaoId"), r.YangBaoId),
                                 DBParam(QStringLiteral("YiBaoId"), r.YiBaoId), DBParam(QStringLiteral("EmpId"), id)}),
                            kNoValidFlagText);
                });
            }
            // One history entry covers the whole import with its row count.
            ChangeHistory::Record({ChangeHistory::kImport, QStringLiteral("employee"), QString(), 0, QString(), QString(),
                                   QStringLiteral("%1 条记录").arg(ds->RecordCount()), QString()});
        });
    } catch (const EDuplicateCode &e) {
        ShowInfo(QStringLiteral("第%1行: 编号%2重复, 没有导入任何数据.").arg(row + 1).arg(e.code()));
        return false;
    } catch (const EError &e) {
        ShowInfo(QStringLiteral("第%1行保存失败, 没有导入任何数据:\r\n%2").arg(row + 1).arg(e.text()));
        return false;
    }
    // The cursor returns to the first row, and the list is searched again so that the new
    // employees show.
    ds->First();
    if (m_list)
        m_list->Search();
    return true;
}
