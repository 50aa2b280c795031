/*
 * Holds one account set's salary sheet as a record set. It has fixed employee and month columns, a
 * stored column f<Id> per item, a shown calculated column f<Id>c for each item with a formula, and
 * the net pay. OpenRows reads a sheet's rows, remembers the typed cells for a later merge and
 * works every formula out through CalculateAll, using the compiled formula when the row allows it
 * and text substitution otherwise. A cell typed through SetValue recalculates only the items it
 * reaches, found by comparing the row's inputs with those rememberInputs kept. SaveValues merges
 * with what other workstations stored since the rows were read, repeats under the table's lock
 * until the stored cells hold still, then writeChanged writes only the differing cells in
 * committed chunks.
 */
#include "payroll/GzAccountable.h"

#include "admin/ChangeHistoryBatch.h"
#include "admin/KeyValues.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "payroll/GzAccountFields.h"
#include "payroll/GzFormulaEval.h"
#include "payroll/GzFormulaText.h"
#include "payroll/GzRounding.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Field kind of an item type: 1 text, 2 integer, any other value float, as
// TgzAccountfieldsSet::ColumnType maps the columns.
TFieldKind kindOf(int fieldType)
{
    switch (fieldType) {
    case 1: return TWideStringField;
    case 2: return TIntegerField;
    default: return TFloatField;
    }
}

// One key per item and row: item 3, row 5 gives (3 << 32) | 5. The quint32 cast keeps a row's sign
// bits out of the item's half.
qint64 cellKey(int item, int row) { return (qint64(item) << 32) | quint32(row); }

} // namespace

TgzAccountableSet::TgzAccountableSet(const RgzAccount &account) : m_account(account)
{
    // The table name is put into this class's SQL as text, so it passes GzCheckTableName first.
    GzCheckTableName(account.Acountable);
    // Each column added through this lambda is recorded in m_fixed by its lower-case name. BankId,
    // YiBaoId, YangBaoId, the stored item columns and MonthPayment are added without it.
    auto fixed = [this](TFieldKind kind, const char *name, int size, bool visible, const QString &caption) {
        TField *f = AddField(kind, QString::fromLatin1(name), size, visible, caption);
        m_fixed.insert(f->FieldName().toLower());
        return f;
    };
    m_id = fixed(TIntegerField, "Id", 0, true, QString());
    m_yearX = fixed(TIntegerField, "YearX", 0, true, QStringLiteral("年"));
    m_monthX = fixed(TIntegerField, "MonthX", 0, true, QStringLiteral("月"));
    m_monthempId = fixed(TIntegerField, "MonthempId", 0, false, QString());
    m_empId = fixed(TIntegerField, "EmpId", 0, false, QString());
    m_empName = fixed(TWideStringField, "EmpName", 50, true, QStringLiteral("姓名"));
    fixed(TWideStringField, "EmpCode", 50, true, gFieldCaptions.Code);
    fixed(TIntegerField, "EmpDeptId", 0, false, QString());
    fixed(TWideStringField, "EmpDeptName", 50, true, QStringLiteral("部门"));
    m_duty = fixed(TWideStringField, "EmpDuty", 50, true, gFieldCaptions.Duty);
    m_employType = fixed(TWideStringField, "EmployType", 50, true, gFieldCaptions.EmployType);
    m_joindate = fixed(TDateTimeField, "Joindate", 0, true, QStringLiteral("入职日期"));
    m_ageOfWork = fixed(TIntegerField, "AgeOfWork", 0, true, QStringLiteral("工龄"));
    fixed(TWideStringField, "Gangchi", 50, true, QStringLiteral("岗次"));
    fixed(TFloatField, "GangchiBZ", 0, true, QStringLiteral("岗次标准"));
    fixed(TWideStringField, "Jineng", 50, true, QStringLiteral("技能"));
    fixed(TFloatField, "JinengBZ", 0, true, QStringLiteral("技能标准"));
    m_jijian = fixed(TFloatField, "Jijian", 0, true, QStringLiteral("计件工资"));
    AddField(TWideStringField, QStringLiteral("BankId"), 50, true, QStringLiteral("工资帐号"));
    AddField(TWideStringField, QStringLiteral("YiBaoId"), 50, true, QStringLiteral("医保帐号"));
    AddField(TWideStringField, QStringLiteral("YangBaoId"), 50, true, QStringLiteral("养保帐号"));

    // The items come in calculation order, so an item's index in m_items is its slot position in
    // the formulas.
    TgzAccountfieldsSet fields;
    fields.OpenByAccount(account.Id);
    for (fields.First(); !fields.Eof(); fields.Next()) {
        const RgzAccountfield r = fields.GetRecord();
        Item item;
        item.id = r.Id;
        item.label = r.FieldLabel;
        item.type = r.FieldType;
        item.decimals = r.Xiaoshu;
        item.formula = r.FieldFormula;
        item.isTotal = r.IsTotal;
        item.onPayslip = r.OnPayslip;
        // Text items are 50 characters wide; numbers take size 0.
        const int size = r.FieldType == 1 ? 50 : 0;
        // An input item shows its stored column. A formula item hides its stored column, captioned
        // with 物理, and shows the calculated column f<Id>c, which is registered through fixed.
        if (r.FieldFormula.trimmed().isEmpty()) {
            item.formula.clear();
            item.stored = AddField(kindOf(r.FieldType), r.FieldName, size, true, r.FieldLabel);
        } else {
            item.stored = AddField(kindOf(r.FieldType), r.FieldName, size, false, r.FieldLabel + QStringLiteral("物理"));
            item.calc = fixed(kindOf(r.FieldType), qPrintable(r.FieldName + QLatin1Char('c')), size, true, r.FieldLabel);
            item.calc->SetDecimals(r.Xiaoshu);
        }
        item.stored->SetDecimals(r.Xiaoshu);
        m_items << item;
    }
    // The net pay is added after every item.
    m_payment = AddField(TFloatField, QStringLiteral("MonthPayment"), 0, true, QStringLiteral("实发"));
    // An item labelled as the piece-rate column (its formula takes
    // [Jijian]) shows the same amount: the column itself is not shown twice.
    for (const Item &item : std::as_const(m_items))
        if (item.label == m_jijian->DisplayLabel())
            m_jijian->SetVisible(false);

    // Every formula read once for the sheet.
    findRefs();
    QList<RGzSlotDef> slots;
    for (const Item &item : std::as_const(m_items))
        slots << RGzSlotDef{item.label, item.type == 1};
    // Each formula item is compiled against the whole slot list, with i, its own position, passed
    // where CheckFormula passes the count of the items before the trial item.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).calc)
            m_items[i].compiled = TGzCompiledFormula::Compile(m_items.at(i).formula, slots, i, m_refTokens);
    }
    // Input items are split by kind; rememberInputs stores their values per row in this order.
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_items.at(i).calc)
            (m_items.at(i).type == 1 ? m_inputs.textItems : m_inputs.numberItems) << i;
    }
}

