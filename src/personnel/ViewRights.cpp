/*
 * Reads, writes and applies the department view rights that each operator row keeps as XRights
 * text. ParseXRights and XRightsText convert between that text and ROperatorRight. ReadViewRights
 * and WriteViewRights move the text to and from the operator table. LoadViewRights puts the
 * logged-in operator's record into gViewRights, and ViewRestriction turns that global into the
 * condition of the employee query. Employee searches are therefore restricted only after
 * LoadViewRights has run.
 */
#include "personnel/ViewRights.h"

#include "admin/ChangeHistory.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "personnel/Departments.h"

#include <QRegularExpression>

ROperatorRight gViewRights;

namespace {

const QString kEmpAll = QStringLiteral("EmpViewAllDept");
const QString kEmpDept = QStringLiteral("EmpViewDept");
const QString kGzAll = QStringLiteral("GzViewAllDept");
const QString kGzDept = QStringLiteral("GzViewDept");

// The stored form of a flag; ParseFlag reads "-1" back as true and "0" as false.
QString flagText(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

} // namespace

bool TOperatorRightSet::ParseFlag(const QString &value, bool *ok)
{
    const QString v = value.trimmed();
    *ok = true;
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other value must be a number: "-1" gives true and "0" gives false. An empty or
    // non-numeric value sets ok to false and returns false.
    const double number = v.toDouble(ok);
    return *ok && number != 0;
}

QString TOperatorRightSet::XRightsText(const ROperatorRight &r)
{
    QStringList lines;
    lines << kEmpAll + QLatin1Char('=') + flagText(r.EmpViewAllDept);
    // The suffix is the position in the list, counted from 0 in each list. Codes "01" and "02"
    // become EmpViewDept0=01 and EmpViewDept1=02.
    for (int i = 0; i < r.EmpViewDepts.size(); ++i)
        lines << QStringLiteral("%1%2=%3").arg(kEmpDept).arg(i).arg(r.EmpViewDepts.at(i).Code);
    lines << kGzAll + QLatin1Char('=') + flagText(r.GzViewAllDept);
    for (int i = 0; i < r.GzViewDepts.size(); ++i)
        lines << QStringLiteral("%1%2=%3").arg(kGzDept).arg(i).arg(r.GzViewDepts.at(i).Code);
    return lines.join(QStringLiteral("\r\n"));
}

void TOperatorRightSet::ParseXRights(const QString &text, ROperatorRight &r, const TDepartmentSet *departments)
{
    // Everything read before is cleared, so r holds only what this text states.
    r.EmpViewAllDept = false;
    r.GzViewAllDept = false;
    r.EmpViewDepts.clear();
    r.GzViewDepts.clear();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Accepts CR LF, a lone CR or a lone LF, and skips blank lines.
    for (const QString &line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        // A line without '=' gets an empty value: a flag line then throws, and a department line
        // is skipped.
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        auto flag = [&] {
            bool ok = false;
            const bool on = ParseFlag(value, &ok);
            if (!ok)
                throw EError(QStringLiteral("高级权限设置 \"%1\" 的值不是有效的逻辑值.").arg(line));
            return on;
        };
        auto entry = [&] { return RShortDept{value, departments ? departments->NameOf(value) : QString()}; };
        // The flag names are tested first: "EmpViewAllDept" is no list entry.
        if (name.contains(kEmpAll)) {
            r.EmpViewAllDept = flag();
        } else if (name.contains(kEmpDept)) {
            // The digits after the name are not read, so entries are listed in the order of their
            // lines. Any name that contains the word counts.
            if (!value.isEmpty())
                r.EmpViewDepts << entry();
        } else if (name.contains(kGzAll)) {
            r.GzViewAllDept = flag();
        } else if (name.contains(kGzDept)) {
            if (!value.isEmpty())
                r.GzViewDepts << entry();
        }
    }
}

QList<ROperatorRight> TOperatorRightSet::ReadViewRights(const QString &loginId)
{
    TDepartmentSet departments;
    // The departments are loaded once here and used to name every entry read below.
    departments.Load();
    TRecordSet rs;
    // An empty login id reads every operator, ordered by LoginId. Otherwise only the matching row
    // is read, with the id bound as a parameter.
    if (loginId.isEmpty()) {
        rs.Open(QStringLiteral("select XRights, LoginId from [operator] order by LoginId"));
    } else {
        rs.Open(QStringLiteral("select XRights, LoginId from [operator] where LoginId=:LoginId"),
                {DBParam(QStringLiteral("LoginId"), loginId)});
    }
    QList<ROperatorRight> result;
    result.reserve(rs.RecordCount());
    const TField *xrights = rs.FieldByName(QStringLiteral("XRights"));
    const TField *login = rs.FieldByName(QStringLiteral("LoginId"));
    for (rs.First(); !rs.Eof(); rs.Next()) {
        ROperatorRight r;
        r.LoginId = login->AsString();
        ParseXRights(xrights->AsString(), r, &departments);
        result << r;
    }
    return result;
}

bool TOperatorRightSet::WriteViewRights(const QList<ROperatorRight> &rights)
{
    if (rights.isEmpty())
        return false;
    // A row that is missing undoes the whole write.
    struct Missing {};
    try {
        InTransaction([&] {
            for (const ROperatorRight &r : rights) {
                // The old text is read before the update so that the history entry can show both
                // values.
                const QVariant before = gDatabase->Scalar(QStringLiteral("select XRights from [operator] where LoginId=:LoginId"),
                                                          {DBParam(QStringLiteral("LoginId"), r.LoginId)});
                const int rows = gDatabase->ExecSQL(
                    QStringLiteral("update [operator] set XRights=:XRights where LoginId=:LoginId"),
                    {DBParam(QStringLiteral("XRights"), XRightsText(r)), DBParam(QStringLiteral("LoginId"), r.LoginId)});
                // A count of zero means no operator has that LoginId. Missing leaves InTransaction
                // and becomes false here; any other exception passes on to the caller.
                if (rows != 1)
                    throw Missing{};
                ChangeHistory::RecordFields(ChangeHistory::kEdit, QStringLiteral("operator"), r.LoginId, 0,
                                            {{QStringLiteral("查看权限"), before}},
                                            {{QStringLiteral("查看权限"), XRightsText(r)}});
            }
        });
    } catch (const Missing &) {
        return false;
    }
    return true;
}

TViewRestriction TOperatorRightSet::ViewRestriction()
{
    TViewRestriction v;
    // The all-departments flag or an empty list means no restriction: empty text and no
    // parameters.
    if (gViewRights.EmpViewAllDept || gViewRights.EmpViewDepts.isEmpty())
        return v;
    QStringList conditions;
    for (int i = 0; i < gViewRights.EmpViewDepts.size(); ++i) {
        const QString name = QStringLiteral("ViewDept%1").arg(i);
        // Each code is matched as a prefix. Codes "01" and "03" give " and (a.Code like :ViewDept0
        // or a.Code like :ViewDept1)" bound to "01%" and "03%", so any department code starting
        // with 01 or 03 qualifies.
        conditions << QStringLiteral("a.Code like :%1").arg(name);
        v.Params << DBParam(name, QString(gViewRights.EmpViewDepts.at(i).Code + QLatin1Char('%')));
    }
    v.Text = QStringLiteral(" and (") + conditions.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return v;
}

void LoadViewRights(const QString &loginId)
{
    // Resetting first means an empty login, or an operator without a row, keeps no restriction
    // from an earlier login.
    gViewRights = ROperatorRight();
    if (loginId.isEmpty())
        return;
    const QList<ROperatorRight> read = TOperatorRightSet::ReadViewRights(loginId);
    if (!read.isEmpty())
        gViewRights = read.first();
}
