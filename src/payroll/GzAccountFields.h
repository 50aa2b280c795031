#pragma once
// Salary items of an account set, in calculation order.  Item n is column
// "f<n>" of the set's salary table; items are never deleted and their kind
// never changes.

#include "data/RecordSet.h"
#include "payroll/GzFormulaText.h"

#include <QString>

struct RgzAccountfield {
    int Id = 0;
    int AcountId = 0;
    QString TableName;   // the account set's Acountable
    QString FieldName;   // "f" + Id
    int FieldType = 0;   // 0 number, 1 text (2, integer, is read but never made)
    QString FieldLabel;
    int FieldIndex = 0;
    QString FieldFormula;
    QString FieldNote;
    bool IsTotal = false;
    int Xiaoshu = 0;
    bool OnPayslip = true;   // printed on the payslips
};

class TgzAccountfieldsSet : public TQuerySet {
public:
    TgzAccountfieldsSet();

    // The items of one account set by FieldIndex, ties by Id.
    void OpenByAccount(int acountId);
    RgzAccountfield GetRecord() const;
    void SetRecord(const RgzAccountfield &r);

    // Inserts (Id 0 or less: last in the calculation order, with its column)
    // or updates one item in a transaction; marking it as total clears the
    // mark of the set's other items.  Refused with EError before anything is
    // written: an empty label, a label without a letter (only digits or
    // operators), a label another item of the set has, a changed kind,
    // decimals outside 0 to 12, and a formula that cannot be worked out
    // (CheckFormula).  An Id not among the open rows shows "没有定位到%d".
    // True when exactly one row was written.
    bool SaveField(RgzAccountfield &r);
    // Reads the formula with sample values for the items before it (all
    // items of the set for a new one) and has the database work it out once;
    // throws EError naming the item when that fails.  An empty formula (an
    // input item) passes.
    static void CheckFormula(const RgzAccountfield &r);

    // Swap the item with its neighbour in the calculation order, in one
    // transaction.  The first item moved up (the last moved down) keeps its
    // place, its FieldIndex going one below (above) as before.  False when
    // the item is gone.
    bool MoveUp(const RgzAccountfield &r) { return move(r, -1); }
    bool MoveDown(const RgzAccountfield &r) { return move(r, +1); }

    // The column type of an item kind on the connected engine.
    static QString ColumnType(int fieldType);

    TField *IdFld() const { return m_id; }
    TField *LabelFld() const { return m_label; }
    TField *IndexFld() const { return m_index; }

private:
    bool move(const RgzAccountfield &r, int step);
    void writeRow(const RgzAccountfield &r);

    TField *m_id;
    TField *m_acountId;
    TField *m_type;
    TField *m_label;
    TField *m_index;
    TField *m_formula;
    TField *m_note;
    TField *m_isTotal;
    TField *m_xiaoshu;
    TField *m_onPayslip;
    TField *m_tableName;
    int m_openAccount = 0;
};
