#pragma once
// The department tree.  A department's place in the tree is carried by its
// code, two characters per level: the children of P are P followed by two
// characters, numbered 00, 01, ... 99 in the order of creation.

#include "data/RecordSet.h"

#include <QString>

struct RDepartment {
    QString ParentCode;   // for an insert: where the new department goes
    QString ParentPath;   // the parent's full name, for display
    int Id = 0;
    QString Code;
    QString Name;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Note;
    int FatherIdx = 0;
    QString Path;
};

// Every department in ascending code order (each after its parent), with the
// 1-based position of its parent (0 at the top level and for a department
// whose parent is missing) and its full name.
class TDepartmentSet : public TQxClientDataSet {
public:
    TDepartmentSet();

    // Reloads every department and moves to the first.
    void Load();
    // The current row; ParentCode is the code without its last two characters.
    RDepartment AsData() const;

    // Inserts a child of r.ParentCode with the next free code, writes the new
    // code and key into r and reloads.  Refused (EError) under a parent that
    // does not exist, already has 100 children, or whose highest child code
    // does not end in two digits.  True when one row was inserted.
    bool AddDepartment(RDepartment &r);
    // Updates name and contact fields of the department r.Code and reloads;
    // true when exactly one row was updated.
    bool UpdateDepartment(const RDepartment &r);
    // Deletes the department and every department below it, in one
    // statement, and reloads.  Refused (EError naming the reason) for an
    // empty or malformed code, and while the department or one below it is
    // still used by employees, salary sheets, payroll rights, benefit bills
    // or item issues.  True when anything was deleted.
    bool DeleteDepartment(const QString &code);

    // The full name of a code: the names of the code's ancestors and its own,
    // joined without separator (missing levels skipped), from the names read
    // by the last Load.
    QString FullName(const QString &code) const;
    // The department's own name (empty when no department has the code).
    QString NameOf(const QString &code) const { return m_namesByCode.value(code); }

    // The two-character suffix after the highest child suffix ("09" -> "10").
    static QString NextChildSuffix(const QString &highestChildCode);
    static QString ParentCodeOf(const QString &code);

    TField *IdFld() const { return m_id; }
    TField *CodeFld() const { return m_code; }
    TField *NameFld() const { return m_name; }
    TField *NoteFld() const { return m_note; }
    TField *FatherIndexFld() const { return m_fatherIdx; }
    TField *PathFld() const { return m_path; }

private:
    void checkNotReferenced(const QString &pattern, const QString &code);
    // The history's names of the department's columns: the field captions.
    QHash<QString, QString> historyCaptions() const;

    TField *m_id;
    TField *m_code;
    TField *m_name;
    TField *m_manager;
    TField *m_tel;
    TField *m_fax;
    TField *m_address;
    TField *m_note;
    TField *m_fatherIdx;
    TField *m_path;
    QHash<QString, QString> m_namesByCode;   // while loading
};

extern TDepartmentSet gDepartments;
