#pragma once
// The salary table of one account set as the salary windows show it: one row
// per employee-month with the employee's frozen data, the items as columns
// and the calculated items worked out in the program.
//
// Each formula is compiled once per sheet (GzFormulaCompiled.h); opening
// the rows loads them with one statement and works every calculated item
// out in one pass over them.  Calculated values are kept with the rows; an
// edit works out again only the items of its row that depend on the edited
// value, directly or through other items.  No calculation runs a statement.

#include "data/RecordSet.h"
#include "payroll/GzAccounts.h"
#include "payroll/GzFormulaCompiled.h"
#include "payroll/GzMonths.h"
#include "payroll/GzYearToDate.h"
#include "personnel/EmployeeRecords.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>

// A cell that could not be worked out.
struct RGzCalcError {
    QString ItemLabel;
    QString EmpName;
    int Row = -1;
    QString Message;
};

class TgzAccountableSet : public TQuerySet {
public:
    explicit TgzAccountableSet(const RgzAccount &account);

    const RgzAccount &Account() const { return m_account; }

    // Opens the rows of one sheet (all sheets the operator may see when
    // month.Id is 0), limited
    // to an employee, a department code (his current department and those
    // below it), a duty and an employment form when given, and works the
    // calculated items out (or, with useStored, shows their stored values).
    void OpenRows(const RGzMonth &month, const QString &deptCode, bool useStored, int empId = 0,
                  const QString &duty = QString(), const QString &employType = QString());
    bool UseStored() const { return m_useStored; }
    bool IsFixedField(const QString &fieldName) const { return m_fixed.contains(fieldName.toLower()); }
    // Whether a grid adds the column up in its footer: the visible numbers,
    // but not keys, years, months or seniority.
    static bool SumsInFooter(const TField *f);
    // The employee's account numbers shown with his rows (工资帐号, 医保帐号,
    // 养保帐号): taken from his record and from imports, not typed.
    static bool IsAccountNumber(const QString &fieldName);

    // Works every calculated item out for every row.
    void CalculateAll();
    // Works out again the calculated items of one row (a visible row
    // number) that depend on the values changed since it was last worked
    // out; every item for a row not worked out before.
    void CalcRow(int row);
    // Writes an item value or the net pay of a row and works out again the
    // items that depend on it (CalcRow); fixed fields are refused (EError).
    void SetValue(int row, const QString &fieldName, const QVariant &value);

    // The items in calculation order with the field that shows each value.
    struct RShownItem {
        QString Label;
        const TField *Field = nullptr;
        int Type = 0;          // 1 text
        int Decimals = 0;
        bool OnPayslip = true;
    };
    QList<RShownItem> ShownItems() const;

    // The cells that failed in the last calculation, each once.  The failures
    // of one calculation are also shown together in one message.
    const QList<RGzCalcError> &CalcErrors() const { return m_errors; }
    // How many cells of the last calculations went through the text
    // substitution instead of the compiled formula (for tests).
    int TextPathCells() const { return m_textPathCells; }

    // Writes the items, the gross total and the net pay that differ from
    // those stored, row by row in one transaction: at the first failure the
    // rows before it stay written and the failure is raised (EError naming
    // the employee).  A sheet locked meanwhile is refused before anything is
    // written.  Cells another workstation saved since the rows were read are
    // kept: taken over where this window left them alone, and where both
    // changed one the clerk is asked (naming employee and item) whether to
    // keep his value; the calculated items follow the merged inputs.
    void SaveValues();
    // Whether the rows' worked-out values (calculated items, the gross
    // total) differ from those stored: a sheet opened after its inputs or
    // formulas changed, or one never saved since it was made or copied.
    bool HasUnsavedResults() const;
    std::function<void(int, int)> OnProgress;

    // Adds an employee to a sheet in this account set: his employee-month
    // (department, duty, employment form, join date and grades from the
    // record) and an empty salary row, in one transaction, then the row to
    // the open rows, worked out.  An employee already paid in that year and
    // month (any sheet, any account set) is refused with
    // "%s在%d年%d月份的工资记录已存在,不允许重复添加".
    bool AddEmployee(const RGzMonth &month, const REmployee &employee);

    // Removes one salary row of this account set and its employee-month in
    // one transaction, and the row from the open rows.  True when both were
    // deleted.
    bool RemoveRow(int rowId);
    // Sets every row's piece-rate wage to the sum of its employee's
    // piece-rate records of the row's month (0 without records; importing
    // twice changes nothing), writes them in one transaction and works the
    // rows out again.
    void ImportJijian();