bool TgzAccountableSet::IsAccountNumber(const QString &fieldName)
{
    // The comparison ignores case, so "BANKID" matches.
    static const QStringList names{"bankid", "yibaoid", "yangbaoid"};
    return names.contains(fieldName.toLower());
}

QList<TgzAccountableSet::RShownItem> TgzAccountableSet::ShownItems() const
{
    QList<RShownItem> items;
    for (const Item &item : m_items)
        items << RShownItem{item.label, item.shown(), item.type, item.decimals, item.onPayslip};
    return items;
}

bool TgzAccountableSet::SumsInFooter(const TField *f)
{
    // A column sums in the footer when it is shown, numeric and not a key, period or seniority
    // column. For example, Jijian sums and Id does not.
    static const QStringList notSums{"id", "yearx", "monthx", "monthid", "monthempid", "empid", "empdeptid", "ageofwork"};
    return f->Visible() && f->IsNumeric() && !notSums.contains(f->FieldName().toLower());
}

void TgzAccountableSet::OpenRows(const RGzMonth &month, const QString &deptCode, bool useStored, int empId,
                                 const QString &duty, const QString &employType)
{
    // Set before CalculateAll runs below, because calcItems reads it to copy stored results
    // instead of working formulas out.
    m_useStored = useStored;
    QString conditions;
    TDBParameters params;
    if (empId > 0) {
        conditions += QStringLiteral(" and e.Id=:EmpId");
        params << DBParam(QStringLiteral("EmpId"), empId);
    }
    if (!deptCode.isEmpty()) {
        // The department and those below it: the code as a prefix (compared,
        // so that "_" or "%" in it are no wildcards).
        conditions += QStringLiteral(" and substr(dm.Code, 1, %1)=:DeptCode ").arg(deptCode.size());
        // Example: code 0102 gives substr(dm.Code, 1, 4)=:DeptCode, which matches 0102 and 010203
        // but not 0103.
        params << DBParam(QStringLiteral("DeptCode"), deptCode);
    }
    if (!employType.isEmpty()) {
        conditions += QStringLiteral(" and me.EmployType=:EmployType");
        params << DBParam(QStringLiteral("EmployType"), employType);
    }
    if (!duty.isEmpty()) {
        conditions += QStringLiteral(" and me.EmpDuty=:EmpDuty");
        params << DBParam(QStringLiteral("EmpDuty"), duty);
    }
    // A month Id of 0 or less reads every sheet the operator may see instead of one.
    if (month.Id > 0) {
        conditions += QStringLiteral(" and m.Id=:MonthId");
        params << DBParam(QStringLiteral("MonthId"), month.Id);
    } else {
        // Across sheets: only those the operator may see.
        conditions += TgzMonthSet::VisibleCondition(QStringLiteral("m"), params);
    }
    // The calculated values and the seniority are kept with the rows.
    QString kept = QStringLiteral("null as AgeOfWork");
    // Each calculated column is selected as null so the record set has a cell to hold the result,
    // and AgeOfWork likewise.
    for (const Item &item : std::as_const(m_items)) {
        if (item.calc)
            kept += QStringLiteral(", null as ") + item.calc->FieldName();
    }
    // The three placeholders are filled by one arg call, so a % sequence inside the conditions is
    // not replaced again. Rows come by year, month, department and row Id.
    Open(QStringLiteral("select d.*, e.Name as EmpName, ej.Code as EmpCode, ej.BankId, ej.YiBaoId, ej.YangBaoId, "
                        "me.EmpId, me.EmpDeptId, dm.Name as EmpDeptName, me.EmpDuty, me.EmployType, me.Joindate, "
                        "me.Gangchi, me.GangchiBZ, me.Jineng, me.JinengBZ, me.Jijian, me.MonthTotal, me.MonthPayment, "
                        "me.MonthId, m.YearX, m.MonthX, %3 from (((((%1 d left join gz_monthemp me on d.MonthempId=me.Id)  "
                        "left join gz_month m on me.MonthId=m.Id)  left join employee e on me.EmpId=e.Id)  "
                        "left join empjoin ej on e.Id=ej.EmpId)  left join department dm on dm.Id=ej.DutyDeptId) "
                        "where 1=1 %2 order by m.YearX, m.MonthX, me.EmpDeptId, d.Id")
             .arg(m_account.Acountable, conditions, kept),
         params);
    // A snapshot of the typed cells as read; mergeStored compares against it.
    rememberRead();
    CalculateAll();
}

