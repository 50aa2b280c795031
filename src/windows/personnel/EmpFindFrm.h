#pragma once
// "查找" (heading "高级查找"): the advanced employee search.  Three pages of
// fields, each mapped to one field of the employee filter; "确定" hands a
// fresh filter to the opener's callback and closes when it accepts.  The
// window frees itself when closed.

#include "toolkit/BaseWindows.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QTabWidget;
class TEdit;
class TEmployeeWhere;
class TField;

class TEmpFindFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TEmpFindFrm(QWidget *parent = nullptr);
    ~TEmpFindFrm() override;

    // The search: receives the filter (only for the call; copy what is
    // kept) and returns true to close the window.
    std::function<bool(const TEmployeeWhere &)> OnSearch;

    // Copies the fields into the filter: texts as typed, empty ones no
    // condition; numbers and dates when given; "包括离职人员" unchecked
    // limits to employees in service.
    void FillWhere(TEmployeeWhere &where) const;
    // The control of a filter field (by the field's name), for the tests.
    QWidget *ControlOf(const QString &fieldName) const { return m_controls.value(fieldName.toLower()); }

    QTabWidget *PageControl1;
    TEdit *edtDept1;
    QCheckBox *chkDisyes1;

protected:
    bool confirm() override;

private:
    enum class Kind { Text, Combo, Number, Date, Dept, Choice };
    struct Mapping {
        QWidget *Control;
        TField *(TEmployeeWhere::*Field)() const;
        Kind Type;
    };
    QWidget *add(QWidget *page, const QString &caption, QWidget *control, TField *(TEmployeeWhere::*field)() const,
                 Kind kind);

    QList<Mapping> m_map;
    QHash<QString, QWidget *> m_controls;
};
