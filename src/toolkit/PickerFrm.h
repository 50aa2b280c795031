#pragma once
// "选择": the general picker over a small list of records (items, benefit
// items).  A search field and a text narrow the rows to those whose value in
// that field contains the text; the list object brings its own new, edit,
// delete and pick.

#include "toolkit/BaseWindows.h"

class IViewList;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDataSet;
class TDBGrid;
class TField;

class TPickerFrm : public TaFrm {
    Q_OBJECT
public:
    // The list object stays the caller's; without one "确定" closes at once.
    TPickerFrm(IViewList *list, TDataSet *dataSet, int layoutId, QWidget *parent = nullptr);
    ~TPickerFrm() override;

    // The text fields offered as search fields, in field order.
    const QList<TField *> &SearchFields() const { return m_fields; }
    // Shows only the rows whose value in the chosen field contains the text
    // (letters in any case); all rows for an empty text or no field.
    void ApplySearch();

    QComboBox *SrchCombo1;
    QLineEdit *edtValue1;
    QPushButton *btnSetup1, *btnNew1, *OkBtn1, *CancelBtn1;
    TDBGrid *Grid1;

private:
    void choose();

    IViewList *m_list;
    TDataSet *m_dataSet;
    QList<TField *> m_fields;
};

// Shows the general picker modally; true when it closed with OK.
bool SelectFromList(IViewList *list, TDataSet *dataSet, int layoutId, QWidget *owner = nullptr);