QVariant TgzAccountableSet::ageOfWork(int row) const
{
    // A join date stored as a midnight text gives its year without a
    // date-time being built (which costs a time zone lookup a row).
    const QVariant raw = m_dataSet.RawValue(row, m_joindate);
    // A fast path for text dates: yyyy-MM-dd, or the same with a midnight time, with ASCII digits
    // in every digit place. Example: 2019-03-01 on a 2024 row gives 2024 - 2019 + 1 = 6. An
    // impossible date such as 2019-02-30 gives no value.
    if (raw.metaType().id() == QMetaType::QString) {
        const QString t = raw.toString();
        if (t.size() == 10 || (t.size() == 19 && t.endsWith(QLatin1String(" 00:00:00")))) {
            bool digits = t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-');
            for (int k : {0, 1, 2, 3, 5, 6, 8, 9})
                digits = digits && t.at(k).isDigit() && t.at(k).unicode() < 128;
            if (digits) {
                const QStringView v(t);
                const QDate date(v.left(4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
                if (!date.isValid())
                    return {};
                return m_dataSet.Value(row, m_yearX).toInt() - date.year() + 1;
            }
        }
    }
    // Any other form goes through the typed value. A missing or invalid date gives no value, which
    // the slots count as 0.
    const QVariant join = m_dataSet.Value(row, m_joindate);
    if (join.isNull() || !join.toDateTime().isValid())
        return {};
    return m_dataSet.Value(row, m_yearX).toInt() - join.toDateTime().date().year() + 1;
}

// Moves the cursor to the row, so the current record changes; ImportJijian disables the controls
// around a run of these writes.
void TgzAccountableSet::writeCell(int row, TField *field, const QVariant &value)
{
    m_dataSet.SetRecNo(row);
    m_dataSet.Edit();
    field->SetValue(value);
    m_dataSet.Post();
}

QVariant TgzAccountableSet::itemValue(int row, const Item &item) const
{
    return m_dataSet.Value(row, item.shown());
}

// One row's slot values (GzFormulaCompiled.h): the items, then the
// variables, each as the text substitution would write it.
struct TgzAccountableSet::RowSlots {
    // Sized n + VarCount + refs, with the references starting at n + VarCount. Numbers start at 0
    // and texts empty, and only text items, Duty and EmployType are flagged as text.
    RowSlots(const QList<Item> &items, int refs)
        : numbers(size_t(items.size() + TGzCompiledFormula::VarCount + refs), 0.0),
          texts(size_t(items.size() + TGzCompiledFormula::VarCount + refs)),
          isText(new bool[size_t(items.size() + TGzCompiledFormula::VarCount + refs)]()),
          missing(size_t(refs))
    {
        for (int j = 0; j < items.size(); ++j)
            isText[size_t(j)] = items.at(j).type == 1;
        isText[size_t(items.size() + TGzCompiledFormula::Duty)] = true;
        isText[size_t(items.size() + TGzCompiledFormula::EmployType)] = true;
    }
    TFxSlots slots() const { return {numbers.data(), texts.data(), isText.get()}; }

    std::vector<double> numbers;
    std::vector<QString> texts;
    std::unique_ptr<bool[]> isText;
    std::vector<QString> missing;   // per reference: why it has no value
    int notFinite = 0;   // numbers that are no finite number: the row goes through the text
};

// A text item gets the substitution text of the value. A number item gets 0 for null and otherwise
// the substituted number. notFinite stays exact because the old value leaves the count before the
// new one is counted: a NaN slot overwritten with 5 takes the count from 1 to 0.
void TgzAccountableSet::setSlot(RowSlots &slots, int item, const QVariant &value) const
{
    if (m_items.at(item).type == 1) {
        slots.texts[size_t(item)] = TGzFormulaText::ValueText(value);
        return;
    }
    double &number = slots.numbers[size_t(item)];
    if (!std::isfinite(number))
        --slots.notFinite;
    number = value.isNull() ? 0.0 : TGzFormulaText::SubstitutedNumber(value.toDouble());
    if (!std::isfinite(number))
        ++slots.notFinite;
}

void TgzAccountableSet::loadSlots(int row, RowSlots &slots, bool calculatedToo) const
{
    const int n = int(m_items.size());
    slots.notFinite = 0;
    // Starting every number at zero together with the count keeps notFinite in step, since setSlot
    // takes an old non-finite value out of the count.
    std::fill(slots.numbers.begin(), slots.numbers.end(), 0.0);
    for (int j = 0; j < n; ++j) {
        const Item &item = m_items.at(j);
        if (item.calc && !calculatedToo)
            continue;   // worked out before any later item reads it
        const TField *field = item.shown();
        if (field->Kind() == TFieldKind::Float) {
            // As the typed value reads, without building it.
            const QVariant raw = m_dataSet.RawValue(row, field);
            setSlot(slots, j, raw.isNull() || !raw.isValid() ? QVariant() : raw);
        } else {
            setSlot(slots, j, m_dataSet.Value(row, field));
        }
    }
    // The seniority stored in the row. CalculateAll overwrites this slot with a freshly worked
    // age, and CalcRow uses the one CalculateAll wrote.
    const QVariant age = m_dataSet.Value(row, m_ageOfWork);
    slots.numbers[size_t(n + TGzCompiledFormula::AgeOfWork)] = age.isNull() ? 0 : age.toInt();
    slots.numbers[size_t(n + TGzCompiledFormula::YearX)] = m_dataSet.Value(row, m_yearX).toInt();
    slots.numbers[size_t(n + TGzCompiledFormula::MonthX)] = m_dataSet.Value(row, m_monthX).toInt();
    const QVariant jijian = m_dataSet.Value(row, m_jijian);
    double &j = slots.numbers[size_t(n + TGzCompiledFormula::Jijian)];
    // Jijian is counted like an item, so a non-finite piece-rate amount also sends the row through
    // the text path.
    j = jijian.isNull() ? 0.0 : TGzFormulaText::SubstitutedNumber(jijian.toDouble());
    if (!std::isfinite(j))
        ++slots.notFinite;
    slots.texts[size_t(n + TGzCompiledFormula::Duty)] = m_dataSet.Value(row, m_duty).toString();
    slots.texts[size_t(n + TGzCompiledFormula::EmployType)] = m_dataSet.Value(row, m_employType).toString();
    // References fill the slots after the variables. refSlots also notes in missing why a
    // reference has no value, and evaluate passes that to refMissing.
    refSlots(row, slots.numbers.data() + n + TGzCompiledFormula::VarCount, slots.missing.data());
}

// The input items as the formulas see them (an empty value and 0 alike).
void TgzAccountableSet::rememberInputs(TBookmark bookmark, const RowSlots &slots)
{
    // Rows are laid out one after another: with 3 number inputs, the row at place 2 owns numbers 6
    // to 8. A row seen for the first time takes the next place, and its block is added at the end.
    const qsizetype numbers = m_inputs.numberItems.size();
    const qsizetype texts = m_inputs.textItems.size();
    auto it = m_inputs.place.constFind(bookmark);
    if (it == m_inputs.place.constEnd()) {
        it = m_inputs.place.insert(bookmark, int(m_inputs.place.size()));
        m_inputs.numbers.resize(m_inputs.numbers.size() + size_t(numbers));
        m_inputs.texts.resize(m_inputs.texts.size() + size_t(texts));
    }
    double *n = m_inputs.numbers.data() + *it * numbers;
    for (int j : m_inputs.numberItems)
        *n++ = slots.numbers[size_t(j)];
    QString *t = m_inputs.texts.data() + *it * texts;
    for (int j : m_inputs.textItems)
        *t++ = slots.texts[size_t(j)];
}

// False for a row never remembered, and dirty is then untouched. Otherwise only the input items'
// flags are set, and CalcRow derives the calculated items' flags from them.
bool TgzAccountableSet::changedInputs(TBookmark bookmark, const RowSlots &slots, std::vector<char> &dirty) const
{
    const auto it = m_inputs.place.constFind(bookmark);
    if (it == m_inputs.place.constEnd())
        return false;
    const double *n = m_inputs.numbers.data() + *it * m_inputs.numberItems.size();
    for (int j : m_inputs.numberItems)
        dirty[size_t(j)] = !(*n++ == slots.numbers[size_t(j)]);   // a NaN counts as changed
    const QString *t = m_inputs.texts.data() + *it * m_inputs.textItems.size();
    for (int j : m_inputs.textItems)
        dirty[size_t(j)] = *t++ != slots.texts[size_t(j)];
    return true;
}

void TgzAccountableSet::CalculateAll()
{
    // Every remembered input and error is dropped before the row count is checked, so an empty
    // sheet ends with none.
    m_errors.clear();
    m_failed.clear();
    m_inputs.place.clear();
    m_inputs.numbers.clear();
    m_inputs.texts.clear();
    m_textPathCells = 0;
    const int count = RecordCount();
    if (count == 0)
        return;
    const int n = int(m_items.size());
    // A pending edit is posted before rows are written directly.
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    // References are loaded once for all rows here. CalcRow loads them for a single row, and only
    // when it recalculates everything.
    loadRefs();
    RowSlots slots(m_items, int(m_refTokens.size()));
    m_inputs.place.reserve(count);
    m_inputs.numbers.reserve(size_t(count) * size_t(m_inputs.numberItems.size()));
    m_inputs.texts.reserve(size_t(count) * size_t(m_inputs.textItems.size()));
    QList<QPair<TField *, QVariant>> cells;
    // Controls are disabled during the run and enabled again whether it ends normally or throws.
    m_dataSet.DisableControls();
    try {
        for (int r = 0; r < count; ++r) {
            const QVariant age = ageOfWork(r);
            // Calculated items are left out of the slots; calcItems fills each one before a later
            // item reads it.
            loadSlots(r, slots, false);
            slots.numbers[size_t(n + TGzCompiledFormula::AgeOfWork)] = age.isNull() ? 0 : age.toInt();
            // The inputs are remembered before calculation, so a later CalcRow can tell which of
            // them a clerk changed.
            rememberInputs(m_dataSet.BookmarkAt(r), slots);
            cells.clear();
            cells.append({m_ageOfWork, age});
            calcItems(r, slots, nullptr, cells);
            // The age and every calculated cell go into the row in one write.
            m_dataSet.WriteRow(r, cells);
        }
    } catch (...) {
        m_dataSet.EnableControls();
        throw;
    }
    m_dataSet.EnableControls();
    // Shows every error found in the run.
    reportErrors(0);
}

void TgzAccountableSet::CalcRow(int row)
{
    // A row out of range is ignored.
    if (row < 0 || row >= RecordCount())
        return;
    const int n = int(m_items.size());
    // The items whose values changed since the row was last worked out,
    // then every calculated item that reads one of them or an item
    // worked out again before it.
    std::vector<char> dirty(size_t(n), 0);
    const TBookmark bookmark = m_dataSet.BookmarkAt(row);
    // Everything is worked out again when the row was never calculated or when stored results are
    // copied.
    const bool all = !m_inputs.place.contains(bookmark) || m_useStored;
    if (all)
        ensureRefs(row);
    RowSlots slots(m_items, int(m_refTokens.size()));
    // Calculated items are loaded too, so those not worked out again keep their current values for
    // later items to read.
    loadSlots(row, slots, true);
    if (!all)
        changedInputs(bookmark, slots, dirty);
    for (int i = 0; i < n; ++i) {
        const Item &item = m_items.at(i);
        if (!item.calc)
            continue;
        if (all) {
            dirty[size_t(i)] = 1;
            continue;
        }
        // Items are visited in calculation order, so a change spreads down a chain: if input A
        // changed, B reads A and C reads B, then B and C are both redone. Uses at n or above are
        // variables and references, which mark nothing here.
        for (int used : item.compiled.Uses()) {
            if (used < n && dirty[size_t(used)]) {
                dirty[size_t(i)] = 1;
                break;
            }
        }
    }
    // A redone cell's old error is dropped first, and fail records it again if the cell still
    // fails.
    for (int i = 0; i < n; ++i) {
        if (m_items.at(i).calc && dirty[size_t(i)])
            forgetFailure(i, row);
    }
    // Only errors added from here on are reported for this row.
    const int firstError = int(m_errors.size());
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    QList<QPair<TField *, QVariant>> cells;
    calcItems(row, slots, &dirty, cells);
    m_dataSet.WriteRow(row, cells);
    // Remembered after the write, with the calculated slots set, so the next edit compares against
    // these inputs.
    rememberInputs(bookmark, slots);
    reportErrors(firstError);
}

// The calculated fields of the row being edited.
void TgzAccountableSet::calcItems(int row, RowSlots &slots, const std::vector<char> *only,
                                  QList<QPair<TField *, QVariant>> &out)
{
    // When only is given, items not flagged are skipped and keep their slot values. Each result
    // goes back into the slots before the next item, since later formulas read it.
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        if (!item.calc || (only && !(*only)[size_t(i)]))
            continue;
        // In stored mode the saved result is copied rather than worked out.
        const QVariant cell = m_useStored ? m_dataSet.Value(row, item.stored) : evaluate(i, row, slots);
        setSlot(slots, i, cell);
        out.append({item.calc, cell});
    }
}

QVariant TgzAccountableSet::evaluate(int index, int row, const RowSlots &slots)
{
    const Item &item = m_items.at(index);
    // A reference without a value for this row leaves the cell empty.
    if (refMissing(index, row, slots.missing.data()))
        return {};
    const TFxSlots values = slots.slots();
    // The compiled formula runs only when every number slot is finite and the formula does not
    // need this row as text. Otherwise the text path below runs, and m_textPathCells counts it.
    if (item.compiled.Compiled() && slots.notFinite == 0 && !item.compiled.RowNeedsText(values))
        return cellOf(index, row, item.compiled.Evaluate(values));
    // The formula read with this row's values written into its text (the
    // slots hold them as they are written).
    ++m_textPathCells;
    const int n = int(m_items.size());
    QList<RGzFormulaTerm> earlier;
    earlier.reserve(index);
    // Only the items before this one become terms, in the form their slot holds.
    for (int j = 0; j < index; ++j) {
        earlier << RGzFormulaTerm{m_items.at(j).label, values.isText[j] ? QVariant(values.texts[j]) : QVariant(values.numbers[j])};
    }
    RGzFormulaRow vars;
    vars.AgeOfWork = int(values.numbers[n + TGzCompiledFormula::AgeOfWork]);
    vars.YearX = int(values.numbers[n + TGzCompiledFormula::YearX]);
    vars.MonthX = int(values.numbers[n + TGzCompiledFormula::MonthX]);
    vars.Jijian = values.numbers[n + TGzCompiledFormula::Jijian];
    vars.Duty = values.texts[n + TGzCompiledFormula::Duty];
    vars.EmployType = values.texts[n + TGzCompiledFormula::EmployType];
    for (int k = 0; k < m_refTokens.size(); ++k)
        vars.Refs << RGzFormulaTerm{m_refTokens.at(k), values.numbers[n + TGzCompiledFormula::VarCount + k]};
    // A parse or evaluation error is recorded against this cell, and the cell stays empty.
    try {
        const TGzFormula f = TGzFormula::Parse(TGzFormulaText::Substitute(item.formula, earlier, vars));
        return cellOf(index, row, TGzFormulaEval::Evaluate(f));
    } catch (const EError &e) {
        fail(index, row, e.text());
        return {};
    }
}

QVariant TgzAccountableSet::cellOf(int index, int row, const TFxValue &value)
{
    const Item &item = m_items.at(index);
    // A text item shows a number result as text, and the text "0" is stored as empty, so a result
    // of 0 gives an empty cell.
    if (item.type == 1) {
        if (value.null)
            return {};
        const QString text = value.type == TFxType::Text ? value.text : TGzFormulaText::NumberText(value.number);
        return text == QLatin1String("0") ? QVariant() : QVariant(text);
    }
    // A number item fails on a text, null or non-finite result, each with its own message.
    // Otherwise the value goes through TGzRounding::CalculatedValue with the item's decimals.
    if (value.type == TFxType::Text) {
        fail(index, row, QStringLiteral("数字型项目的公式结果必须是数字"));
        return {};
    }
    if (value.null) {
        fail(index, row, QStringLiteral("计算结果为空(例如除数为零)"));
        return {};
    }
    if (!std::isfinite(value.number)) {
        fail(index, row, QStringLiteral("计算结果不是有效的数字"));
        return {};
    }
    return TGzRounding::CalculatedValue(value.number, item.decimals);
}

void TgzAccountableSet::fail(int index, int row, const QString &message)
{
    // A cell's failure is recorded once until forgetFailure or CalculateAll clears it.
    const qint64 key = cellKey(index, row);
    if (m_failed.contains(key))
        return;
    m_failed.insert(key);
    m_errors << RGzCalcError{m_items.at(index).label, m_dataSet.Value(row, m_empName).toString(), row, message};
}

void TgzAccountableSet::forgetFailure(int index, int row)
{
    // Nothing is removed when the cell had not failed; otherwise its errors are matched by row and
    // label.
    if (!m_failed.remove(cellKey(index, row)))
        return;
    const QString &label = m_items.at(index).label;
    m_errors.removeIf([&](const RGzCalcError &e) { return e.Row == row && e.ItemLabel == label; });
}

void TgzAccountableSet::reportErrors(int from)
{
    // Example: 13 new errors show the count 13, the first 10 lines and a closing ellipsis; no new
    // errors show nothing.
    const int count = int(m_errors.size()) - from;
    if (count <= 0)
        return;
    QStringList lines;
    for (int i = from; i < m_errors.size() && lines.size() < 10; ++i) {
        const RGzCalcError &e = m_errors.at(i);
        lines << QStringLiteral("%1 的 \"%2\": %3").arg(e.EmpName, e.ItemLabel, e.Message);
    }
    QString text = QStringLiteral("有 %1 处工资项目无法计算:\r\n").arg(count) + lines.join(QStringLiteral("\r\n"));
    if (count > lines.size())
        text += QStringLiteral("\r\n……");
    ShowInfo(text);
}

void TgzAccountableSet::SetValue(int row, const QString &fieldName, const QVariant &value)
{
    if (IsFixedField(fieldName))
        throw EError(QStringLiteral("\"%1\" 不能修改.").arg(fieldName));
    // No engine keeps a NUL character: refused as the save would refuse it.
    if (value.metaType().id() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw EError(QStringLiteral("文字中含有无效的字符(NUL),请重新输入."));
    TField *field = FieldByName(fieldName);
    writeCell(row, field, value);
    // Any typed cell other than the net pay recalculates what depends on it; in stored mode
    // nothing is recalculated.
    if (!m_useStored && field != m_payment)
        CalcRow(row);
}

// The cells a clerk types (input items and the net pay) of a row, as they
// stand in the open rows.
QVariantList TgzAccountableSet::inputCells(int row) const
{
    // The input items come in item order and the net pay comes last; mergeStored and m_read index
    // cells by this order.
    QVariantList cells;
    for (const Item &item : m_items) {
        if (!item.calc)
            cells << m_dataSet.Value(row, item.stored);
    }
    cells << m_dataSet.Value(row, m_payment);
    return cells;
}

void TgzAccountableSet::rememberRead()
{
    // Keyed by row Id rather than by position.
    m_read.clear();
    const int count = RecordCount();
    m_read.reserve(count);
    for (int r = 0; r < count; ++r)
        m_read.insert(m_dataSet.Value(r, m_id).toInt(), inputCells(r));
}

namespace {

// Two values of one cell alike: empty and null alike, numbers as stored
// (rounded to the item's decimals).
bool sameCell(const QVariant &a, const QVariant &b, bool text, int decimals)
{
    // No value means null, invalid or, for a text item, empty. Two missing values are alike, and
    // one missing value is a difference. Numbers compare after rounding, so with 2 decimals 1.001
    // and 1.0 are alike.
    const bool noA = a.isNull() || !a.isValid() || (text && a.toString().isEmpty());
    const bool noB = b.isNull() || !b.isValid() || (text && b.toString().isEmpty());
    if (noA || noB)
        return noA == noB;
    if (text)
        return a.toString() == b.toString();
    return TGzRounding::Rounded(a.toDouble(), decimals) == TGzRounding::Rounded(b.toDouble(), decimals);
}

QString cellText(const QVariant &v)
{
    return v.isNull() || !v.isValid() || v.toString().isEmpty() ? QStringLiteral("(空)") : v.toString();
}

} // namespace

// The stored cells of the open rows' sheets: per row Id, every item, then
// the gross total and the net pay.
QHash<int, QVariantList> TgzAccountableSet::storedCells(const QList<int> &monthIds) const
{
    // Item j is at position j, the gross total at n and the net pay at n + 1; writeChanged and
    // mergeStored index by these positions.
    QStringList columns;
    for (const Item &item : m_items)
        columns << QStringLiteral("d.f%1").arg(item.id);
    columns << QStringLiteral("me.MonthTotal") << QStringLiteral("me.MonthPayment");
    QStringList marks;
    TDBParameters params;
    // One named parameter per sheet: sheets 7 and 9 give :M0 and :M1.
    for (int i = 0; i < monthIds.size(); ++i) {
        marks << QStringLiteral(":M%1").arg(i);
        params << DBParam(QStringLiteral("M%1").arg(i), monthIds.at(i));
    }
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select d.Id, %1 from %2 d join gz_monthemp me on d.MonthempId=me.Id where me.MonthId in (%3)")
            .arg(columns.join(QStringLiteral(", ")), m_account.Acountable, marks.join(QStringLiteral(", "))),
        params);
    QHash<int, QVariantList> cells;
    const int n = int(columns.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int c = 1; c <= n; ++c)
            row << q.value(c);
        // Keyed by row Id; the Id itself stays out of the list.
        cells.insert(q.value(0).toInt(), row);
    }
    q.finish();
    return cells;
}

