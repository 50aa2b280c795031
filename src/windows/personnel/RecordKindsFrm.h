#pragma once
// The record list windows and editors of the personnel registers, each a
// list window and an editor described by the tables of its kind.

#include <QString>
#include <functional>

class QWidget;
class TRecordListFrm;
struct REmpjoin;
struct REmployee;
struct REmpTrial;

namespace RecordWindows {

// "合同库" (the query run at once) or "合同提醒" (only contracts due for a
// reminder).
TRecordListFrm *OpenContracts(QWidget *owner, bool reminder = false);
// The lists of one employee when empId is above 0 (his key, whatever his
// code), of everyone otherwise.
// "证照库" or "证照提醒" (only certificates due for a reminder).
TRecordListFrm *OpenCertificates(QWidget *owner, bool reminder = false);
TRecordListFrm *OpenRewards(QWidget *owner, int empId = 0);
TRecordListFrm *OpenVacations(QWidget *owner, int empId = 0);
TRecordListFrm *OpenTransfers(QWidget *owner, int empId = 0);
TRecordListFrm *OpenAssessments(QWidget *owner);
// "离职记录": the leavings with their returns.
TRecordListFrm *OpenLeavings(QWidget *owner);
// "试用记录": probation.
TRecordListFrm *OpenTrials(QWidget *owner);
// "培训记录", "培训机构", "培训课程".
TRecordListFrm *OpenTrainings(QWidget *owner);
TRecordListFrm *OpenTrainOrgans(QWidget *owner);
TRecordListFrm *OpenTrainCourses(QWidget *owner);
// "招聘项目" and "面试记录".
TRecordListFrm *OpenZpjobs(QWidget *owner);
TRecordListFrm *OpenApplications(QWidget *owner);

// The editor of a new transfer of the employee ("调职" of the employee
// list): closes after the save; saved() receives the transfer's key.
void NewTransfer(QWidget *owner, int empId, std::function<void(int)> saved = {});
// The editors of a new vacation, reward and assessment of the employee
// ("休假", "奖惩", "考核" of the employee list): "数据已成功保存" after the
// save, then the editor closes.
void NewVacation(QWidget *owner, int empId);
void NewReward(QWidget *owner, int empId);
void NewAssessment(QWidget *owner, int empId);
void NewTraining(QWidget *owner, int empId);

// The interview editor of one employee ("面试"): on his interview when he
// has one, else on a new one; stored through the applicant data class.
// Closes after the save, then saved() runs.
void EditInterview(QWidget *owner, const REmployee &employee, std::function<void()> saved = {});
// The probation editor ("试用") on the record, or on a new probation of its
// employee when TryId is 0 (starting from its TestDate when set); stored
// through save.  Closes after the save.
void EditTrial(QWidget *owner, const REmpTrial &r, std::function<bool(REmpTrial &)> save);

// The hire record's dialogs, modal, saved through the opener's save: "入职"
// and the salary data ("修改"; the standards numbers or nothing).  The
// fields a dialog does not show keep their values; true when saved, the
// saved record back in r.
bool EditJoining(QWidget *owner, REmpjoin &r, const std::function<bool(REmpjoin &)> &save);
bool EditSalaryData(QWidget *owner, REmpjoin &r, const std::function<bool(REmpjoin &)> &save);

} // namespace RecordWindows
