/*
 * Builds the list windows and record editors of four personnel register kinds (contracts, rewards,
 * vacations and assessments) from tables of filters, quick links and edit fields. TKindOps adapts
 * a typed record list L and its record set Set to the untyped IRecordListOps interface that
 * TRecordListFrm calls. It turns records into QVariantMap values and back through the register
 * definition's columns, so the generic editor only ever handles maps. Each Open* function fills a
 * TRecordListDef, shows a TRecordListFrm over a new ops object, applies any preset filter, and
 * then hands the first query to RunCommand. Each New*For function reads the employee first and
 * opens an editor that frees its ops object when the editor is destroyed.
 */
#include "personnel/RecordKindsFrm.h"

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "personnel/Employees.h"
#include "personnel/RecordEditFrm.h"
#include "personnel/RecordListFrm.h"
#include "personnel/RecordLists.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"

#include <memory>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
// Puts a carriage return before the text and a tab after it, the same framing that several message
// texts in this file write out by hand.
QString framed(const char *text) { return QLatin1Char('\r') + S(text) + QLatin1Char('\t'); }

// The record as the values of its register's fields, and back.
template <class R>
QVariantMap toValues(const TRegisterDef<R> &def, const R &r)
{
    // Only columns with a getter are written, so a column without Get is missing from the map
    // rather than present as a null value.
    QVariantMap v;
    for (const TRegisterColumn<R> &c : def.Columns)
        if (c.Get)
            v.insert(c.Name, c.Get(r));
    return v;
}
template <class R>
R fromValues(const TRegisterDef<R> &def, const QVariantMap &v)
{
    // The record starts value-initialised. A field whose column has no setter, or whose name is
    // not in the map, keeps its default, and any map key that names no column is ignored.
    R r{};
    for (const TRegisterColumn<R> &c : def.Columns)
        if (c.Set && v.contains(c.Name))
            c.Set(r, v.value(c.Name));
    return r;
}

// The employee picker; the employee's key, code and name.
bool pickEmployee(QWidget *owner, QVariantMap &out)
{
    // picked stays 0 unless the picker's callback runs with a positive Id. The employee is then
    // read again by that key, so if the picker is cancelled or the read fails, the function
    // returns false and leaves out untouched.
    int picked = 0;
    LookupPickers::Open(TLookupKind::Employee, owner, TLookupRecord(), [&picked](const TLookupRecord &r) {
        picked = r.Id.toInt();
        return picked > 0;
    });
    REmployee e;
    if (picked <= 0 || !TEmployeeSet::ReadEmployee(picked, e))
        return false;
    out.insert(QStringLiteral("EmpId"), e.Id);
    out.insert(QStringLiteral("EmpCode"), e.Code);
    out.insert(QStringLiteral("EmpName"), e.Name);
    return true;
}

// A register kind's list behind its list window: the list glue of the
// kind, its editor and the counts of the quick links.
template <class L, class Set, class R>
class TKindOps : public IRecordListOps {
public:
    // OnEdit is bound here so that m_list.Edit(), called from Edit below, opens this kind's editor
    // with the callbacks the list supplies. The lambda captures this, which holds because m_list
    // is a member and dies with the object.
    TKindOps(TRecordEditorDef editor, const QString &keyField) : m_editor(std::move(editor)), m_keyField(keyField)
    {
        m_list.OnEdit = [this](const R &r, const typename L::Callbacks &c) { openEditor(r, c, false); };
    }

