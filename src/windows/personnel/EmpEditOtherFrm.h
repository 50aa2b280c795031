#pragma once
// "其他", "社会关系", "工作经历", "学习简历": the small modal dialogs of an
// employee's profile, one dialog with five faces.  "确定" builds the record
// from the fields and calls the save it was given; the dialog closes only
// when that succeeds.  Each returns true when saved, with the saved record
// back in the argument.

#include "personnel/EmployeeRecords.h"
#include "personnel/FamilyHistory.h"

#include <functional>

class QWidget;

namespace TEmpEditOtherFrm {

enum Face { OtherItems, CustomFields, Relative, WorkHistory, Education };

bool EditOtherItems(QWidget *owner, REmployee &e, const std::function<bool(REmployee &)> &save);
bool EditCustomFields(QWidget *owner, REmployee &e, const std::function<bool(REmployee &)> &save);
bool EditRelative(QWidget *owner, TRelationshipData &r, const std::function<bool(TRelationshipData &)> &save);
bool EditWorkHistory(QWidget *owner, TWorkstoryData &r, const std::function<bool(TWorkstoryData &)> &save);
bool EditEducation(QWidget *owner, TEducationData &r, const std::function<bool(TEducationData &)> &save);

} // namespace TEmpEditOtherFrm
