// Recruitment: the posts with their dialog and picker, the interviews with
// their editor.

#include "windows/personnel/RecordKindOpsFrm.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "windows/personnel/RecordPickFrm.h"

#include <memory>
#include <optional>

using namespace RecordKinds;

namespace {

// ---- Posts ------------------------------------------------------------------------

TRecordDialogDef jobDialog()
{
    TRecordDialogDef d;
    d.Caption = S("招聘项目");
    d.KeyField = QStringLiteral("Id");
    d.Fields = {field("JobName", "岗位名称", TEditKind::Text, "岗位名称必须填写"),
                field("Requirement", "岗位要求", TEditKind::Memo, "岗位要求必须填写"),
                valuesField("InviteWay", "招聘渠道", [] { return TZpjobSet::InviteWays(); }),
                field("ForDept", "需求部门", TEditKind::Text),
                field("Amount", "需求数量", TEditKind::Number),
                field("Confirmday", "确立日期", TEditKind::Date),
                field("Beginday", "开始日期", TEditKind::Date),
                field("Enday", "结束日期", TEditKind::Date),
                field("Notes", "备注", TEditKind::Memo)};
    d.SaveRight = 36;
    // A new post starts today.
    d.NewDefaults = [](QVariantMap &v) { setNow(v, {"Confirmday", "Beginday", "Enday"}); };
    return d;
}

// "..." of the post: the post picker ("招聘项目"); its key and name.
bool pickJob(QWidget *owner, QVariantMap &v)
{
    // Search fills the list before the picker binds to it. Layout 19 is also the layout of the
    // post list window.
    TZpjobList jobs;
    jobs.Search();
    TRecordPickFrm picker(S("招聘项目"), jobs.DataSet(), 19, owner);
    if (picker.exec() != QDialog::Accepted)
        return false;
    // AsData reads the row the picker's grid left current. The picker accepts only while the set
    // is open and has rows, so a row is there to read.
    const RZpjob job = jobs.AsData();
    v.insert(QStringLiteral("JobId"), job.Id);
    v.insert(QStringLiteral("JobName"), job.JobName);
    return true;
}

// ---- Interviews -----------------------------------------------------------------

TKindCodec<RZpapply> applyCodec()
{
    TKindCodec<RZpapply> c;
    c.Columns = TZpapplySet::Def().Columns;
    // The key is matched against the employee field (EmpIdFld), not the record's own Id. A Search
    // that returns fewer than one row means this employee has no interview.
    c.Fetch = [](int key, RZpapply &out) {
        TZpapplySet set;
        set.Where()->EmpIdFld()->SetValue(key);
        if (set.Search() < 1)
            return false;
        out = set.GetRecord();
        return true;
    };
    c.Remove = [](int key) {
        RZpapply r;
        // Both keys are set to the one given, because the interview list hands over employee keys
        // (its row key is EmpId).
        r.Id = r.EmpId = key;
        return TZpapplySet::RemoveApplication(r);
    };
    return c;
}

TRecordEditorDef applyEditor()
{
    TRecordEditorDef d;
    d.Caption = S("面试");
    TEditField job = field("JobName", "应聘岗位", TEditKind::Picked, "应聘岗位必须填写");
    // The "..." of the post runs the post picker, which writes JobId and JobName into the values
    // on accept.
    job.Pick = pickJob;
    d.Fields = {codeField(),
                field("EmpName", "姓名", TEditKind::ReadOnly),
                job,
                field("Faceday", "面试日期", TEditKind::Date),
                pickField("Faceman", "面试人", plApprover),
                field("FaceContent", "面试内容", TEditKind::Memo),
                field("FaceResult", "面试结果", TEditKind::Memo),
                pickField("Checkman", "审核人", plApprover),
                field("Checkday", "审核日期", TEditKind::OptionalDate),
                field("CheckWords", "审核意见", TEditKind::Memo),
                field("Notes", "备注", TEditKind::Memo)};
    d.SaveRight = 37;
    d.DeleteRight = 38;
    d.DeleteQuestion = S("\r\n确定要删除%1的面试记录吗?");
    d.NewDefaults = [](QVariantMap &v) {
        setNow(v, {"Faceday"});
        // A null QVariant leaves the OptionalDate field empty, so a new interview starts with no
        // review date.
        v.insert(QStringLiteral("Checkday"), QVariant());
    };
    return d;
}

} // namespace