    TDataSet *Rows() override { return m_list.DataSet(); }
    TCustomWhere *Where() override { return m_list.Where(); }
    int Search() override { return m_list.Search(); }
    // Counts rows in a fresh list of the same kind whose Where is cleared and then set field by
    // field from the filter map. The window's own list, its rows and its filters stay untouched.
    // This is how the quick links get their numbers, for example the GrantDate1/GrantDate2 pair of
    // the rewards link.
    int CountWith(const QVariantMap &filter) override
    {
        L other;
        other.Where()->Clear();
        for (auto it = filter.cbegin(); it != filter.cend(); ++it)
            other.Where()->FieldByName(it.key())->SetValue(it.value());
        return other.Search();
    }
    // m_owner is stored first because openEditor reads it for the editor's parent and for the
    // employee picker. If the picker is cancelled, no editor opens. Save, Prior and Next go to
    // m_list, so the new record can be stepped through the list's rows after it is saved.
    void New(QWidget *owner) override
    {
        m_owner = owner;
        QVariantMap employee;
        if (!pickEmployee(owner, employee))
            return;
        typename L::Callbacks c;
        c.Save = [this](R &rec) { return m_list.SaveRecord(rec); };
        c.Prior = [this](const R &from, R &out) { return m_list.PriorRecord(from, out); };
        c.Next = [this](const R &from, R &out) { return m_list.NextRecord(from, out); };
        TRecordEditFrm *editor = openEditor(R{}, c, true);
        editor->NewRecord(employee);
    }
    // The list opens the editor through the OnEdit binding from the constructor, with isNew false,
    // so the editor shows the current record.
    void Edit(QWidget *owner) override
    {
        m_owner = owner;
        m_list.Edit();
    }
    // A new record of one employee, opened from a window of his (the
    // employee list): after the save "数据已成功保存" and the editor closes.
    TRecordEditFrm *NewFor(QWidget *owner, const QVariantMap &employee)
    {
        // Unlike New, the employee is already known here. Prior and Next always fail, so the
        // editor cannot move to other rows, and the message appears only after SaveRecord
        // succeeds.
        m_owner = owner;
        typename L::Callbacks c;
        c.Save = [this](R &rec) {
            if (!m_list.SaveRecord(rec))
                return false;
            MessageSink().show(MsgKind::Information, QStringLiteral("信息"), S("\r\n数据已成功保存.\t\t"), MsgButtons::Ok);
            return true;
        };
        c.Prior = [](const R &, R &) { return false; };
        c.Next = [](const R &, R &) { return false; };
        TRecordEditFrm *editor = openEditor(R{}, c, true);
        editor->SetCloseAfterSave(true);
        editor->NewRecord(employee);
        return editor;
    }
    bool Delete() override { return m_list.Delete(); }
    bool PrintList() override { return m_list.PrintList(); }

protected:
    // Protected so that TContractOps can reach the contract list's Import.
    L m_list;

private:
    // Wraps the typed callbacks in map-based editor operations. Each one rebuilds a record with
    // fromValues, calls the typed callback, and writes back with toValues only on success, so a
    // failed save or step leaves the editor's map as it was.
    TRecordEditFrm *openEditor(const R &r, const typename L::Callbacks &c, bool isNew)
    {
        const TRegisterDef<R> &def = Set::Def();
        TRecordEditorOps ops;
        ops.Save = [c, &def](QVariantMap &v) {
            R rec = fromValues(def, v);
            if (!c.Save(rec))
                return false;
            v = toValues(def, rec);
            return true;
        };
        ops.Prior = [c, &def](const QVariantMap &from, QVariantMap &out) {
            R rec;
            if (!c.Prior(fromValues(def, from), rec))
                return false;
            out = toValues(def, rec);
            return true;
        };
        ops.Next = [c, &def](const QVariantMap &from, QVariantMap &out) {
            R rec;
            if (!c.Next(fromValues(def, from), rec))
                return false;
            out = toValues(def, rec);
            return true;
        };
        const QString keyField = m_keyField;
        // The key is read from the map, so a missing key becomes 0. The cached row is dropped only
        // after Set::Remove succeeds and only if the list is open and holds that key. When Remove
        // fails, nothing in the list changes.
        ops.Delete = [this, keyField](const QVariantMap &v) {
            const int key = v.value(keyField).toInt();
            if (!Set::Remove(key))
                return false;
            TDataSet *ds = m_list.DataSet();
            if (ds->Active() && ds->Locate(keyField, key))
                ds->Delete();
            return true;
        };
        // Fetches the stored record again by key and replaces the whole map. On failure v is left
        // as it was.
        ops.Reload = [keyField, &def](QVariantMap &v) {
            R rec;
            if (!Set::Fetch(v.value(keyField).toInt(), 0, rec))
                return false;
            v = toValues(def, rec);
            return true;
        };
        // Printing works by moving the list's cursor to the record's row, so nothing is printed
        // when the list is closed or does not hold that key.
        ops.Print = [this, keyField](const QVariantMap &v) {
            TDataSet *ds = m_list.DataSet();
            if (ds->Active() && ds->Locate(keyField, v.value(keyField)))
                m_list.PrintOne();
        };
        // The owner is copied when the editor opens, so this editor's picker keeps that window
        // even if a later New, Edit or NewFor changes m_owner.
        QWidget *owner = m_owner;
        ops.PickEmployee = [owner](QVariantMap &out) { return pickEmployee(owner, out); };
        // For a new record the editor is shown empty, and the caller then seeds it with NewRecord
        // and the employee's EmpId, EmpCode and EmpName.
        auto *editor = new TRecordEditFrm(m_editor, ops, keyField, owner);
        if (!isNew)
            editor->ShowRecord(toValues(def, r));
        editor->show();
        return editor;
    }

