#pragma once
// Salary account sets: a named salary scheme with its own salary table
// "gz_accoutable<Id>", whose columns "f<item Id>" are the set's items.

#include "data/RecordSet.h"

#include <QDateTime>
#include <QString>

struct RgzAccount {
    int Id = 0;
    QString AcountName;
    QString AcountNotes;
    QString Acountable;
    bool Active = true;
    QString Architect;
    QDateTime Architime;
};

// Throws EError unless the name is "gz_accoutable" followed by decimal
// digits: a salary table name is written into statements, so nothing else
// may reach them.
void GzCheckTableName(const QString &table);
// "gz_accoutable<Id>".
QString GzTableName(int accountId);

class TgzAccountSet : public TQuerySet {
public:
    TgzAccountSet();

    // Every account set, in the order of their Ids.
    void OpenAll();
    RgzAccount GetRecord() const;
    void SetRecord(const RgzAccount &r);   // the current row, in edit or insert state

    // Inserts (Id 0 or less) or updates one account set in a transaction; a
    // new one gets the largest Id plus 1 and its salary table.  On success
    // the record takes the new Id and table name and the open rows show the
    // change.  An Id not among the open rows shows "没有定位到%d" and fails.
    bool SaveAccount(RgzAccount &r);
    // True when the account set's salary table has no row.
    bool HasNoSalaryData(const RgzAccount &r);
    // In one transaction: unassigns its employees, drops its table, deletes
    // its items and its row.  Emptiness is checked again inside the
    // transaction; a table with rows is refused (EError) and nothing changes.
    void DeleteAccount(const RgzAccount &r);

    TField *IdFld() const { return m_id; }
    TField *NameFld() const { return m_name; }
    TField *ActiveFld() const { return m_active; }

private:
    void writeRow(const RgzAccount &r);

    TField *m_id;
    TField *m_name;
    TField *m_notes;
    TField *m_table;
    TField *m_active;
    TField *m_architect;
    TField *m_architime;
};