void TgzAccountableSet::SaveValues()
{
    const int count = RecordCount();
    // A sheet locked (on any workstation) since it was opened is not written.
    QSet<int> months;
    // MonthId comes from the gz_monthemp join in OpenRows.
    const TField *monthId = FieldByName(QStringLiteral("MonthId"));
    for (int r = 0; r < count; ++r)
        months.insert(m_dataSet.Value(r, monthId).toInt());
    // Every sheet of the open rows is checked, and one locked sheet refuses the whole save before
    // anything is read or written.
    for (int id : std::as_const(months)) {
        RGzMonth m;
        if (TgzMonthSet::LoadMonth(id, m) && TgzMonthSet::IsLocked(m))
            throw EError(QStringLiteral("%1年%2月的工资表已经锁定, 不能保存.").arg(m.YearX).arg(m.MonthX));
    }
    if (count == 0)
        return;
    const QList<int> monthIds(months.cbegin(), months.cend());
    const int n = int(m_items.size());
    // The last item marked as total supplies the gross amount; without one the gross is written as
    // 0.
    const Item *total = nullptr;
    for (const Item &item : std::as_const(m_items)) {
        if (item.isTotal)
            total = &item;
    }
    // The input cells' positions among the items.
    QList<int> inputItems;
    for (int j = 0; j < n; ++j) {
        if (!m_items.at(j).calc)
            inputItems << j;
    }

    // Only what this window changed is written.  A cell another workstation
    // changed since the rows were read is taken over where this window left
    // it alone; where both changed it the clerk chooses, and the calculated
    // items are worked out again from the merged inputs.  The stored cells
    // are read again under the table's lock before anything is written: when
    // they moved meanwhile, the merge runs again on the newer values.
    QHash<int, QVariantList> stored = storedCells(monthIds);
    // At most six tries. A try whose reread under the lock differs rolls back, takes the newer
    // cells as its base and merges again; the sixth difference throws.
    for (int attempt = 0;; ++attempt) {
        mergeStored(stored, inputItems);

        // writeChanged commits the transaction opened here; otherwise the rollbacks below close
        // it.
        gDatabase->BeginTrans();
        bool again = false;
        try {
            // The table's lock is taken before the stored cells are read again, and the writes
            // follow under it.
            LockKeys(m_account.Acountable);
            const QHash<int, QVariantList> now = storedCells(monthIds);
            for (int r = 0; r < count && !again; ++r) {
                const int id = m_dataSet.Value(r, m_id).toInt();
                // Each row's whole stored cell list is compared; a row gone from the table reads
                // as an empty list.
                again = now.value(id) != stored.value(id);
            }
            if (again) {
                gDatabase->RollbackTrans();
                if (attempt >= 5)
                    throw EError(QStringLiteral("其他工作站正在保存这张工资表, 请稍后再保存."));
                stored = now;
                continue;
            }
        } catch (...) {
            // When the retry limit throws, the rollback has already happened, so it is not
            // repeated.
            if (!again)
                gDatabase->RollbackTrans();
            throw;
        }
        writeChanged(stored, total);
        break;
    }
    // The written state becomes the base for the next save.
    rememberRead();
}

