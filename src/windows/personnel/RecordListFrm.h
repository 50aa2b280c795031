#pragma once
// The list window of one kind of personnel record: a filter panel whose
// controls map one to one to the kind's filter object, quick links with
// counts, a toolbar and the list grid.  What differs between kinds is a
// TRecordListDef; the record operations come through IRecordListOps.

#include "toolkit/BaseWindows.h"

#include <QStringList>
#include <QHash>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;
class TCustomWhere;
class TDataSet;
class TDBGrid;

enum class TFilterControl {
    Text,          // a typed text
    PickList,      // a drop-down of a pick list
    Values,        // a drop-down of the values stored so far
    Choice,        // a fixed choice list ("不限" and the empty entry are no condition)
    DateRange,     // two optional dates, Field and Field2
    NumberRange    // two numbers, Field and Field2
};

struct TListFilter {
    QString Caption;
    TFilterControl Kind = TFilterControl::Text;
    QString Field;
    QString Field2;
    int PickList = -1;
    std::function<QString()> Values;
    QStringList Choices;
    QString Caption2 = QStringLiteral("截止");   // between the two of a range
};

// A quick link: "失效(%1)" with the count of the records whose filter
// holds these values alone (worked out when counted: "本月" moves on).
struct TListLink {
    QString Format;
    std::function<QVariantMap()> Values;
};

// A toolbar action of one kind ("培训机构" of the training records).
struct TListAction {
    QString Caption;
    std::function<void(QWidget *owner)> Run;
};

struct TRecordListDef {
    QString Caption;
    int LayoutId = 0;
    QList<TListFilter> Filters;
    QList<TListLink> Links;
    int OptionPages = 0;   // the options editor's pages; 0: no "选项"
    // Conditions every query and every link count keeps (one employee's
    // records: his key).
    QVariantMap Fixed;
    QList<TListAction> Actions;
};

class IRecordListOps {
public:
    virtual ~IRecordListOps() = default;
    virtual TDataSet *Rows() = 0;
    virtual TCustomWhere *Where() = 0;
    virtual int Search() = 0;
    // The records a link shows, counted with a set of its own.
    virtual int CountWith(const QVariantMap &filter) = 0;
    virtual void New(QWidget *owner) = 0;
    // A new record of this employee (EmpId, EmpCode, EmpName), no picker.
    virtual void NewFor(QWidget *owner, const QVariantMap &employee)
    {
        Q_UNUSED(employee);
        New(owner);
    }
    virtual void Edit(QWidget *owner) = 0;
    virtual bool Delete() = 0;
    virtual bool PrintList() = 0;
    virtual bool CanImport() const { return false; }
    virtual bool Import() { return false; }
};

class TRecordListFrm : public TWinFrm {
    Q_OBJECT
public:
    TRecordListFrm(const TRecordListDef &def, IRecordListOps *ops, QWidget *parent = nullptr);
    ~TRecordListFrm() override;

    // Clears the filter object, copies every filter control into it, runs
    // the query and counts the links again.
    int Query();
    // Clears every filter control.
    void Reset();
    // A link: the filter cleared but for the link's value, then the query.
    void ClickLink(int index);
    // Sets a filter control as a person would (dates: a QDate or null).
    void SetFilter(const QString &field, const QVariant &value);
    QString LinkText(int index) const;
    int LinkCount(int index) const { return m_counts.value(index); }
    void SetMoreConditions(bool on);

    TDataSet *Rows() const;
    const TRecordListDef &Def() const { return m_def; }
    TDBGrid *Grid() const { return grdList1; }
    IRecordListOps *Ops() const { return m_ops; }

    QAction *actNew1, *actImport1, *actDelete1, *actEdit1, *actRefresh1, *actExport1, *actPrint1, *actSetup1, *actExit1;
    QCheckBox *chkMore1;
    QPushButton *btnQuery1, *btnMenu1, *btnReset1;
    QList<QPushButton *> Links;

private:
    QWidget *buildFilters();
    void countLinks();
    void fillWhere();

    TRecordListDef m_def;
    IRecordListOps *m_ops;
    TDBGrid *grdList1;
    QToolBar *ToolBar1;
    QWidget *m_moreRows = nullptr;
    QHash<QString, QWidget *> m_controls;    // by filter field
    QHash<QString, QWidget *> m_controls2;   // the second of a range
    QList<int> m_counts;
};
