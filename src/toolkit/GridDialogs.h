#pragma once
// The grids' dialogs: column chooser, sort, filter and batch update.

#include "toolkit/BaseWindows.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TDataSet;

struct RColItem {
    int Index = 0;
    QString Caption;
    bool Visible = true;
};
using RColItems = QList<RColItem>;

// "列选择": a mark "√" per column; a click toggles it; rows may be dragged.
class TxVisibleFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TxVisibleFrm(QWidget *parent = nullptr);
    // Shows the entries; on OK their Visible flags are updated in place.
    void LoadColumns(RColItems *items);
    QTreeWidget *List() const { return m_list; }

private:
    void confirm();
    RColItems *m_items = nullptr;
    QTreeWidget *m_list;
};

// "排序": fields with a direction, in priority order.
class TSortFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TSortFrm(QWidget *parent = nullptr);
    void LoadSortFields(const TDataSet *dataSet, bool allFields);
    QString SortString() const;
    void SetSortString(const QString &sort);
    QTreeWidget *List() const { return m_list; }
    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }
    void CycleDirection(int row);
    void MoveRow(int from, int to);

private:
    void updateButtons();
    QStringList m_names;
    QStringList m_directions;
    QTreeWidget *m_list;
    QPushButton *m_up;
    QPushButton *m_down;
};

// "过滤": a text field and a keyword.
class TFltrDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TFltrDlgFrm(QWidget *parent = nullptr);
    // Creates, fills and shows the dialog modally over the data set.
    static bool ShowFilter(TDataSet *dataSet, QWidget *parent = nullptr);
    void Fill(TDataSet *dataSet);
    QListWidget *Items() const { return m_items; }
    QPushButton *NextButton() const { return m_next; }
    QLineEdit *Keyword() const { return m_keyword; }
    void goToStepTwo();
    void apply();

private:
    TDataSet *m_dataSet = nullptr;
    QStringList m_fields;
    QStackedWidget *m_steps;
    QListWidget *m_items;
    QLineEdit *m_keyword;
    QPushButton *m_next;
};

// "修改": one field of the selected rows set to one value.
class TBatchUpdateFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TBatchUpdateFrm(QWidget *parent = nullptr);
    void AddItem(const QString &caption, const QString &fieldName);
    int ItemIndex() const;
    QString ItemField() const;
    QString Value() const;
    void SetValue(const QString &value);
    QComboBox *ItemsBox() const { return m_items; }
    QPushButton *OkButton() const { return m_ok; }

private:
    QComboBox *m_items;
    QLineEdit *m_value;
    QPushButton *m_ok;
};