void TgzAccountableSet::mergeStored(const QHash<int, QVariantList> &stored, const QList<int> &inputItems)
{
    struct Conflict {
        int row;
        int cell;   // position among the input cells (the last is the net pay)
        QVariant theirs;
    };
    QList<Conflict> conflicts;
    QList<QPair<int, int>> takeOver;   // row, cell
    const int count = RecordCount();
    // There is one more cell than there are input items: the net pay.
    const int cells = int(inputItems.size()) + 1;
    auto cellInfo = [&](int cell, bool &text, int &decimals, int &column) {
        if (cell < inputItems.size()) {
            const Item &item = m_items.at(inputItems.at(cell));
            text = item.type == 1;
            decimals = item.decimals;
            column = inputItems.at(cell);
        } else {
            text = false;
            decimals = 2;
            // The net pay sits at n + 1 in the stored cells, after the gross total at n, and
            // compares with 2 decimals.
            column = int(m_items.size()) + 1;   // MonthPayment
        }
    };
    for (int r = 0; r < count; ++r) {
        const int id = m_dataSet.Value(r, m_id).toInt();
        const auto db = stored.constFind(id);
        const auto read = m_read.constFind(id);
        // Rows missing from the stored cells or from the read snapshot, such as rows deleted
        // elsewhere, are skipped.
        if (db == stored.constEnd() || read == m_read.constEnd())
            continue;
        const QVariantList mine = inputCells(r);
        for (int c = 0; c < cells; ++c) {
            bool text;
            int decimals, column;
            cellInfo(c, text, decimals, column);
            const QVariant theirs = db->value(column);
            const QVariant was = read->value(c);
            // Nothing is done when no one else changed the cell or both sides ended at the same
            // value. Example: read 100, stored 120. If this window still holds 100 it takes 120;
            // if it holds 110, the clerk is asked.
            if (sameCell(theirs, was, text, decimals) || sameCell(theirs, mine.at(c), text, decimals))
                continue;
            if (sameCell(mine.at(c), was, text, decimals))
                takeOver << qMakePair(r, c);
            else
                conflicts << Conflict{r, c, theirs};
        }
    }
    if (!conflicts.isEmpty()) {
        QStringList lines;
        for (const Conflict &k : std::as_const(conflicts)) {
            // At most 10 conflicts are listed, then an ellipsis.
            if (lines.size() == 10) {
                lines << QStringLiteral("……");
                break;
            }
            const QString label = k.cell < inputItems.size() ? m_items.at(inputItems.at(k.cell)).label : m_payment->DisplayLabel();
            lines << QStringLiteral("%1 的 \"%2\": 您改为 %3, 其他工作站改为 %4")
                         .arg(m_dataSet.Value(k.row, m_empName).toString(), label,
                              cellText(inputCells(k.row).at(k.cell)), cellText(k.theirs));
        }
        const MsgResult keep = MessageSink().show(
            MsgKind::Question, kInfoCaption,
            QStringLiteral("\r\n以下工资数据在您读取后已被其他工作站修改:\r\n%1\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t")
                .arg(lines.join(QStringLiteral("\r\n"))),
            MsgButtons::YesNo);
        // Yes keeps every conflicting value of this window, and any other answer takes all of them
        // over.
        for (const Conflict &k : std::as_const(conflicts)) {
            if (keep != MsgResult::Yes)
                takeOver << qMakePair(k.row, k.cell);
        }
    }
    // The other workstation's values taken over become what this window
    // read; a kept value stays changed.
    QSet<int> rows;
    for (const auto &[r, c] : std::as_const(takeOver)) {
        bool text;
        int decimals, column;
        cellInfo(c, text, decimals, column);
        const int id = m_dataSet.Value(r, m_id).toInt();
        const QVariant theirs = stored.value(id).value(column);
        // The value is written into the input item's stored column or into the net pay.
        writeCell(r, c < inputItems.size() ? m_items.at(inputItems.at(c)).stored : m_payment, theirs);
        rows.insert(r);
    }
    // The conflicts' read values become the other workstation's, so a kept value still counts as
    // changed against the newest stored value, and a repeated merge on the same stored cells asks
    // nothing.
    for (const Conflict &k : std::as_const(conflicts)) {
        const int id = m_dataSet.Value(k.row, m_id).toInt();
        m_read[id][k.cell] = k.theirs;
    }
    // Taken-over cells read as what now stands in the row, which is the stored value.
    for (const auto &[r, c] : std::as_const(takeOver))
        m_read[m_dataSet.Value(r, m_id).toInt()][c] = inputCells(r).at(c);
    // Rows whose inputs were taken over are worked out again.
    if (!m_useStored) {
        for (int r : std::as_const(rows))
            CalcRow(r);
    }
}

