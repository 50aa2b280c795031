/*
 * Counts employees by one attribute into a result set with one row per value: key, shown text,
 * head count and share. SetSourceSet snapshots the employee set's fields and current captions as
 * attributes, and CountBy must come after it; with no source it does nothing. CountBy reads only
 * the rows the source already holds, restoring its cursor afterwards. The age attribute is counted
 * through the age bands, and department groups whose names clash are relabelled with their path.
 */
#include "personnel/EmployeeCount.h"

#include "personnel/AgeBands.h"
#include "personnel/Employees.h"

#include "data/Database.h"

#include <QCollator>
#include <QSqlQuery>
#include <QLocale>
#include <algorithm>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// One group of CountBy: code is the grouping value, item the text taken from the first row with
// that value, count its head count.
struct Group {
    QString code, item;
    int count = 0;
};
} // namespace

// Example: count 5 of total 8 gives 62.50, shown as "62.50%". A total of zero gives "0.00%" and
// never divides.
QString RateText(int count, int total)
{
    const double rate = total > 0 ? double(count) * 100.0 / double(total) : 0.0;
    return QString::number(rate, 'f', 2) + QLatin1Char('%');
}

TEmployeeCount::TEmployeeCount()
{
    m_itmCde = AddFieldDef(TWideStringField, QStringLiteral("ItmCde"), 50, false, QString());
    m_itm = AddFieldDef(TWideStringField, QStringLiteral("Itm"), 50, true, S("项目"));
    m_cnt = AddFieldDef(TIntegerField, QStringLiteral("Cnt"), 0, true, S("人数"));
    m_rate = AddFieldDef(TWideStringField, QStringLiteral("Rate"), 50, true, S("比例"));
}

void TEmployeeCount::SetSourceSet(TEmployeeSet *set)
{
    m_source = set;
    m_attributes.clear();
    if (!set)
        return;
    // Caption and item come from the first field of each pair, while the grouping column is the
    // second name. The department is shown by name but grouped by DutyDeptCode, and the major is
    // grouped by Specialty. The code "Age" is what CountBy and IsAgeAttribute test for.
    const QList<QPair<TField *, QString>> fields = {
        {set->SexFld(), QStringLiteral("Sex")},
        {set->IsMryFld(), QStringLiteral("IsMry")},
        {set->DutyDeptNameFld(), QStringLiteral("DutyDeptCode")},
        {set->DutyNameFld(), QStringLiteral("DutyName")},
        {set->FolkFld(), QStringLiteral("Folk")},
        {set->DiplomaFld(), QStringLiteral("Diploma")},
        {set->DegreeFld(), QStringLiteral("Degree")},
        {set->PartyFld(), QStringLiteral("Party")},
        {set->JobTitleFld(), QStringLiteral("JobTitle")},
        {set->NativeFld(), QStringLiteral("Native")},
        {set->ComeFromFld(), QStringLiteral("ComeFrom")},
        {set->MajorFld(), QStringLiteral("Specialty")},
        {set->EmployTypeFld(), QStringLiteral("EmployType")},
        {set->AgeFld(), QStringLiteral("Age")}};
    for (const auto &[field, code] : fields)
        m_attributes << REmployeeAttribute{field->Caption(), field->FieldName(), code};
}

void TEmployeeCount::AttributeNames(QStringList &names) const
{
    names.clear();
    for (const REmployeeAttribute &a : m_attributes)
        if (!a.AlName.isEmpty())
            names << a.AlName;
}