    // The kind's editor table, which is passed to every editor this object opens.
    TRecordEditorDef m_editor;
    // The name of the key column used by Delete, Reload and Print, for example "ContractId" for
    // contracts and "Id" for the other kinds.
    QString m_keyField;
    // The window last passed to New, Edit or NewFor; it is null until one of them runs.
    QWidget *m_owner = nullptr;
};

// MonthStart and MonthEnd are evaluated on each call, so a link that calls this always counts the
// current month.
QVariantMap thisMonth(const char *from, const char *to)
{
    return {{QString::fromLatin1(from), MonthStart()}, {QString::fromLatin1(to), MonthEnd()}};
}

// The filter builders fill in the caption, the control kind and the field name. Date and number
// ranges take a lower and an upper field name plus a second caption, which defaults to "截止" for
// dates and is always "至" for numbers.
TListFilter text(const char *caption, const char *field) { return {S(caption), TFilterControl::Text, QString::fromLatin1(field)}; }
TListFilter codeFilter() { return {gFieldCaptions.Code, TFilterControl::Text, QStringLiteral("EmpCode")}; }
TListFilter pick(const char *caption, const char *field, int list)
{
    TListFilter f{S(caption), TFilterControl::PickList, QString::fromLatin1(field)};
    f.PickList = list;
    return f;
}
TListFilter values(const char *caption, const char *field, std::function<QString()> source)
{
    TListFilter f{S(caption), TFilterControl::Values, QString::fromLatin1(field)};
    f.Values = std::move(source);
    return f;
}
TListFilter dates(const char *caption, const char *from, const char *to, const char *between = "截止")
{
    TListFilter f{S(caption), TFilterControl::DateRange, QString::fromLatin1(from), QString::fromLatin1(to)};
    f.Caption2 = S(between);
    return f;
}
TListFilter numbers(const char *caption, const char *from, const char *to)
{
    TListFilter f{S(caption), TFilterControl::NumberRange, QString::fromLatin1(from), QString::fromLatin1(to)};
    f.Caption2 = S("至");
    return f;
}
TListFilter choice(const char *caption, const char *field, const QStringList &choices)
{
    TListFilter f{S(caption), TFilterControl::Choice, QString::fromLatin1(field)};
    f.Choices = choices;
    return f;
}
TListLink link(const char *format, std::function<QVariantMap()> values) { return {S(format), std::move(values)}; }

// Required is set only when a message is given; a null pointer leaves the field's Required at its
// default.
TEditField field(const char *name, const char *caption, TEditKind kind, const char *required = nullptr)
{
    TEditField f{QString::fromLatin1(name), S(caption), kind};
    if (required)
        f.Required = S(required);
    return f;
}
// Uses the shared caption gFieldCaptions.Code, whereas the reward and assessment editors write
// their own "工号" caption.
TEditField codeField() { return {QStringLiteral("EmpCode"), gFieldCaptions.Code, TEditKind::ReadOnly}; }
TEditField pickField(const char *name, const char *caption, int list, const char *required = nullptr)
{
    TEditField f = field(name, caption, TEditKind::PickList, required);
    f.PickList = list;
    return f;
}
TEditField valuesField(const char *name, const char *caption, std::function<QString()> source, const char *required = nullptr)
{
    TEditField f = field(name, caption, TEditKind::Values, required);
    f.Values = std::move(source);
    return f;
}
// The returned function asks gPickLists each time it runs, so the list is read when it is needed,
// not when the table is built. The captured pointer must outlive the function, and every caller
// passes a string literal.
std::function<QString()> labelledList(const char *label)
{
    return [label] { return gPickLists.GetListByLabel(S(label)); };
}

// Each named field gets today's date from ClockToday at midnight, stored as a QDateTime.
void setNow(QVariantMap &v, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        v.insert(QString::fromLatin1(n), QDateTime(ClockToday(), QTime(0, 0)));
}

// Creates the window with owner as its parent and shows it at once; the caller then sets filters
// and starts the query.
TRecordListFrm *show(const TRecordListDef &def, IRecordListOps *ops, QWidget *owner)
{
    auto *frm = new TRecordListFrm(def, ops, owner);
    frm->show();
    return frm;
}