// Writes, inside the open transaction, the cells of every row that differ
// from those stored; commits it.
void TgzAccountableSet::writeChanged(const QHash<int, QVariantList> &stored, const Item *total)
{
    const int count = RecordCount();
    const int n = int(m_items.size());
    // The typed cells' history rows, written with each chunk just before it
    // is committed (calculated results are no history).
    ChangeHistory::TBatch history;
    // Nothing is collected while the history is off.
    auto recordCell = [&](int row, const QString &label, const QVariant &before, const QVariant &after) {
        if (!ChangeHistory::Enabled())
            return;
        history.Add({ChangeHistory::kEdit, m_account.Acountable, m_dataSet.Value(row, m_id).toString(),
                     m_dataSet.Value(row, m_empId).toInt(), label, ChangeHistory::ValueText(before),
                     ChangeHistory::ValueText(after),
                     ChangeHistory::MonthText(m_dataSet.Value(row, m_yearX).toInt(), m_dataSet.Value(row, m_monthX).toInt())});
    };
    // Each item's column and parameter, named once for all rows.
    QStringList setColumn, paramName;
    for (const Item &item : std::as_const(m_items)) {
        paramName << QStringLiteral("f%1").arg(item.id);
        setColumn << QStringLiteral("f%1=:f%1").arg(item.id);
    }
    QStringList assignments;
    TDBParameters params;
    // Builds one update per row from the cells that differ from the stored ones; an unchanged row
    // sends nothing.
    auto writeRow = [&](int r) {
        const auto found = stored.constFind(m_dataSet.Value(r, m_id).toInt());
        if (found == stored.constEnd() || found->isEmpty())
            return;   // the row is gone from the sheet
        const QVariantList &db = *found;
        assignments.clear();
        params.clear();
        for (int j = 0; j < n; ++j) {
            const Item &item = m_items.at(j);
            QVariant v = itemValue(r, item);
            // Numbers are rounded to the item's decimals before they are compared and written, so
            // a value that differs only beyond them is no change.
            if (item.type != 1 && !v.isNull())
                v = TGzRounding::Rounded(v.toDouble(), item.decimals);
            if (sameCell(v, db.value(j), item.type == 1, item.decimals))
                continue;
            // Only typed input items enter the history.
            if (!item.calc)
                recordCell(r, item.label, db.value(j), v);
            assignments << setColumn.at(j);
            params << DBParam(paramName.at(j), v);
        }
        if (!assignments.isEmpty()) {
            params << DBParam(QStringLiteral("Id"), m_dataSet.Value(r, m_id));
            gDatabase->ExecSQL(QStringLiteral("update %1 set %2 where Id=:Id").arg(m_account.Acountable, assignments.join(QStringLiteral(", "))),
                               params);
        }
        // The gross is the total item's shown value, or 0.0 without a total item. gz_monthemp is
        // updated when the gross or the net pay differs, but only a net pay change enters the
        // history.
        const QVariant gross = total ? itemValue(r, *total) : QVariant(0.0);
        const QVariant payment = m_dataSet.Value(r, m_payment);
        if (!sameCell(gross, db.value(n), false, total ? total->decimals : 2)
            || !sameCell(payment, db.value(n + 1), false, 2)) {
            if (!sameCell(payment, db.value(n + 1), false, 2))
                recordCell(r, m_payment->DisplayLabel(), db.value(n + 1), payment);
            gDatabase->ExecSQL(QStringLiteral("update gz_monthemp set MonthTotal=:MonthTotal, MonthPayment=:MonthPayment where Id=:Id"),
                               {DBParam(QStringLiteral("MonthTotal"), gross), DBParam(QStringLiteral("MonthPayment"), payment),
                                DBParam(QStringLiteral("Id"), m_dataSet.Value(r, m_monthempId))});
        }
    };

    // Rows go in chunks, each under a savepoint; a chunk that fails is
    // undone and written again row by row up to the failing row, so that the
    // rows before it stay written.
    const int chunk = 200;
    int r = 0;
    try {
        // Example: 450 rows run as chunks 0 to 199, 200 to 399 and 400 to 449.
        for (int from = 0; from < count; from += chunk) {
            const int to = qMin(count, from + chunk);
            gDatabase->BeginTrans();
            try {
                for (r = from; r < to; ++r)
                    writeRow(r);
                history.Flush();
                gDatabase->CommitTrans();
            } catch (const EError &) {
                // The chunk is undone and redone one row per transaction, so the rows before a
                // failing row are committed and the exception leaves with r on the failing row.
                gDatabase->RollbackTrans();
                history.Discard();
                for (r = from; r < to; ++r) {
                    gDatabase->BeginTrans();
                    try {
                        writeRow(r);
                        history.Flush();
                        gDatabase->CommitTrans();
                    } catch (...) {
                        gDatabase->RollbackTrans();
                        history.Discard();
                        throw;
                    }
                }
            }
            // Progress is reported once per row, after its chunk is committed.
            if (OnProgress) {
                for (int done = from + 1; done <= to; ++done)
                    OnProgress(count, done);
            }
        }
    } catch (const EError &e) {
        // The rows before the failing one stay written, and count as read.
        gDatabase->CommitTrans();
        // The commit above ends the outer transaction begun in SaveValues; rows 0 to r - 1 then
        // take their current cells as read.
        for (int done = 0; done < r; ++done)
            m_read.insert(m_dataSet.Value(done, m_id).toInt(), inputCells(done));
        // The message names the employee of the failing row.
        throw EError(QStringLiteral("保存 %1 的工资时出错:\r\n%2").arg(m_dataSet.Value(r, m_empName).toString(), e.text()));
    } catch (...) {
        // Any other failure also rolls back the outer transaction, and history not yet flushed is
        // dropped.
        gDatabase->RollbackTrans();
        history.Discard();
        throw;
    }
    // Ends the transaction SaveValues began.
    gDatabase->CommitTrans();
}