namespace RecordWindows {

TRecordListFrm *OpenZpjobs(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("招聘项目");
    d.LayoutId = 19;
    d.Filters = {text("岗位名称", "JobName"),
                 text("岗位要求", "Requirement"),
                 text("招聘渠道", "InviteWay"),
                 text("需求部门", "ForDept"),
                 numbers("需求数量", "Amount1", "Amount2"),
                 dates("确立日期", "Confirmday1", "Confirmday2", "至"),
                 dates("开始日期", "Beginday1", "Beginday2", "至"),
                 dates("结束日期", "Enday1", "Enday2", "至"),
                 text("备    注", "Notes")};
    // The posts use the generic register codec keyed on Id. The query runs at once through
    // RunCommand, so the window opens already filled.
    auto *frm = show(d, new TKindOps<TZpjobList, RZpjob>(jobDialog(), registerCodec<TZpjobSet, RZpjob>(), QStringLiteral("Id")), owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenApplications(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("面试记录");
    d.LayoutId = 20;
    d.Filters = {text("岗位名称", "JobName"),
                 text("应聘人", "EmpName"),
                 dates("面试日期", "Faceday1", "Faceday2", "至"),
                 pick("面试人", "Faceman", plApprover),
                 text("面试内容", "FaceContent"),
                 text("面试结果", "FaceResult"),
                 dates("审核日期", "Checkday1", "Checkday2", "至"),
                 pick("审核人", "Checkman", plApprover),
                 text("审核意见", "CheckWords"),
                 text("备    注", "Notes")};
    auto *ops = new TKindOps<TZpapplyList, RZpapply>(applyEditor(), applyCodec(), QStringLiteral("Id"));
    // Rows are identified by EmpId, which matches applyCodec's Fetch and Remove; both take an
    // employee key.
    ops->SetRowKey(QStringLiteral("EmpId"));
    auto *frm = show(d, ops, owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

void EditInterview(QWidget *owner, const REmployee &employee, std::function<void()> saved)
{
    // Employees without a positive key get no editor.
    if (employee.Id <= 0)
        return;
    RZpapply r;
    // found tells whether this employee already has an application. r is used only when it does.
    const bool found = TZpapplySet::ReadApplication(employee, r);
    const TKindCodec<RZpapply> codec = applyCodec();
    TRecordEditorOps ops;
    // A stored application merges over the application as read here; once
    // saved, what was saved is what the next save merges over.
    auto read = std::make_shared<std::optional<RZpapply>>();
    // Save and Reload hold copies of this shared pointer, so both read and update the same last
    // known record.
    if (found)
        *read = r;
    ops.Save = [codec, saved, read](QVariantMap &v) {
        RZpapply rec = codec.From(v);
        // On the first save of a new interview no record is passed. On the next save, the record
        // the first save stored is passed.
        if (!TZpapplySet::SaveApplication(rec, *read ? &**read : nullptr))
            return false;
        *read = rec;
        // The values are rebuilt from rec, so whatever SaveApplication set on it shows in the
        // editor.
        v = codec.To(rec);
        if (saved)
            saved();
        return true;
    };
    ops.Reload = [codec, read](QVariantMap &v) {
        RZpapply rec;
        if (!codec.Fetch(v.value(QStringLiteral("EmpId")).toInt(), rec))
            return false;
        // Id is set equal to EmpId, the same convention Remove follows.
        rec.Id = rec.EmpId;
        *read = rec;
        v = codec.To(rec);
        return true;
    };
    auto *editor = new TRecordEditFrm(applyEditor(), ops, QStringLiteral("Id"), owner);
    editor->SetCloseAfterSave(true);
    // An existing application is shown and opened for editing. Otherwise a new record starts with
    // the employee's key, code and name.
    if (found) {
        editor->ShowRecord(codec.To(r));
        editor->EditRecord();
    } else {
        editor->NewRecord({{QStringLiteral("EmpId"), employee.Id},
                           {QStringLiteral("EmpCode"), employee.Code},
                           {QStringLiteral("EmpName"), employee.Name}});
    }
    editor->show();
}

} // namespace RecordWindows
