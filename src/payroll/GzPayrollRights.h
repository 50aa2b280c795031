#pragma once
// Payroll rights: whether an operator sees the salary sheets of every
// department, or only those of the departments listed for him.  Loaded and
// saved as a whole.

#include <QList>
#include <QString>

struct Rgz_operatorights {
    QString LoginId;
    bool AllDepts = false;
};

struct Rgz_operatordept {
    int Id = 0;          // 0 for an entry not yet saved
    QString LoginId;
    int DeptId = 0;
    QString DeptName;
};

class Tgz_operatordeptSet {
public:
    Tgz_operatordeptSet() = delete;

    // Every rights row (by login name) and every department row whose
    // department still exists (by Id).
    static void LoadPayrollRights(QList<Rgz_operatorights> &rights, QList<Rgz_operatordept> &depts);
    // Writes both lists in one transaction: each rights entry is updated or
    // inserted; department rows no longer listed are deleted, new entries
    // inserted (their new Id written into the list) and the others updated.
    // True when every statement wrote exactly one row; otherwise (and for an
    // empty rights list) nothing is written and the lists are unchanged.
    static bool SavePayrollRights(const QList<Rgz_operatorights> &rights, QList<Rgz_operatordept> &depts);
    // The position of the operator's entry, appended when missing: a new
    // entry sees no department until one is granted (AllDepts false).
    static int EntryOf(QList<Rgz_operatorights> &rights, const QString &loginId);
};