// ---- Contracts ---------------------------------------------------------------

class TContractOps : public TKindOps<TContractList, TContractSet, RContract> {
public:
    using TKindOps::TKindOps;
    // Contracts are the only kind here whose ops report import. Import goes to
    // TContractList::Import, which checks right 27, the same number as this editor's SaveRight.
    bool CanImport() const override { return true; }
    bool Import() override { return m_list.Import(); }
};

TRecordEditorDef contractEditor()
{
    TRecordEditorDef d;
    d.Caption = S("合同");
    d.Fields = {codeField(),
                field("EmpName", "姓名", TEditKind::ReadOnly),
                field("ContractNo", "合同编号", TEditKind::Text),
                valuesField("ContractName", "合同名称", [] { return TContractSet::ContractNames(); }),
                valuesField("ContractType", "合同类型", [] { return TContractSet::ContractTypes(); }, "类别必须填写"),
                field("Signdate", "签订日期", TEditKind::Date),
                field("Validate", "生效日期", TEditKind::Date),
                field("Invalidate", "失效日期", TEditKind::OptionalDate),
                field("Contractmarks", "合同描述", TEditKind::Memo)};
    // These rights are numbers the editor checks. DeleteRight 28 matches the delete right that
    // TContractList passes in RecordLists.cpp.
    d.SaveRight = 27;
    d.DeleteRight = 28;
    d.DeleteQuestion = framed("确定要撤消该记录吗?");
    // Invalidate is set to a null QVariant, so a new contract starts with its optional end date
    // empty while both other dates start at today.
    d.NewDefaults = [](QVariantMap &v) {
        setNow(v, {"Signdate", "Validate"});
        v.insert(QStringLiteral("Invalidate"), QVariant());
    };
    return d;
}

// ---- Rewards -----------------------------------------------------------------

TRecordEditorDef rewardEditor()
{
    TRecordEditorDef d;
    d.Caption = S("奖惩");
    d.Fields = {field("EmpCode", "工号", TEditKind::ReadOnly),
                field("EmpName", "职员", TEditKind::ReadOnly),
                field("GrantDate", "奖惩日期", TEditKind::Date),
                pickField("Title", "奖惩类别", plRewardType, "奖惩类别必须填写"),
                pickField("Sanctionman", "批准人", plApprover),
                field("SanctionDept", "批准部门", TEditKind::Text),
                field("Contents", "奖惩内容", TEditKind::Memo),
                field("Reasons", "奖惩原因", TEditKind::Memo),
                field("CancelDate", "撤消日期", TEditKind::OptionalDate),
                field("CancelReason", "撤消原因", TEditKind::Text),
                field("Notes", "备注", TEditKind::Memo)};
    d.SaveRight = 16;
    d.DeleteRight = 17;
    d.DeleteQuestion = S("\r\n确定要撤消该记录吗?\t");
    // The reason is named after the kind: "嘉奖原因必须填写".
    d.Check = [](const QVariantMap &v) {
        // A reason made only of whitespace counts as empty. The message takes the Title text, and
        // the check returns false after showing it.
        if (!v.value(QStringLiteral("Reasons")).toString().trimmed().isEmpty())
            return true;
        MessageSink().show(MsgKind::Information, kInfoCaption,
                           QStringLiteral("\r%1原因必须填写\t").arg(v.value(QStringLiteral("Title")).toString()), MsgButtons::Ok);
        return false;
    };
    d.NewDefaults = [](QVariantMap &v) { setNow(v, {"GrantDate"}); };
    return d;
}

// ---- Vacations ---------------------------------------------------------------

TRecordEditorDef vacationEditor()
{
    TRecordEditorDef d;
    d.Caption = S("休假");
    d.Fields = {codeField(),
                field("EmpName", "姓名", TEditKind::ReadOnly),
                field("Appdate", "申请日期", TEditKind::Date),
                field("Bgndate", "开始日期", TEditKind::Date),
                field("Endate", "截止日期", TEditKind::Date),
                field("Termdate", "销假日期", TEditKind::OptionalDate),
                pickField("Typ", "休假类型", plVacationType, "休假类别必须填写"),
                pickField("Sanctionman", "批准人", plApprover),
                field("Remarks", "休假描述", TEditKind::Memo)};
    d.SaveRight = 25;
    d.DeleteRight = 26;
    d.DeleteQuestion = framed("确定要撤消该休假记录吗?");
    // Vacations are the only kind here whose editor sets a CloseQuestion.
    d.CloseQuestion = S("\r休假信息已修改, 是否保存?\t\t");
    d.NewDefaults = [](QVariantMap &v) { setNow(v, {"Appdate", "Bgndate", "Endate"}); };
    return d;
}

