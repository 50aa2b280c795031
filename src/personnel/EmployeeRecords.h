#pragma once
// The records by which employees, their movements and their pictures pass
// between the data classes and the windows.  Values that may be empty are
// variants: an empty value is null.

#include "personnel/Pictures.h"

#include <QList>
#include <QString>
#include <QVariant>

// One employee: personal data (employee) and employment data (empjoin).
struct REmployee {
    int Id = 0;
    int JoutId = 0;
    QString Name, NickName, Sex, IsMry, Folk, Diploma, Degree, Party, JobTitle, Native, BirthPlace, Hukou,
        Bloodtype, Religion, Milivice, IdCode;
    QVariant Birthday, GraduateDate;
    int Stature = 0;
    QString Tel, Address, School, Specialty, Biography, SocialRelation, Rewards, Techtitles, Training, OtherNote;
    QString S[12];
    QVariant F[3];
    QVariant D[3];
    QString Code, YangBaoId, YiBaoId, ComeFrom, EmployType;
    QVariant DutyDate, DutyDeptId;
    QString DutyDeptCode, DutyDeptName, DutyName;
    QVariant Joindate, TestDate;
    int AgeOfWork = 0;
    QString BankId, Gangchi, Jineng;
    QVariant GangchiBZ, JinengBZ;
    QVariant AccountId;   // the payroll account set
    QString AcountName;
};

// A leaving with its return.  BackId is the empback key (the leaving's key)
// when a return exists, 0 otherwise.
struct REmpback {
    int JoutId = 0;
    int EmpId = 0;
    QString EmpCode, EmpName;
    QVariant OutDutyDate, OutDeptId;
    QString OutDeptName, OutDuty;
    QVariant Disdate;
    QString Distype, Disman, Dismarks;
    int BackId = 0;
    QVariant Backdate, BackDeptId;
    QString BackDeptName, BackDuty, Backman, Backmarks;
};

// Probation.  TryId is the emptrials key (the employee's key) when a row
// exists, 0 otherwise.
struct REmpTrial {
    int EmpId = 0;
    int TryId = 0;
    QString EmpCode, EmpName, TryJob;
    QVariant TryDate1, TryDate2;
    double TryWage = 0;
    QString TryPlan;
    QVariant TestDate;
    QString Testman, TryResult;
};

// A transfer.
struct RPostmove {
    int Id = 0;
    int EmpId = 0;
    QString EmpCode, EmpName;
    QVariant MoveDate, DeptId1, DeptId2;
    QString DeptName1, DeptName2, Duty1, Duty2, Sanctionman, MoveReason, MoveNote;
};

// A hire record.  Id is the employee key, 0 for a new hire.
struct REmpjoin {
    int Id = 0;
    int EmpId = 0;
    QString EmpName, Sex, Idcode;
    QVariant Birthday;
    QString Code, Linktel, Jobname, Faceman;
    QVariant Faceday;
    QString BankId, YangBaoId, YiBaoId, ComeFrom, EmployType;
    QVariant Dutydate, DutyDeptId;
    QString DutyName, Jointype;
    QVariant Joindate, JoinDeptId;
    QString JoinDeptCode, JoinDeptName, JoinDuty, Joinmarks, Gangchi, Jineng;
    QVariant GangchiBZ, JinengBZ;
};

// One further image of an employee.  State is -1 for an image read from
// the database.
struct REmpimg {
    int Id = 0;
    int EmpId = 0;
    QString Ext;
    QString Subject;
    TStoredPicture Picture;
    int State = 0;
};
using REmpimgs = QList<REmpimg>;

// Everything the profile editor shows for one employee.
struct REmployees {
    REmployee Employee;
    REmpback Empback;
    REmpTrial Trial;
    REmpimgs Images;
    int EmpId = 0;
    TStoredPicture Photo;
};
