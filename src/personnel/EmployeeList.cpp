/*
 * Connects the employee list to the profile editor and to the list's other actions. Each
 * Save...Callback first calls the inherited stored write. Only when that write succeeds does it
 * copy the written values into the employee's cached row through updateRow, which finds the row by
 * Id, edits it and posts it. A failed write returns false and leaves the list untouched. New,
 * Edit, stepping to the prior or next employee, deletion, printing and import all work from the
 * current row or the rows of the list's dataset.
 */
#include "personnel/EmployeeList.h"

#include "personnel/EmployeeImporter.h"
#include "personnel/Transfers.h"
#include "personnel/Trials.h"

namespace {
// Turns a UTF-8 literal into a QString; the delete question passes through it.
QString S(const char *text) { return QString::fromUtf8(text); }
}

TEmployeeList::TEmployeeList() = default;

void TEmployeeList::New()
{
    // A default REmployees opens the editor on an employee with Id 0 and every field empty.
    if (OnEdit)
        OnEdit(REmployees{});
}

void TEmployeeList::Edit()
{
    // AsEmployees reads the current row, so nothing opens on an inactive or empty dataset.
    if (OnEdit && DataSet()->Active() && !DataSet()->IsEmpty())
        OnEdit(AsEmployees());
}

// Returns false without calling fn when the dataset is inactive or no row has this Id; the
// callbacks ignore that result, so a save for an employee who is not listed still reports success.
bool TEmployeeList::updateRow(int empId, const std::function<void()> &fn)
{
    TDataSet *ds = DataSet();
    if (!ds->Active() || !ds->Locate(QStringLiteral("Id"), empId))
        return false;
    // Edit before fn and Post after it, so every SetValue in fn lands in the located row as one
    // posted change.
    ds->Edit();
    fn();
    ds->Post();
    return true;
}

bool TEmployeeList::SaveEmployeeCallback(REmployee &r)
{
    if (!SaveEmployee(r))
        return false;
    TDataSet *ds = DataSet();
    if (ds->Active()) {
        // An employee not yet in the list is appended, so a first save shows him at once; a listed
        // one has his row overwritten by SetAsEmployee.
        if (ds->Locate(QStringLiteral("Id"), r.Id))
            ds->Edit();
        else
            ds->Append();
        SetAsEmployee(r);
        ds->Post();
    }
    return true;
}

bool TEmployeeList::SaveExtraFieldsCallback(const REmployee &r)
{
    if (!SaveExtraFields(r))
        return false;
    updateRow(r.Id, [&] {
        OtherNoteFld()->SetValue(r.OtherNote);
        // Field numbers run from 1 while the arrays run from 0: SFld(1) takes r.S[0] and SFld(12)
        // takes r.S[11]; FFld and DFld go 1 to 3 the same way.
        for (int i = 1; i <= 12; ++i)
            SFld(i)->SetValue(r.S[i - 1]);
        for (int i = 1; i <= 3; ++i) {
            FFld(i)->SetValue(EmpRows::orNull(r.F[i - 1]));
            DFld(i)->SetValue(EmpRows::orNull(r.D[i - 1]));
        }
    });
    return true;
}

bool TEmployeeList::SaveOtherInfoCallback(const REmployee &r)
{
    if (!SaveOtherInfo(r))
        return false;
    // The columns that save writes: the second page of personal data.
    updateRow(r.Id, [&] {
        MiliviceFld()->SetValue(r.Milivice);
        StatureFld()->SetValue(r.Stature);
        BloodtypeFld()->SetValue(r.Bloodtype);
        ReligionFld()->SetValue(r.Religion);
        SchoolFld()->SetValue(r.School);
        GraduateDateFld()->SetValue(EmpRows::orNull(r.GraduateDate));
        DegreeFld()->SetValue(r.Degree);
        MajorFld()->SetValue(r.Specialty);
        BiographyFld()->SetValue(r.Biography);
        SocialRelationFld()->SetValue(r.SocialRelation);
        RewardsFld()->SetValue(r.Rewards);
        TechtitlesFld()->SetValue(r.Techtitles);
        TrainingFld()->SetValue(r.Training);
    });
    return true;
}

bool TEmployeeList::SaveHireInfoCallback(REmpjoin &r, const REmpjoin *read)
{
    if (!SaveHireInfo(r, read))
        return false;
    updateRow(r.EmpId, [&] {
        CodeFld()->SetValue(r.Code);
        JoindateFld()->SetValue(EmpRows::orNull(r.Joindate));
        EmployTypeFld()->SetValue(r.EmployType);
        ComeFromFld()->SetValue(r.ComeFrom);
    });
    return true;
}

bool TEmployeeList::SaveSalaryInfoCallback(REmpjoin &r, const REmpjoin *read)
{
    if (!SaveSalaryInfo(r, read))
        return false;
    updateRow(r.EmpId, [&] { BankIdFld()->SetValue(r.BankId); });
    return true;
}

