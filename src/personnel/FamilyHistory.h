#pragma once
// An employee's relations (relationship), his work history before joining
// (workstory) and his education (education): three small tables of the
// same shape, each row keyed by Id and belonging to one employee.

#include "data/RecordSet.h"

#include <QVariant>

struct TRelationshipData {
    int Id = 0;
    int EmpId = 0;
    QString Name, Relation;
    QVariant Birthday;
    QString CompanyDuty, Note;
};

struct TWorkstoryData {
    int Id = 0;
    int EmpId = 0;
    QVariant BeginDate, EndDate;
    QString Company, Duty, Attester, Note;
};

struct TEducationData {
    int Id = 0;
    int EmpId = 0;
    QVariant BeginDate, EndDate;
    QString School, Major, Attester, Note;
};

// The shared part: the table, its columns after Id and EmpId, and the
// operations on rows given as values in column order.
class TEmpHistorySet : public TQuerySet {
public:
    struct Column {
        const char *name;
        TFieldKind kind;
        int size;
        const char *caption;
    };

    void OpenFor(int empId);

protected:
    TEmpHistorySet(const QString &table, const QList<Column> &columns);
    // Insert (id 0 or less) or update; a new key reaches id only when the
    // row was stored.  True when one row was affected.
    static bool saveValues(const QString &table, const QList<Column> &columns, int &id, int empId,
                           const QVariantList &values);
    static bool removeKey(const QString &table, int id);
    QVariantList currentValues() const;
    // Locates the row of the key (or appends one) and writes the values.
    void mirror(int id, int empId, const QVariantList &values);
    bool removeCurrent(const QString &table);

    QString m_table;
    QList<Column> m_columns;
};

class TRelationshipSet : public TEmpHistorySet {
public:
    TRelationshipSet();
    static bool Save(TRelationshipData &r);
    static bool Remove(int id);
    TRelationshipData GetRecord() const;
    void SetRecord(const TRelationshipData &r);
    bool SaveRow(TRelationshipData &r);
    bool RemoveCurrent() { return removeCurrent(m_table); }
};

class TWorkstorySet : public TEmpHistorySet {
public:
    TWorkstorySet();
    static bool Save(TWorkstoryData &r);
    static bool Remove(int id);
    TWorkstoryData GetRecord() const;
    void SetRecord(const TWorkstoryData &r);
    bool SaveRow(TWorkstoryData &r);
    bool RemoveCurrent() { return removeCurrent(m_table); }
};

class TEducationSet : public TEmpHistorySet {
public:
    TEducationSet();
    static bool Save(TEducationData &r);
    static bool Remove(int id);
    TEducationData GetRecord() const;
    void SetRecord(const TEducationData &r);
    bool SaveRow(TEducationData &r);
    bool RemoveCurrent() { return removeCurrent(m_table); }
};
