/*
 * Builds the typed record lists of the personnel registers. Each constructor hands TRecordList a
 * TListKind (delete right, delete confirmation text, print numbers, and sometimes an edit right, a
 * save right or a failure text), the record's key member and key column name, and save and remove
 * functions that call the kind's record set. Most lists also set m_name to pick one text field
 * from a record. TEmpbackList adds leaving and cancel operations that write through TEmployeeSet
 * and then keep its cached data set in step. Contract import goes through one handler shared by
 * the whole process.
 */
#include "personnel/RecordLists.h"

#include "personnel/ContractImporter.h"
#include "personnel/Employees.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// kAskItem takes one %1 argument, while kAskRecord takes none and is used by lists that set no
// m_name.
const QString kAskItem = QString::fromUtf8("\r您确定要删除 %1 吗?\t");
const QString kAskRecord = QString::fromUtf8("\r\n确定要删除记录吗?\t\t");
const QString kFailed = QString::fromUtf8("\r操作失败, 数据不完整或其它未知原因.\t");

// Only four fields are filled in; the rest keep TListKind's defaults unless a constructor below
// overrides them.
TListKind listKind(int deleteRight, const QString &confirm, int printOne, int printList)
{
    TListKind s;
    s.DeleteRight = deleteRight;
    s.ConfirmText = confirm;
    s.PrintOne = printOne;
    s.PrintList = printList;
    return s;
}
} // namespace

// A function-local static built on first use and shared by every caller, so a handler assigned
// once serves every later contract import.
TImportHandler &ImportWindowHandler()
{
    static TImportHandler handler;
    return handler;
}

// Returns true only for Ok; Cancel returns false.
bool AskDelete(const QString &text)
{
    return MessageSink().show(MsgKind::Warning, S("警告"), text, MsgButtons::OkCancel) == MsgResult::Ok;
}

// Delete right 28 matches the contract editor's DeleteRight in RecordKindsFrm.cpp.
TContractList::TContractList()
    : TRecordList(listKind(28, kAskItem, 21, 20), &RContract::ContractId, "ContractId",
                  [](RContract &r, const RContract *read) { return TContractSet::Save(r, read); },
                  [](const RContract &r) { return TContractSet::Remove(r.ContractId); })
{
    m_name = [](const RContract &r) { return r.EmpName; };
}

bool TContractList::Import()
{
    // Checks right 27 before anything else, so without that right no importer is created.
    if (!gOperator.CheckRight(27, false))
        return false;
    TContractImporter importer(this);
    // Succeeds only when the shared handler tests true and its call on the importer returns true;
    // otherwise Import returns false.
    return ImportWindowHandler() && ImportWindowHandler()(importer);
}

TRewardList::TRewardList()
    : TRecordList(listKind(17, S("\r\n确定要删除%1的奖惩信息吗?\t"), 13, 4), &RReward::Id, "Id",
                  [](RReward &r, const RReward *read) { return TRewardSet::Save(r, read); }, [](const RReward &r) { return TRewardSet::Remove(r.Id); })
{
    m_name = [](const RReward &r) { return r.EmpName; };
}

TTestList::TTestList()
    : TRecordList(listKind(40, S("\r\n确定要删除%1的信息吗?\t"), 31, 32), &RTest::Id, "Id",
                  [](RTest &r, const RTest *read) { return TTestSet::Save(r, read); }, [](const RTest &r) { return TTestSet::Remove(r.Id); })
{
    m_name = [](const RTest &r) { return r.EmpName; };
}

TVacationList::TVacationList()
    : TRecordList(listKind(26, kAskItem, 12, 7), &RVacation::Id, "Id", [](RVacation &r, const RVacation *read) { return TVacationSet::Save(r, read); },
                  [](const RVacation &r) { return TVacationSet::Remove(r.Id); })
{
    m_name = [](const RVacation &r) { return r.EmpName; };
}

// The only list here that also sets an EditRight; records are saved through SaveTransfer.
TPostmoveList::TPostmoveList()
    : TRecordList(
          [] {
              TListKind s = listKind(14, kAskItem, 11, 3);
              s.EditRight = 13;
              return s;
          }(),
          &RPostmove::Id, "Id", [](RPostmove &r, const RPostmove *read) { return TPostmoveSet::SaveTransfer(r, read); },
          [](const RPostmove &r) { return TPostmoveSet::Remove(r.Id); })
{
    m_name = [](const RPostmove &r) { return r.EmpName; };
}

// Keyed by EmpId rather than a record id. It adds a save right and shows kFailed as its failure
// text.
TTrialList::TTrialList()
    : TRecordList(
          [] {
              TListKind s = listKind(49, S("\r\n确定要删除%1的试用信息吗? \t"), 0, 37);
              s.SaveRight = 50;
              s.FailureText = kFailed;
              return s;
          }(),
          &REmpTrial::EmpId, "EmpId", [](REmpTrial &r, const REmpTrial *read) { return TTrialSet::SaveTrial(r, read); },
          [](const REmpTrial &r) { return TTrialSet::RemoveTrial(r.EmpId); })
{
    m_name = [](const REmpTrial &r) { return r.EmpName; };
}

