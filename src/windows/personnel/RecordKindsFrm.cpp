/*
 * Defines the editors for contracts, rewards, vacations and assessments: their fields, required
 * messages, rights, questions and new-record defaults. Also defines the list windows for those
 * kinds and for leavings. NewKindOps pairs each editor definition with its register's codec inside
 * a TKindOps. Each Open function builds a list definition with filters and quick links, shows it
 * over those operations, and runs one query. Leavings take another path: TLeavingOps drives a
 * TDisbackEditFrm with record-typed operations instead of a value map. The RecordWindows New
 * functions open a new record for one employee that saves straight to the register.
 */
#include "windows/personnel/RecordKindsFrm.h"

#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/RecordKindOpsFrm.h"

#include <memory>

using namespace RecordKinds;

namespace {

// ---- Contracts ---------------------------------------------------------------

class TContractOps : public TKindOps<TContractList, RContract> {
public:
    using TKindOps::TKindOps;
    // Contracts are the only kind in this file whose list offers an import, and the list itself
    // performs it.
    bool CanImport() const override { return true; }
    bool Import() override { return m_list.Import(); }
};

TRecordEditorDef contractEditor()
{
    TRecordEditorDef d;
    d.Caption = S("合同");
    // EmpCode and EmpName are read-only. They come from the employee picked for a new record and
    // cannot be typed.
    d.Fields = {codeField(),
                field("EmpName", "姓名", TEditKind::ReadOnly),
                field("ContractNo", "合同编号", TEditKind::Text),
                valuesField("ContractName", "合同名称", [] { return TContractSet::ContractNames(); }),
                valuesField("ContractType", "合同类型", [] { return TContractSet::ContractTypes(); }, "类别必须填写"),
                field("Signdate", "签订日期", TEditKind::Date),
                field("Validate", "生效日期", TEditKind::Date),
                field("Invalidate", "失效日期", TEditKind::OptionalDate),
                field("Contractmarks", "合同描述", TEditKind::Memo)};
    d.SaveRight = 27;
    d.DeleteRight = 28;
    d.DeleteQuestion = framed("确定要撤消该记录吗?");
    d.NewDefaults = [](QVariantMap &v) {
        setNow(v, {"Signdate", "Validate"});
        // Invalidate is set to null, so a new contract starts with no expiry date on its optional
        // date control.
        v.insert(QStringLiteral("Invalidate"), QVariant());
    };
    return d;
}

// ---- Rewards -----------------------------------------------------------------

TRecordEditorDef rewardEditor()
{
    TRecordEditorDef d;
    d.Caption = S("奖惩");
    // Only Title is required through a field message; Reasons is required through Check below.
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
    // This question has no "%1", so the employee's name is not put in.
    d.DeleteQuestion = S("\r\n确定要撤消该记录吗?\t");
    // The reason is named after the kind: "嘉奖原因必须填写".
    d.Check = [](const QVariantMap &v) {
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
    // Vacations are the only kind here with a close question, asked when the editor closes while
    // its edit face is shown.
    d.CloseQuestion = S("\r休假信息已修改, 是否保存?\t\t");
    // A new vacation is applied for, begins and ends today until the dates are changed.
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
    d.SaveRight = 41;
    d.DeleteRight = 40;
    d.DeleteQuestion = S("\r\n确定要撤消该记录吗?\t");
    d.NewDefaults = [](QVariantMap &v) { setNow(v, {"Testday"}); };
    return d;
}

// ---- Leavings ----------------------------------------------------------------

class TLeavingOps : public IRecordListOps {
public:
    TDataSet *Rows() override { return m_list.DataSet(); }
    TCustomWhere *Where() override { return m_list.Where(); }
    int Search() override { return m_list.Search(); }
    // Counts the same way as TKindOps::CountWith, over a separate TEmpbackList, so the window's
    // list is untouched.
    int CountWith(const QVariantMap &filter) override
    {
        TEmpbackList other;
        other.Where()->Clear();
        for (auto it = filter.cbegin(); it != filter.cend(); ++it)
            other.Where()->FieldByName(it.key())->SetValue(it.value());
        return other.Search();
    }
    void New(QWidget *owner) override
    {
        REmployee e;
        // Cancelling the picker, or an employee that cannot be read, opens nothing.
        if (!pickLeaver(owner, e))
            return;
        TDisbackEditFrm *w = open(owner);
        // The window opens first. If NewLeaving refuses the employee, the window is closed again.
        if (!w->NewLeaving(e))
            w->close();
    }
    void Edit(QWidget *owner) override
    {
        // With an empty list, edit does nothing; otherwise the current row opens in the editor.
        if (m_list.DataSet()->IsEmpty())
            return;
        open(owner)->ShowRecord(m_list.AsData());
    }
    // Undoing a return or a leaving from the list needs the right to delete
    // leavings.
    bool Delete() override
    {
        // Without right 23, this returns false and nothing is deleted.
        if (!gOperator.CheckRight(23, false))
            return false;
        return m_list.Delete();
    }
    bool PrintList() override { return m_list.PrintList(); }

private:
    static bool pickLeaver(QWidget *owner, REmployee &e)
    {
        QVariantMap v;
        // The picked map is used only for its key; the full employee is then read again.
        return pickEmployee(owner, v) && TEmployeeSet::ReadEmployee(v.value(QStringLiteral("EmpId")).toInt(), e);
    }
    TDisbackEditFrm *open(QWidget *owner)
    {
        TDisbackOps ops;
        // The leaving operations go through the list, so its rows stay in step with the store.
        ops.SaveLeaving = [this](REmpback &r) { return m_list.SaveLeavingRecord(r); };
        ops.SaveReturn = [this](REmpback &r) { return m_list.SaveReturnRecord(r); };
        ops.CancelLeaving = [this](const REmpback &r) { return m_list.CancelLeavingRecord(r); };
        ops.DeleteReturn = [this](const REmpback &r) {
            // The store is changed first. If cancelling the return fails, the list row is left as
            // it was.
            if (!TEmpbackSet::CancelReturn(r))
                return false;
            // The list row becomes the leaving alone: the copy keeps the leaving's fields, clears
            // every return field and sets the return key to 0.
            REmpback left = r;
            left.BackId = 0;
            left.Backdate = left.BackDeptId = QVariant();
            left.BackDeptName = left.BackDuty = left.Backman = left.Backmarks = QString();
            TDataSet *ds = m_list.DataSet();
            // The row is found by JoutId in the list's Id column. If the list is closed or lacks
            // the row, only the store changed, and the result is still true.
            if (ds->Active() && ds->Locate(QStringLiteral("Id"), left.JoutId)) {
                ds->Edit();
                m_list.SetAsData(left);
                ds->Post();
            }
            return true;
        };
        ops.Prior = [this](const REmpback &from, REmpback &out) { return m_list.PriorRecord(from, out); };
        ops.Next = [this](const REmpback &from, REmpback &out) { return m_list.NextRecord(from, out); };
        ops.Print = [this](const REmpback &r) {
            // The row is located by its leaving key and printed. A record not in the list prints
            // nothing.
            if (m_list.DataSet()->Locate(QStringLiteral("Id"), r.JoutId))
                m_list.PrintOne();
        };
        // The editor's own employee pick uses the same owner and the same full read as New.
        ops.PickEmployee = [owner](REmployee &e) { return pickLeaver(owner, e); };
        auto *w = new TDisbackEditFrm(ops, owner);
        w->show();
        return w;
    }

    TEmpbackList m_list;
};


} // namespace

IRecordListOps *RecordKinds::NewKindOps(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Contracts:
        // Contracts are keyed by "ContractId"; the other kinds built here use "Id".
        return new TContractOps(contractEditor(), registerCodec<TContractSet, RContract>(), QStringLiteral("ContractId"));
    // Transfers, trainings and certificates are built by their own functions.
    case TRecordKind::Transfers: return NewTransferOps();
    case TRecordKind::Rewards:
        return new TKindOps<TRewardList, RReward>(rewardEditor(), registerCodec<TRewardSet, RReward>(), QStringLiteral("Id"));
    case TRecordKind::Vacations:
        return new TKindOps<TVacationList, RVacation>(vacationEditor(), registerCodec<TVacationSet, RVacation>(),
                                                      QStringLiteral("Id"));
    case TRecordKind::Trainings: return NewTrainingOps();
    case TRecordKind::Assessments:
        return new TKindOps<TTestList, RTest>(testEditor(), registerCodec<TTestSet, RTest>(), QStringLiteral("Id"));
    case TRecordKind::Certificates: return NewCertificateOps();
    }
    // Reached only for a value outside the enum, which yields no operations.
    return nullptr;
}