    struct RImportResult {
        int Rows = 0;              // sheet rows whose values were taken
        QStringList Ambiguous;     // keys found on several rows (sheet or sheet set): nothing taken
        QStringList NotFound;      // keys without a row
        QStringList BadCells;      // "<key>: <column>" cells that are no number
    };
    // Fills the open rows from the first sheet of a spreadsheet (.xls, .xlsx,
    // .csv): rows are matched by the code column when the sheet has one
    // (headed with the employee code caption), else by "姓名"; the item
    // columns (a calculated item's stored value under "<label>物理"), the
    // net pay and the account numbers take the cells of the columns headed
    // with their captions; fixed columns are never written.  A key that
    // names several rows is reported, not written.  Nothing reaches the
    // database before SaveValues.  Problems are shown in one message.
    RImportResult ImportExcel(const QString &fileName);

private:
    struct Item {
        int id = 0;
        QString label;
        int type = 0;
        int decimals = 0;
        QString formula;
        bool isTotal = false;
        bool onPayslip = true;
        TField *stored = nullptr;
        TField *calc = nullptr;      // null for an input item
        TGzCompiledFormula compiled;
        QList<int> refs;             // the references its formula reads
        TField *shown() const { return calc ? calc : stored; }
    };
    struct RowSlots;

    // Works out the calculated items into slots and adds their cells to out.
    void calcItems(int row, RowSlots &slots, const std::vector<char> *only, QList<QPair<TField *, QVariant>> &out);
    QVariant evaluate(int item, int row, const RowSlots &slots);
    QVariant cellOf(int item, int row, const TFxValue &value);
    void fail(int item, int row, const QString &message);
    void forgetFailure(int item, int row);
    void loadSlots(int row, RowSlots &slots, bool calculatedToo) const;
    void setSlot(RowSlots &slots, int item, const QVariant &value) const;
    void rememberInputs(TBookmark bookmark, const RowSlots &slots);
    // Marks the input items whose values differ from those remembered;
    // false when the row has none remembered.
    bool changedInputs(TBookmark bookmark, const RowSlots &slots, std::vector<char> &dirty) const;
    void writeCell(int row, TField *field, const QVariant &value);
    QVariant ageOfWork(int row) const;
    void reportErrors(int from);
    QVariant itemValue(int row, const Item &item) const;
    QVariantList inputCells(int row) const;
    void rememberRead();
    QHash<int, QVariantList> storedCells(const QList<int> &monthIds) const;
    void mergeStored(const QHash<int, QVariantList> &stored, const QList<int> &inputItems);
    void writeChanged(const QHash<int, QVariantList> &stored, const Item *total);
    // The references of the formulas (GzAccountableRefs.cpp).
    void findRefs();
    void loadRefs();
    void ensureRefs(int row);
    // Each reference's value as substituted, and why it has none.
    void refSlots(int row, double *numbers, QString *missing) const;
    bool refMissing(int item, int row, const QString *missing);

    RgzAccount m_account;
    QList<Item> m_items;
    QSet<QString> m_fixed;   // lower-case names
    bool m_useStored = false;
    QList<RGzCalcError> m_errors;
    QSet<qint64> m_failed;   // item index << 32 | row
    // The input items' values of each row (by bookmark) when it was last
    // worked out, as the formulas see them: what an edit changed.  Each
    // remembered row has a place in the two arrays: its numeric inputs, then
    // its text inputs, in item order.
    struct InputMemo {
        QList<int> numberItems, textItems;
        QHash<TBookmark, int> place;
        std::vector<double> numbers;
        std::vector<QString> texts;
    } m_inputs;
    // The input cells (inputCells) of each row by its Id as last read from
    // or written to the database: what this window changed since.
    QHash<int, QVariantList> m_read;
    int m_textPathCells = 0;
    std::unique_ptr<TgzYearToDate> m_yearToDate;   // null without references
    QStringList m_refTokens;
    TField *m_empName = nullptr;
    TField *m_empId = nullptr;
    TField *m_ageOfWork = nullptr;
    TField *m_joindate = nullptr;
    TField *m_yearX = nullptr;
    TField *m_monthX = nullptr;
    TField *m_duty = nullptr;
    TField *m_employType = nullptr;
    TField *m_jijian = nullptr;
    TField *m_id = nullptr;
    TField *m_monthempId = nullptr;
    TField *m_payment = nullptr;
};
