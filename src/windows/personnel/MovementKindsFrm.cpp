// Transfers ("调职") and probation ("试用"): their lists and editors.

#include "windows/personnel/RecordKindOpsFrm.h"
#include "windows/personnel/RecordKindsFrm.h"

using namespace RecordKinds;

namespace {

// ---- Transfers ---------------------------------------------------------------

TKindCodec<RPostmove> transferCodec()
{
    using R = RPostmove;
    TKindCodec<R> c;
    c.Columns = {member(&R::Id, "Id"),           member(&R::EmpId, "EmpId"),
                 member(&R::EmpCode, "EmpCode"), member(&R::EmpName, "EmpName"),
                 member(&R::MoveDate, "MoveDate"), member(&R::DeptId1, "DeptId1"),
                 member(&R::DeptId2, "DeptId2"), member(&R::DeptName1, "DeptName1"),
                 member(&R::DeptName2, "DeptName2"), member(&R::Duty1, "Duty1"),
                 member(&R::Duty2, "Duty2"),     member(&R::Sanctionman, "Sanctionman"),
                 member(&R::MoveReason, "MoveReason"), member(&R::MoveNote, "MoveNote")};
    // Reads one transfer by its Id key.
    c.Fetch = [](int key, R &out) { return TPostmoveSet::Fetch(key, 0, out); };
    c.Remove = [](int key) { return TPostmoveSet::Remove(key); };
    return c;
}

TRecordEditorDef transferEditor()
{
    const QString duty = gFieldCaptions.Duty;
    TRecordEditorDef d;
    d.Caption = S("调职");
    // The last argument is the text shown when the field is left empty; duty2 sets the same thing
    // through Required.
    TEditField dept = field("DeptName2", "调后部门", TEditKind::Picked, "调后部门必须填写");
    // This pick fills only the id and the name of the new department; a transfer has no department
    // code column.
    dept.Pick = pickDepartment("DeptId2", "DeptName2");
    TEditField duty1 = field("Duty1", "", TEditKind::ReadOnly);
    // Both duty captions are built from gFieldCaptions.Duty, so they follow whatever that caption
    // is set to.
    duty1.Caption = S("调前") + duty;
    TEditField duty2 = pickField("Duty2", "", plDuty);
    duty2.Caption = S("调后") + duty;
    duty2.Required = S("调后") + duty + S("必须填写");
    d.Fields = {field("EmpName", "职员", TEditKind::ReadOnly),
                codeField(),
                field("MoveDate", "调动日期", TEditKind::Date),
                field("DeptName1", "调前部门", TEditKind::ReadOnly),
                duty1,
                dept,
                duty2,
                pickField("MoveReason", "调动原因", plMoveReason, "调动原因必须填写"),
                pickField("Sanctionman", "批准人", plApprover),
                field("MoveNote", "调动说明", TEditKind::Memo)};
    // The editor checks these rights before it saves or deletes a record.
    d.SaveRight = 13;
    d.DeleteRight = 14;
    d.DeleteQuestion = framed("确定要删除记录吗?");
    // Shown as "\r" text "\t": the failure text keeps its own line break.
    d.SaveFailure = S("\n保存操作失败,原因不确定.");
    d.DeleteFailure = S("没有成功删除该记录");
    // Asked when the window is closed while its edit face is showing: Yes saves, and a failed save
    // keeps the window open; Cancel keeps it open.
    d.CloseQuestion = S("\r调职信息已修改, 是否保存?\t\t");
    // A new transfer starts from where the employee is now.
    d.NewDefaults = [](QVariantMap &v) {
        // NewRecord sets the key to 0 before calling this. EmpId comes from the employee map the
        // opener passed in. If that employee cannot be read, the from-department and from-duty
        // start empty.
        setNow(v, {"MoveDate"});
        REmployee e;
        if (TEmployeeSet::ReadEmployee(v.value(QStringLiteral("EmpId")).toInt(), e)) {
            v.insert(QStringLiteral("DeptId1"), e.DutyDeptId);
            v.insert(QStringLiteral("DeptName1"), e.DutyDeptName);
            v.insert(QStringLiteral("Duty1"), e.DutyName);
        }
    };
    return d;
}

// ---- Probation ---------------------------------------------------------------

TKindCodec<REmpTrial> trialCodec()
{
    using R = REmpTrial;
    TKindCodec<R> c;
    // There is no Id column; TryId is the editor's key and EmpId identifies the list's rows.
    c.Columns = {member(&R::EmpId, "EmpId"),       member(&R::TryId, "TryId"),
                 member(&R::EmpCode, "EmpCode"),   member(&R::EmpName, "EmpName"),
                 member(&R::TryJob, "TryJob"),     member(&R::TryDate1, "TryDate1"),
                 member(&R::TryDate2, "TryDate2"), member(&R::TryWage, "TryWage"),
                 member(&R::TryPlan, "TryPlan"),   member(&R::TestDate, "TestDate"),
                 member(&R::Testman, "Testman"),   member(&R::TryResult, "TryResult")};
    // The key is matched against EmpId, not TryId, which fits SetRowKey("EmpId") in OpenTrials. No
    // match returns false; otherwise out takes the row the set holds after Search.
    c.Fetch = [](int key, R &out) {
        TTrialSet set;
        set.Where()->EmpIdFld()->SetValue(key);
        if (set.Search() < 1)
            return false;
        out = set.AsData();
        return true;
    };
    c.Remove = [](int key) { return TTrialSet::RemoveTrial(key); };
    return c;
}

TRecordEditorDef trialEditor()
{
    TRecordEditorDef d;
    d.Caption = S("试用");
    // The employee is chosen outside this form; EmpName is read-only but required, so a trial with
    // no employee is refused.
    d.Fields = {codeField(),
                field("EmpName", "姓名", TEditKind::ReadOnly, "试用职工必须选择"),
                field("TryJob", "试用职位", TEditKind::Text),
                field("TryDate1", "试用日期", TEditKind::Date),
                field("TryDate2", "至", TEditKind::Date),
                field("TryWage", "试用工资", TEditKind::Number),
                field("TryPlan", "试用计划", TEditKind::Memo),
                field("TestDate", "转正日期", TEditKind::OptionalDate),
                pickField("Testman", "考核人", plApprover),
                field("TryResult", "试用结果", TEditKind::Memo)};
    d.SaveRight = 50;
    d.DeleteRight = 49;
    // DeleteClick fills %1 with the record's EmpName.
    d.DeleteQuestion = S("\r\n确定要删除%1的试用信息吗? \t");
    d.NewDefaults = [](QVariantMap &v) {
        setNow(v, {"TryDate1"});
        // The trial end date is three months after today, at midnight. QDate::addMonths clamps to
        // the month's last day, so 31 January gives the last day of February.
        v.insert(QStringLiteral("TryDate2"), QDateTime(ClockToday().addMonths(3), QTime(0, 0)));
        // A regular-employee date the employee has already is kept.
        if (!v.contains(QStringLiteral("TestDate")))
            v.insert(QStringLiteral("TestDate"), QVariant());
    };
    return d;
}

} // namespace