// Deletes the sheet row and its gz_monthemp row in one transaction. Each delete must hit exactly
// one row, or the method answers false, and only then is the open row removed.
bool TgzAccountableSet::RemoveRow(int rowId)
{
    const QString &table = m_account.Acountable;
    const TDBParameters id{DBParam(QStringLiteral("Id"), rowId)};
    struct NotOneRow {};
    try {
        InTransaction([&] {
            QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select MonthempId from %1 where Id=:Id").arg(table), id);
            // A missing row leaves a null MonthempId; the first delete then finds nothing and the
            // method answers false.
            const QVariant monthemp = q.next() ? q.value(0) : QVariant();
            q.finish();
            if (gDatabase->ExecSQL(QStringLiteral("delete from %1 where Id=:Id").arg(table), id) != 1)
                throw NotOneRow{};
            if (gDatabase->ExecSQL(QStringLiteral("delete from gz_monthemp where Id=:Id"),
                                   {DBParam(QStringLiteral("Id"), monthemp)}) != 1)
                throw NotOneRow{};
        });
    } catch (const NotOneRow &) {
        return false;
    }
    if (Active() && m_dataSet.Locate(QStringLiteral("Id"), rowId))
        m_dataSet.Delete();
    return true;
}

void TgzAccountableSet::ImportJijian()
{
    const int count = RecordCount();
    const TField *empId = FieldByName(QStringLiteral("EmpId"));
    // The sums of every month the rows belong to.
    QHash<QPair<int, int>, QHash<int, double>> sums;
    for (int r = 0; r < count; ++r) {
        const QPair<int, int> ym(m_dataSet.Value(r, m_yearX).toInt(), m_dataSet.Value(r, m_monthX).toInt());
        // One query runs per distinct year and month. A month outside 1 to 12 is not queried, so
        // its rows get 0.
        if (sums.contains(ym) || ym.second < 1 || ym.second > 12)
            continue;
        // The range is half-open: December 2024 covers 2024-12-01 up to but not including
        // 2025-01-01.
        const QDate from(ym.first, ym.second, 1);
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select EmpId, sum(BizQty*Price) from gz_jijians where BizDate>=:From and BizDate<:To group by EmpId"),
            {DBParam(QStringLiteral("From"), QDateTime(from, QTime(0, 0))),
             DBParam(QStringLiteral("To"), QDateTime(from.addMonths(1), QTime(0, 0)))});
        QHash<int, double> month;
        while (q.next())
            month.insert(q.value(0).toInt(), q.value(1).toDouble());
        q.finish();
        sums.insert(ym, month);
    }
    QList<double> values;
    values.reserve(count);
    for (int r = 0; r < count; ++r) {
        const QPair<int, int> ym(m_dataSet.Value(r, m_yearX).toInt(), m_dataSet.Value(r, m_monthX).toInt());
        // An employee without entries in the month gets 0.0.
        values << sums.value(ym).value(m_dataSet.Value(r, empId).toInt(), 0.0);
    }
    // Every row's amount is stored in one transaction before the open cells change.
    InTransaction([&] {
        for (int r = 0; r < count; ++r) {
            gDatabase->ExecSQL(QStringLiteral("update gz_monthemp set Jijian=:Jijian where Id=:Id"),
                               {DBParam(QStringLiteral("Jijian"), values.at(r)),
                                DBParam(QStringLiteral("Id"), m_dataSet.Value(r, m_monthempId))});
        }
    });
    m_dataSet.DisableControls();
    for (int r = 0; r < count; ++r)
        writeCell(r, m_jijian, values.at(r));
    m_dataSet.EnableControls();
    // Every row is recalculated so the formulas see the new piece-rate amounts, except in stored
    // mode.
    if (!m_useStored)
        CalculateAll();
}