// ---- Assessments -------------------------------------------------------------

TRecordEditorDef testEditor()
{
    TRecordEditorDef d;
    d.Caption = S("考核");
    d.Fields = {field("EmpCode", "工号", TEditKind::ReadOnly),
                field("EmpName", "职员", TEditKind::ReadOnly),
                field("Testday", "考核日期", TEditKind::Date),
                valuesField("TesType", "考核类别", labelledList("考核类别"), "类别必须填写"),
                valuesField("TesTerm", "考核期间", labelledList("考核期间")),
                valuesField("Tesgrade", "考核等级", labelledList("考核等级")),
                pickField("Tesman", "考核人", plApprover),
                field("Tesmark", "考核成绩", TEditKind::Number),
                field("TesOpinion", "考核评价", TEditKind::Memo),
                field("Tesnote", "备注", TEditKind::Memo)};
    // These rights are numbers the editor checks. DeleteRight 40 matches the delete right that
    // TTestList passes in RecordLists.cpp.
    d.SaveRight = 41;
    d.DeleteRight = 40;
    d.DeleteQuestion = S("\r\n确定要撤消该记录吗?\t");
    d.NewDefaults = [](QVariantMap &v) { setNow(v, {"Testday"}); };
    return d;
}

// A new record of the kind for one employee; the operations go with the
// editor.
template <class Ops>
TRecordEditFrm *newRecordFor(Ops *ops, QWidget *owner, int empId)
{
    // The ops object is owned from the start, so it is freed when empId is not positive or the
    // employee cannot be read, in which case the function returns nullptr.
    std::unique_ptr<Ops> owned(ops);
    REmployee e;
    if (empId <= 0 || !TEmployeeSet::ReadEmployee(empId, e))
        return nullptr;
    const QVariantMap employee{{QStringLiteral("EmpId"), e.Id}, {QStringLiteral("EmpCode"), e.Code},
                               {QStringLiteral("EmpName"), e.Name}};
    TRecordEditFrm *editor = ops->NewFor(owner, employee);
    // Once the editor exists, the editor's destroyed signal frees ops. The unique_ptr gives up
    // ownership only after the connection is made, so the object is never freed twice or lost.
    QObject::connect(editor, &QObject::destroyed, [ops] { delete ops; });
    owned.release();
    return editor;
}

} // namespace