bool TEmployeeList::SaveLeavingCallback(REmpback &r, const REmpback *read)
{
    if (!SaveLeaving(r, read))
        return false;
    updateRow(r.EmpId, [&] {
        JoutIdFld()->SetValue(r.JoutId);
        DisDateFld()->SetValue(EmpRows::orNull(r.Disdate));
        DisTypeFld()->SetValue(r.Distype);
        DismarksFld()->SetValue(r.Dismarks);
        DismanFld()->SetValue(r.Disman);
    });
    return true;
}

bool TEmployeeList::CancelLeavingCallback(const REmpback &r)
{
    if (!CancelLeaving(r))
        return false;
    updateRow(r.EmpId, [&] {
        // Clears the same five leaving columns SaveLeavingCallback fills, so the row no longer
        // shows the leaving.
        for (TField *f : {JoutIdFld(), DisDateFld(), DisTypeFld(), DismarksFld(), DismanFld()})
            f->Clear();
    });
    return true;
}

bool TEmployeeList::SaveTrialCallback(REmpTrial &r, const REmpTrial *read)
{
    if (!TTrialSet::SaveTrial(r, read))
        return false;
    updateRow(r.EmpId, [&] {
        // The probation key is the employee's key, so TryId takes EmpId rather than a separate row
        // key.
        TryIdFld()->SetValue(r.EmpId);
        TryJobFld()->SetValue(r.TryJob);
        TryDate1Fld()->SetValue(EmpRows::orNull(r.TryDate1));
        TryDate2Fld()->SetValue(EmpRows::orNull(r.TryDate2));
        TryWageFld()->SetValue(r.TryWage);
        TryPlanFld()->SetValue(r.TryPlan);
        TestDateFld()->SetValue(EmpRows::orNull(r.TestDate));
        TestmanFld()->SetValue(r.Testman);
        TryResultFld()->SetValue(r.TryResult);
    });
    return true;
}

bool TEmployeeList::SaveTransferCallback(RPostmove &r, const RPostmove *read)
{
    if (!TPostmoveSet::SaveTransfer(r, read))
        return false;
    // An edited transfer moves him only when it is his latest: the row takes
    // what is stored.
    ShowPlacement(r.EmpId);
    return true;
}

void TEmployeeList::ShowPlacement(int empId)
{
    REmployee now;
    // When the employee cannot be read again, his row keeps what it showed.
    if (!ReadEmployee(empId, now))
        return;
    updateRow(empId, [&] {
        DeptIdFld()->SetValue(EmpRows::orNull(now.DutyDeptId));
        DutyDeptCodeFld()->SetValue(now.DutyDeptCode);
        DutyDeptNameFld()->SetValue(now.DutyDeptName);
        DutyNameFld()->SetValue(now.DutyName);
    });
}

bool TEmployeeList::RemoveTrialCallback(const REmpTrial &r)
{
    if (!TTrialSet::RemoveTrial(r.EmpId))
        return false;
    updateRow(r.EmpId, [&] {
        for (TField *f : {TryIdFld(), TryJobFld(), TryDate1Fld(), TryDate2Fld(), TryWageFld(), TryPlanFld(), TestDateFld(),
                          TestmanFld(), TryResultFld()})
            f->Clear();
    });
    return true;
}

bool TEmployeeList::DeleteEmployeeCallback(int empId, const QString &name)
{
    // Answering no returns false and deletes nothing.
    if (!AskDelete(S("\r\n您确定要删除%1的所有信息吗?").arg(name)))
        return false;
    return RemoveEmployeeCallback(empId);
}

bool TEmployeeList::RemoveEmployeeCallback(int empId)
{
    if (!DeleteEmployee(empId))
        return false;
    TDataSet *ds = DataSet();
    // The cached row goes only after DeleteEmployee succeeded; an employee who is not listed
    // leaves the dataset as it was.
    if (ds->Active() && ds->Locate(QStringLiteral("Id"), empId))
        ds->Delete();
    return true;
}

bool TEmployeeList::neighbour(int empId, int step, REmployees &out)
{
    TDataSet *ds = DataSet();
    // step is -1 for the prior employee and 1 for the next; out is filled only after
    // CachedNeighbour returns true, so a failed step leaves it unchanged.
    if (!ds->Active() || !CachedNeighbour(*ds, QStringLiteral("Id"), empId, step))
        return false;
    out = AsEmployees();
    return true;
}

// Prints the list together with the dataset of its Where as report group 1.
bool TEmployeeList::PrintList() { return PrintDataSets({DataSet(), Where()->DataSet()}, 1); }

bool TEmployeeList::Import()
{
    // Without right 9 the import window never opens.
    if (!gOperator.CheckRight(9, false))
        return false;
    // The importer gets this list so that the list is searched again after a successful import.
    TEmployeeImporter importer(this);
    // False when no window handler is installed; the importer lives on the stack, so the handler
    // must finish with it before Import returns.
    return ImportWindowHandler() && ImportWindowHandler()(importer);
}