bool TgzAccountableSet::HasUnsavedResults() const
{
    // In stored mode the shown results are the stored ones, so nothing is unsaved.
    if (m_useStored)
        return false;
    // MonthTotal may be absent, and the total check is then skipped.
    const TField *monthTotal = FindField(QStringLiteral("MonthTotal"));
    // Stored numbers carry the item's decimals.
    auto differs = [](const QVariant &worked, const QVariant &stored, const Item &item) {
        const bool noWorked = worked.isNull() || !worked.isValid();
        const bool noStored = stored.isNull() || !stored.isValid();
        if (noWorked || noStored)
            return noWorked != noStored;
        if (item.type == 1)
            return worked.toString() != stored.toString();
        // Numbers compare as formatted to the item's decimals, so with 2 decimals 1.004 and 1.0
        // are alike.
        return TGzRounding::FormatDecimals(worked.toDouble(), item.decimals).toDouble()
            != TGzRounding::FormatDecimals(stored.toDouble(), item.decimals).toDouble();
    };
    // Answers true at the first row and item whose calculated cell, or whose total against
    // MonthTotal, differs from what is stored.
    for (int r = 0; r < RecordCount(); ++r) {
        for (const Item &item : m_items) {
            if (item.calc && differs(m_dataSet.Value(r, item.calc), m_dataSet.Value(r, item.stored), item))
                return true;
            if (item.isTotal && monthTotal && differs(itemValue(r, item), m_dataSet.Value(r, monthTotal), item))
                return true;
        }
    }
    return false;
}