namespace RecordWindows {

// Each of these calls builds a fresh ops object over a new list of the kind, used only by this one
// editor.
TRecordEditFrm *NewVacationFor(QWidget *owner, int empId)
{
    return newRecordFor(new TKindOps<TVacationList, TVacationSet, RVacation>(vacationEditor(), QStringLiteral("Id")), owner,
                        empId);
}

TRecordEditFrm *NewRewardFor(QWidget *owner, int empId)
{
    return newRecordFor(new TKindOps<TRewardList, TRewardSet, RReward>(rewardEditor(), QStringLiteral("Id")), owner, empId);
}

TRecordEditFrm *NewAssessmentFor(QWidget *owner, int empId)
{
    return newRecordFor(new TKindOps<TTestList, TTestSet, RTest>(testEditor(), QStringLiteral("Id")), owner, empId);
}

TRecordListFrm *OpenContracts(QWidget *owner, bool reminder)
{
    TRecordListDef d;
    // A reminder window differs only in its caption and in the InvalidHint filter preset to "提醒"
    // below.
    d.Caption = reminder ? S("合同提醒") : S("合同库");
    d.LayoutId = 15;
    d.OptionPages = 1;
    d.Filters = {text("关键字", "Keyword"),
                 codeFilter(),
                 text("职员姓名", "EmpName"),
                 values("合同类型", "ContractType", [] { return TContractSet::ContractTypes(); }),
                 values("合同名称", "ContractName", [] { return TContractSet::ContractNames(); }),
                 dates("签订日期", "Signdate1", "Signdate2"),
                 dates("生效日期", "Validate1", "Validate2"),
                 dates("失效日期", "Invalidate1", "Invalidate2"),
                 text("备    注", "Contractmarks"),
                 choice("到期", "InvalidHint", {S("失效"), S("有效"), S("提醒"), S("无固定期限"), S("不限")})};
    // Each quick link's values set only InvalidHint to the link's own word, and CountWith uses
    // those values as the whole filter.
    auto hint = [](const char *choice) {
        return [choice] { return QVariantMap{{QStringLiteral("InvalidHint"), S(choice)}}; };
    };
    d.Links = {link("失效(%1)", hint("失效")), link("有效(%1)", hint("有效")), link("无固定期限(%1)", hint("无固定期限")),
               link("本周到期(%1)", hint("本周到期")), link("下周到期(%1)", hint("下周到期"))};
    // Contracts are keyed by ContractId, unlike the other kinds here, which use Id.
    auto *frm = show(d, new TContractOps(contractEditor(), QStringLiteral("ContractId")), owner);
    if (reminder)
        frm->SetFilter(QStringLiteral("InvalidHint"), S("提醒"));
    // The query is handed to RunCommand only after the preset filter is set, so the first search
    // already uses it.
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenRewards(QWidget *owner, const QString &empCode)
{
    TRecordListDef d;
    d.Caption = S("奖惩记录");
    d.LayoutId = 3;
    d.Filters = {codeFilter(),
                 text("职员姓名", "EmpName"),
                 dates("奖惩日期", "GrantDate1", "GrantDate2", "截止日期"),
                 text("奖惩内容", "Contents"),
                 pick("奖惩类别", "Title", plRewardType),
                 text("奖惩原因", "Reasons"),
                 text("撤消原因", "CancelReason"),
                 text("备    注", "Notes"),
                 pick("批 准 人", "Sanctionman", plApprover),
                 dates("撤消日期", "CancelDate1", "CancelDate2", "截止日期"),
                 text("批准部门", "SanctionDept")};
    d.Links = {link("本月奖惩(%1)", [] { return thisMonth("GrantDate1", "GrantDate2"); })};
    auto *frm = show(d, new TKindOps<TRewardList, TRewardSet, RReward>(rewardEditor(), QStringLiteral("Id")), owner);
    // An empty code leaves the code filter blank, so every employee's rewards are listed.
    if (!empCode.isEmpty())
        frm->SetFilter(QStringLiteral("EmpCode"), empCode);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenVacations(QWidget *owner, const QString &empCode, int empId)
{
    TRecordListDef d;
    d.Caption = S("休假记录");
    d.LayoutId = 6;
    d.Filters = {codeFilter(),
                 text("职员姓名", "EmpName"),
                 dates("开始日期", "Bgndate1", "Bgndate2"),
                 dates("截止日期", "Endate1", "Endate2"),
                 pick("休假类型", "Typ", plVacationType),
                 pick("批准人", "Sanctionman", plApprover),
                 text("备    注", "Remarks")};
    auto *frm = show(d, new TKindOps<TVacationList, TVacationSet, RVacation>(vacationEditor(), QStringLiteral("Id")), owner);
    if (!empCode.isEmpty())
        frm->SetFilter(QStringLiteral("EmpCode"), empCode);
    // A positive empId adds a fixed EmpId condition on top of the editable filters, so the user
    // cannot widen the list past that employee.
    if (empId > 0)
        frm->SetFixedCondition(QStringLiteral("EmpId"), empId);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

// The code filter is left empty here, so only the fixed EmpId condition limits the rows.
TRecordListFrm *OpenVacationsOf(QWidget *owner, int empId) { return OpenVacations(owner, QString(), empId); }

TRecordListFrm *OpenAssessments(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("考核记录");
    d.LayoutId = 24;
    d.OptionPages = 2;
    d.Filters = {codeFilter(),
                 text("职员姓名", "EmpName"),
                 dates("考核日期", "Testday1", "Testday2", "截止日期"),
                 text("考核评价", "TesOpinion"),
                 values("考核类别", "TesType", labelledList("考核类别")),
                 values("考核等级", "Tesgrade", labelledList("考核等级")),
                 values("考核期间", "TesTerm", labelledList("考核期间")),
                 pick("考 核 人", "Tesman", plApprover),
                 numbers("考核成绩", "Tesmark1", "Tesmark2"),
                 text("备    注", "Tesnote")};
    // Assessments have no quick links and no preset filter, so the first query runs with the
    // filters empty.
    auto *frm = show(d, new TKindOps<TTestList, TTestSet, RTest>(testEditor(), QStringLiteral("Id")), owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

} // namespace RecordWindows
