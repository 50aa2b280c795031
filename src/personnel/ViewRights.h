#pragma once
// Department view rights: which departments' employees (and, as a second
// pair, salary sheets) an operator may see.  Kept as the text XRights of the
// operator row, lines "name=value" separated by CR LF:
//     EmpViewAllDept=-1|0, EmpViewDept0=<code>, ..., GzViewAllDept=-1|0,
//     GzViewDept0=<code>, ...

#include "data/Database.h"

#include <QList>
#include <QString>

class TDepartmentSet;

struct RShortDept {
    QString Code;
    QString Name;
};

struct ROperatorRight {
    QString LoginId;
    bool EmpViewAllDept = false;
    QList<RShortDept> EmpViewDepts;
    bool GzViewAllDept = false;
    QList<RShortDept> GzViewDepts;
};

// The condition the employee query puts in front of its others: the text
// (" and (a.Code like :ViewDept0 or ...)", empty for no restriction) and the
// code patterns it binds.
struct TViewRestriction {
    QString Text;
    TDBParameters Params;
};

class TOperatorRightSet {
public:
    TOperatorRightSet() = delete;

    // The rights of one operator (a login id) or of every operator (empty),
    // ordered by login name, with the department names looked up.  Throws
    // EError for a flag that is not a boolean.
    static QList<ROperatorRight> ReadViewRights(const QString &loginId = QString());
    // Writes every record's text in one transaction; true only when every
    // update changed exactly one row (false, and nothing written, otherwise
    // and for an empty list).
    static bool WriteViewRights(const QList<ROperatorRight> &rights);
    // The restriction of gViewRights.
    static TViewRestriction ViewRestriction();

    // The stored text of a record.
    static QString XRightsText(const ROperatorRight &r);
    // Reads a stored text into the flags and lists of r (LoginId untouched);
    // names come from the departments when given.  Lines of other names are
    // ignored, entries without a code skipped; a flag that is not a boolean
    // throws EError.
    static void ParseXRights(const QString &text, ROperatorRight &r, const TDepartmentSet *departments = nullptr);
    // "-1", "0", "True", "False" (any case) and numbers, non-zero meaning true.
    static bool ParseFlag(const QString &value, bool *ok);
};

// The rights of the logged-in operator; empty (no restriction) until login.
extern ROperatorRight gViewRights;

// Replaces gViewRights by the rights of the operator who just logged in
// (empty when none are stored for him).
void LoadViewRights(const QString &loginId);