namespace RecordWindows {

// Each opens a new record for one employee outside any list; the editor closes after a successful
// save.
void NewVacation(QWidget *owner, int empId) { newRecordFor<TVacationSet, RVacation>(vacationEditor(), owner, empId, QStringLiteral("Id")); }
void NewReward(QWidget *owner, int empId) { newRecordFor<TRewardSet, RReward>(rewardEditor(), owner, empId, QStringLiteral("Id")); }
void NewAssessment(QWidget *owner, int empId) { newRecordFor<TTestSet, RTest>(testEditor(), owner, empId, QStringLiteral("Id")); }

TRecordListFrm *OpenContracts(QWidget *owner, bool reminder)
{
    TRecordListDef d;
    // The reminder window differs only in its caption and in the expiry filter set below.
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
    // hint("失效") returns a function yielding {InvalidHint: "失效"}. That map is the filter each
    // quick link counts with.
    auto hint = [](const char *choice) {
        return [choice] { return QVariantMap{{QStringLiteral("InvalidHint"), S(choice)}}; };
    };
    d.Links = {link("失效(%1)", hint("失效")), link("有效(%1)", hint("有效")), link("无固定期限(%1)", hint("无固定期限")),
               link("本周到期(%1)", hint("本周到期")), link("下周到期(%1)", hint("下周到期"))};
    auto *frm = show(d, NewKindOps(TRecordKind::Contracts), owner);
    // Set before the query, so the first query already uses the "提醒" choice.
    if (reminder)
        frm->SetFilter(QStringLiteral("InvalidHint"), S("提醒"));
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenRewards(QWidget *owner, int empId)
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
    // The link counts rewards whose grant date falls in the current month.
    d.Links = {link("本月奖惩(%1)", [] { return thisMonth("GrantDate1", "GrantDate2"); })};
    // A positive employee key puts EmpId into d.Fixed, so only that employee's rewards are listed.
    // A key of 0 or less lists everyone's.
    if (empId > 0)
        d.Fixed.insert(QStringLiteral("EmpId"), empId);
    auto *frm = show(d, NewKindOps(TRecordKind::Rewards), owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenVacations(QWidget *owner, int empId)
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
    // As for rewards: a positive employee key puts that employee's EmpId into d.Fixed.
    if (empId > 0)
        d.Fixed.insert(QStringLiteral("EmpId"), empId);
    auto *frm = show(d, NewKindOps(TRecordKind::Vacations), owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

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
    auto *frm = show(d, NewKindOps(TRecordKind::Assessments), owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenLeavings(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("离职记录");
    d.LayoutId = 12;
    d.Filters = {dates("离职日期", "DisDate1", "DisDate2", "截    止"),
                 dates("复职日期", "BackDate1", "BackDate2", "截    止"),
                 pick("批准人", "Backman", plApprover),
                 text("备    注", "Backmarks")};
    // One link counts this month's leavings by leaving date, the other this month's returns by
    // return date.
    d.Links = {link("本月离职(%1)", [] { return thisMonth("DisDate1", "DisDate2"); }),
               link("本月复职(%1)", [] { return thisMonth("BackDate1", "BackDate2"); })};
    // Leavings use their own TLeavingOps rather than NewKindOps, because their editor works on
    // REmpback records and not on a value map.
    auto *frm = show(d, new TLeavingOps, owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

} // namespace RecordWindows