namespace {
// Only runs when some item text occurs in two or more groups, and then renames only those groups.
// Sorting all departments by code length puts every ancestor before its descendants. The names of
// all codes that prefix the group's code are then joined from the top down. Example: "01" 一厂 and
// "0103" 生产科 give "一厂/生产科". Groups with an empty code (no department) keep their text.
void nameDepartmentsByPath(QList<Group> &groups)
{
    QHash<QString, int> names;
    for (const Group &g : groups)
        ++names[g.item];
    bool twice = false;
    for (int n : std::as_const(names))
        twice = twice || n > 1;
    if (!twice)
        return;
    QList<QPair<QString, QString>> departments;   // code, name
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Code, Name from department"), {});
    while (q.next())
        departments << qMakePair(q.value(0).toString(), q.value(1).toString());
    q.finish();
    std::sort(departments.begin(), departments.end(),
              [](const auto &a, const auto &b) { return a.first.size() < b.first.size(); });
    for (Group &g : groups) {
        if (names.value(g.item) < 2 || g.code.isEmpty())
            continue;
        QStringList path;
        for (const auto &[code, name] : std::as_const(departments))
            if (g.code.startsWith(code))
                path << name;
        if (!path.isEmpty())
            g.item = path.join(QLatin1Char('/'));
    }
}
} // namespace

bool TEmployeeCount::IsAgeAttribute(const QString &caption) const
{
    // The first attribute with that caption decides.
    for (const REmployeeAttribute &a : m_attributes)
        if (a.AlName == caption)
            return a.FldCode == QLatin1String("Age");
    return false;
}

void TEmployeeCount::CountBy(const QString &caption)
{
    if (!m_source || caption.isEmpty())
        return;
    const auto found = std::find_if(m_attributes.begin(), m_attributes.end(),
                                    [&caption](const REmployeeAttribute &a) { return a.AlName == caption; });
    if (found == m_attributes.end())
        return;
    const REmployeeAttribute attribute = *found;

    // Controls stay disabled while the result is rebuilt and refilled, and are enabled again after
    // the last append.
    TDataSet &result = m_dataSet;
    result.DisableControls();
    result.Close();
    result.CreateDataSet();
    m_itm->SetDisplayLabel(attribute.AlName);

    QList<Group> groups;
    TDataSet &source = *m_source->DataSet();
    // Every share is taken of the rows the source holds, including in the age case.
    const int total = source.Active() ? source.RecordCount() : 0;
    if (attribute.FldCode == QLatin1String("Age")) {
        TAgecountSet bands;
        bands.Load();
        bands.CountAges(*m_source);
        TDataSet &b = *bands.DataSet();
        for (b.First(); !b.Eof(); b.Next())
            groups << Group{QString(), bands.ItemNameField()->AsString(), bands.QtyField()->AsInteger()};
    } else if (source.Active()) {
        // The user's current employee row is restored once the walk is done.
        const TBookmark mark = source.GetBookmark();
        source.DisableControls();
        const TField *codeField = source.FieldByName(attribute.FldCode);
        const TField *itemField = source.FieldByName(attribute.FldName);
        QHash<QString, int> index;
        for (source.First(); !source.Eof(); source.Next()) {
            const QString code = codeField->AsString();
            // The index maps each code to its group's position, so each row costs one hash lookup.
            auto it = index.find(code);
            if (it == index.end()) {
                it = index.insert(code, int(groups.size()));
                groups << Group{code, itemField->AsString(), 0};
            }
            ++groups[*it].count;
        }
        source.GotoBookmark(mark);
        source.EnableControls();
        // Stable, by the grouping key; Chinese texts in the order a Chinese
        // reader expects (pinyin), department codes in tree order.
        QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        std::stable_sort(groups.begin(), groups.end(), [&collator](const Group &a, const Group &b) {
            return collator.compare(a.code, b.code) < 0;
        });
    }
    // Departments of the same name (a 生产科 in two plants) are told apart
    // by their path.
    if (attribute.FldCode == QLatin1String("DutyDeptCode"))
        nameDepartmentsByPath(groups);
    for (const Group &g : groups) {
        result.Append();
        m_itmCde->SetValue(g.code);
        m_itm->SetValue(g.item);
        m_cnt->SetValue(g.count);
        // An inactive source leaves the share empty rather than "0.00%".
        m_rate->SetValue(total > 0 ? RateText(g.count, total) : QString());
        result.Post();
    }
    result.First();
    result.EnableControls();
}