IRecordListOps *RecordKinds::NewTransferOps()
{
    // Returns a new object; transfers are keyed by their Id column.
    return new TKindOps<TPostmoveList, RPostmove>(transferEditor(), transferCodec(), QStringLiteral("Id"));
}

namespace RecordWindows {

TRecordListFrm *OpenTransfers(QWidget *owner, int empId)
{
    const QString duty = gFieldCaptions.Duty;
    TRecordListDef d;
    d.Caption = S("调职查询");
    d.LayoutId = 1;
    TListFilter duty1 = pick("", "Duty1", plDuty);
    duty1.Caption = S("调前") + duty;
    TListFilter duty2 = pick("", "Duty2", plDuty);
    duty2.Caption = S("调后") + duty;
    d.Filters = {codeFilter(),
                 text("职员姓名", "EmpName"),
                 dates("调职日期", "MoveDate1", "MoveDate2", "截止日期"),
                 text("调前部门", "Dept1"),
                 text("调后部门", "Dept2"),
                 duty1,
                 duty2,
                 pick("调动原因", "MoveReason", plMoveReason),
                 pick("批准人", "Sanctionman", plApprover),
                 text("备    注", "MoveNote")};
    d.Links = {link("本月调职(%1)", [] { return thisMonth("MoveDate1", "MoveDate2"); })};
    // An empId of 0 or less lists every employee's transfers; a positive one fixes the list to
    // that employee.
    if (empId > 0)
        d.Fixed.insert(QStringLiteral("EmpId"), empId);
    auto *frm = show(d, NewTransferOps(), owner);
    // The first query runs through RunCommand, as the window's other commands do.
    RunCommand([frm] { frm->Query(); });
    return frm;
}

void NewTransfer(QWidget *owner, int empId, std::function<void(int)> saved)
{
    REmployee e;
    // An employee that cannot be read opens nothing, and saved is never called.
    if (!TEmployeeSet::ReadEmployee(empId, e))
        return;
    const TKindCodec<RPostmove> codec = transferCodec();
    TRecordEditorOps ops;
    ops.Save = [codec, saved](QVariantMap &v) {
        RPostmove r = codec.From(v);
        if (!TPostmoveSet::SaveTransfer(r))
            return false;
        // SaveTransfer may set r.Id. The values are rebuilt from r so the editor sees the new key,
        // and saved receives that id.
        v = codec.To(r);
        if (saved)
            saved(r.Id);
        return true;
    };
    auto *editor = new TRecordEditFrm(transferEditor(), ops, QStringLiteral("Id"), owner);
    // Once saved, the editor closes instead of switching back to its view face.
    editor->SetCloseAfterSave(true);
    editor->NewRecord({{QStringLiteral("EmpId"), e.Id}, {QStringLiteral("EmpCode"), e.Code}, {QStringLiteral("EmpName"), e.Name}});
    editor->show();
}

TRecordListFrm *OpenTrials(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("试用记录");
    d.LayoutId = 37;
    d.Filters = {text("工号", "EmpCode"),
                 text("姓名", "EmpName"),
                 text("试用职位", "TryJob"),
                 dates("试用日期", "TryDate1A", "TryDate1B", "至"),
                 dates("转正日期", "TryDate2A", "TryDate2B", "至"),
                 numbers("试用工资", "TryWage1", "TryWage2"),
                 dates("考核日期", "TestDate1", "TestDate2", "至"),
                 text("考核人", "Testman")};
    auto *ops = new TKindOps<TTrialList, REmpTrial>(trialEditor(), trialCodec(), QStringLiteral("TryId"));
    // Rows are identified by EmpId while the editor's key stays TryId; trialCodec's Fetch looks up
    // by EmpId.
    ops->SetRowKey(QStringLiteral("EmpId"));
    auto *frm = show(d, ops, owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

void EditTrial(QWidget *owner, const REmpTrial &r, std::function<bool(REmpTrial &)> save)
{
    // A trial with no employee opens nothing.
    if (r.EmpId <= 0)
        return;
    const TKindCodec<REmpTrial> codec = trialCodec();
    TRecordEditorOps ops;
    ops.Save = [codec, save](QVariantMap &v) {
        REmpTrial rec = codec.From(v);
        if (!save || !save(rec))
            return false;
        v = codec.To(rec);
        return true;
    };
    auto *editor = new TRecordEditFrm(trialEditor(), ops, QStringLiteral("TryId"), owner);
    editor->SetCloseAfterSave(true);
    // A saved trial (TryId above 0) is shown and then switched straight into editing. Otherwise a
    // new record starts from the employee's identity.
    if (r.TryId > 0) {
        editor->ShowRecord(codec.To(r));
        editor->EditRecord();
    } else {
        QVariantMap employee{{QStringLiteral("EmpId"), r.EmpId},
                             {QStringLiteral("EmpCode"), r.EmpCode},
                             {QStringLiteral("EmpName"), r.EmpName}};
        // TestDate is passed only when it holds a real date, so trialEditor's defaults keep it;
        // otherwise they start it empty.
        if (r.TestDate.isValid() && !r.TestDate.isNull())
            employee.insert(QStringLiteral("TestDate"), r.TestDate);
        editor->NewRecord(employee);
    }
    editor->show();
}

} // namespace RecordWindows
