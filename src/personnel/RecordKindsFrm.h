#pragma once
// The record list windows and editors of the personnel registers, each a
// list window and an editor described by the tables of its kind.

#include <QString>

class QWidget;
class TRecordEditFrm;
class TRecordListFrm;

namespace RecordWindows {

// "合同库" (the query run at once) or "合同提醒" (only contracts due for a
// reminder).
TRecordListFrm *OpenContracts(QWidget *owner, bool reminder = false);
TRecordListFrm *OpenRewards(QWidget *owner, const QString &empCode = QString());
TRecordListFrm *OpenVacations(QWidget *owner, const QString &empCode = QString(), int empId = 0);
TRecordListFrm *OpenAssessments(QWidget *owner);
// The vacations of one employee, by his key.
TRecordListFrm *OpenVacationsOf(QWidget *owner, int empId);
// The editor of a new record of one employee (nullptr when he is gone).
TRecordEditFrm *NewVacationFor(QWidget *owner, int empId);
TRecordEditFrm *NewRewardFor(QWidget *owner, int empId);
TRecordEditFrm *NewAssessmentFor(QWidget *owner, int empId);

} // namespace RecordWindows