// Keyed by EmpId, and its remove function receives the whole record rather than just the key.
TZpapplyList::TZpapplyList()
    : TRecordList(listKind(38, kAskItem, 0, 27), &RZpapply::EmpId, "EmpId",
                  [](RZpapply &r, const RZpapply *read) { return TZpapplySet::SaveApplication(r, read); },
                  [](const RZpapply &r) { return TZpapplySet::RemoveApplication(r); })
{
    m_name = [](const RZpapply &r) { return r.EmpName; };
}

TTrainList::TTrainList()
    : TRecordList(listKind(31, kAskItem, 25, 24), &RTrain::TrnId, "TrnId", [](RTrain &r, const RTrain *read) { return TTrainSet::Save(r, read); },
                  [](const RTrain &r) { return TTrainSet::Remove(r.TrnId); })
{
    m_name = [](const RTrain &r) { return r.TrnEmpname; };
}

TTrainOrganList::TTrainOrganList()
    : TRecordList(listKind(29, kAskItem, 0, 0), &RTrainOrgan::OrganId, "OrganId",
                  [](RTrainOrgan &r, const RTrainOrgan *read) { return TTrainOrganSet::Save(r, read); },
                  [](const RTrainOrgan &r) { return TTrainOrganSet::Remove(r.OrganId); })
{
    m_name = [](const RTrainOrgan &r) { return r.Organization; };
}

TZpjobList::TZpjobList()
    : TRecordList(listKind(35, kAskItem, 0, 0), &RZpjob::Id, "Id", [](RZpjob &r, const RZpjob *read) { return TZpjobSet::Save(r, read); },
                  [](const RZpjob &r) { return TZpjobSet::Remove(r.Id); })
{
    m_name = [](const RZpjob &r) { return r.JobName; };
}

// No m_name is set, and the confirmation kAskRecord has no %1 to fill; the two tool lists below
// follow the same pattern.
TTrainCourseList::TTrainCourseList()
    : TRecordList(listKind(30, kAskRecord, 0, 0), &RTrainCourse::CourseId, "CourseId",
                  [](RTrainCourse &r, const RTrainCourse *read) { return TTrainCourseSet::Save(r, read); },
                  [](const RTrainCourse &r) { return TTrainCourseSet::Remove(r.CourseId); })
{
}

TToolList::TToolList()
    : TRecordList(listKind(0, kAskRecord, 0, 0), &RTool::Id, "Id", [](RTool &r, const RTool *read) { return TToolSet::Save(r, read); },
                  [](const RTool &r) { return TToolSet::Remove(r.Id); })
{
}

TTooluseList::TTooluseList()
    : TRecordList(listKind(0, kAskRecord, 0, 0), &RTooluse::Id, "Id", [](RTooluse &r, const RTooluse *read) { return TTooluseSet::Save(r, read); },
                  [](const RTooluse &r) { return TTooluseSet::Remove(r.Id); })
{
}

// The key member is JoutId but the column is "Id". Save records a return through
// TEmployeeSet::SaveReturn, and remove cancels that return.
TEmpbackList::TEmpbackList()
    : TRecordList(
          [] {
              TListKind s = listKind(0, S("\r确定要删除吗? 这将使%1恢复离职状态."), 16, 19);
              s.FailureText = kFailed;
              return s;
          }(),
          &REmpback::JoutId, "Id", [](REmpback &r, const REmpback *read) { return TEmployeeSet::SaveReturn(r, read); },
          [](const REmpback &r) { return TEmpbackSet::CancelReturn(r); })
{
    m_name = [](const REmpback &r) { return r.EmpName; };
}

bool TEmpbackList::SaveLeavingRecord(REmpback &r)
{
    // The cached row of a stored leaving is the leaving as this list read
    // it: the save writes only what was changed since.
    TDataSet *ds = DataSet();
    // The row is known only when JoutId is positive, the list is open, and the row is found.
    // Otherwise SaveLeaving gets nullptr and has no earlier copy to compare against.
    REmpback read;
    const bool known = r.JoutId > 0 && ds->Active() && ds->Locate(QStringLiteral("Id"), r.JoutId);
    if (known)
        read = current();
    if (!TEmployeeSet::SaveLeaving(r, known ? &read : nullptr))
        return false;
    // After the save, the row is located again by JoutId as it stands then, edited if found or
    // appended if not, and posted. When the list is closed, only the store is written.
    if (ds->Active()) {
        if (ds->Locate(QStringLiteral("Id"), r.JoutId))
            ds->Edit();
        else
            ds->Append();
        SetAsData(r);
        ds->Post();
    }
    return true;
}

// Goes through the generic SaveRecord, so it uses the SaveReturn function given to the
// constructor, not SaveLeaving.
bool TEmpbackList::SaveReturnRecord(REmpback &r) { return SaveRecord(r); }

bool TEmpbackList::CancelLeavingRecord(const REmpback &r)
{
    // The cached row is deleted only after the store succeeds, so a failed cancel leaves the list
    // as it was.
    if (!TEmployeeSet::CancelLeaving(r))
        return false;
    TDataSet *ds = DataSet();
    if (ds->Active() && ds->Locate(QStringLiteral("Id"), r.JoutId))
        ds->Delete();
    return true;
}
