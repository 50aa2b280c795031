#pragma once
// The data grids of every list window: a table view over a cached data set
// with columns from its fields, a stored column layout per layout id, row
// numbers, shading, footer sums, a quick filter, in-cell editing where the
// window allows it, a context menu and the actions windows put on their
// toolbars (sort, column chooser, save layout, exports).

#include "data/ColumnLayout.h"
#include "data/DataSet.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTableView;
class TGridFooter;
class TRecordSetModel;

// The colours a window gives one row: its text, and its background while
// selected (invalid colours leave the grid's own).
struct TRowColors {
    QColor Text;
    QColor SelectedBackground;
};

class TqxGridcx : public QWidget {
    Q_OBJECT
public:
    explicit TqxGridcx(QWidget *parent = nullptr);
    ~TqxGridcx() override;

    // Creates the grid inside parent (filling it), binds the data set, keeps
    // the layout id and loads the stored layout.
    static TqxGridcx *CreateOn(QWidget *parent, int layoutId, TDataSet *dataSet);

    void SetDataSet(TDataSet *dataSet);
    // Binds the data set, keeps the layout id and loads the stored layout.
    void Bind(TDataSet *dataSet, int layoutId);
    TDataSet *DataSet() const { return m_dataSet; }
    TRecordSetModel *Model() const { return m_model; }
    QTableView *View() const { return m_view; }
    QMenu *PopupMenuQx() const { return m_menu; }
    int LayoutId() const { return m_layoutId; }
    void SetLayoutId(int id) { m_layoutId = id; }

    QString Layout() const;
    void SetLayout(const QString &text);
    bool LoadLayout(int layoutId);
    virtual bool SaveLayout(int layoutId);
    // One column per field whose visible flag is set, in field order.
    void BuildColumns(bool allVisible);
    void RefreshCaptions();
    // Column states in the current order (the columns only: fields that are
    // not columns are not listed).
    QList<TColumnState> Columns() const;
    void SetColumnVisible(const QString &field, bool visible);
    // Conditions "<field> like '%text%'" over every text field, or no filter.
    void QuickFilter(const QString &text);
    void AddFooterSum(const QString &fieldName);
    // A fixed text in the footer under the field's column ("合计:").
    void SetFooterCaption(const QString &fieldName, const QString &text);
    QString FooterText(const QString &fieldName) const;
    const QStringList &FooterSumFields() const { return m_sumFields; }
    void SetColumnEditable(const QString &fieldName, bool editable);
    void SetReadOnly(bool readOnly);
    bool CheckDataSet();
    int SelectedCount() const;
    int RowCount() const;
    // Record indexes (0-based) of the selected rows.
    QList<int> SelectedRows() const;
    // A click on a title cycles its sort marker none, ascending, descending;
    // the sort string is built from the marked columns in marking order.
    void TitleClick(const QString &fieldName);

    // The grid's entries of a window's "输出" and "设置" menus: its exports,
    // and its column choice and layout save.
    void AddExportActions(QMenu *menu) const;
    void AddSetupActions(QMenu *menu) const;

    QAction *ActionExport = nullptr;
    QAction *ActionExport2Excel = nullptr;
    QAction *ActionExport2Html = nullptr;
    QAction *ActionColVisible = nullptr;
    QAction *ActionTableStyleSave = nullptr;
    QAction *ActionSort = nullptr;

    // Called after each record of a batch update; the batch changes records
    // only through it.  BatchUpdateRight is the save right of the window that
    // offers the batch update, checked before anything is asked.
    std::function<void(TDataSet *)> BatchUpdate;
    int BatchUpdateRight = -1;
    // The rows the footer sums add up (all rows when unset), by row number;
    // a list whose rows contain others (departments with their
    // sub-departments) counts only the outermost ones.
    std::function<bool(int row)> FooterRows;
    // The colours of a row (by row number), asked while it is drawn; read
    // the cached rows only.
    std::function<TRowColors(int row)> RowColors;
    // The export window, installed by the window that provides it.
    static std::function<void(TDataSet *, QWidget *)> ExportWindow;

public Q_SLOTS:
    void SortClick();
    void FilterClick();
    virtual void PickColumnsClick();
    virtual void SaveLayoutClick();
    virtual void SaveToExcelClick();
    virtual void SaveToHtmlClick();
    void ExportClick();
    void BatchUpdateClick();
    void PopupButtonClick(QWidget *control);

Q_SIGNALS:
    void dblClicked();
    void cellDblClicked(TField *field);
    void cellClicked(TField *field);
    void selectChanged(bool onRecord);
    void editValueChanged(TField *field);

protected:
    void ExportToExcel();
    void ExportToHtml();

    QTableView *m_view;
    TRecordSetModel *m_model = nullptr;
    QPointer<TDataSet> m_dataSet;
    QMenu *m_menu;
    TGridFooter *m_footer;
    int m_layoutId = 0;

private:
    int logicalOf(const QString &field) const;
    void applyStates(const QList<TColumnState> &states);
    void fitColumnsToContents();
    void syncCurrentRow();

    QStringList m_columnFields;        // the fields that are columns
    QString m_layoutText;              // the layout last applied (stored text)
    bool m_fitted = false;             // default widths fitted to the first rows shown
    QHash<QString, int> m_widths;      // last width of every column, also while hidden
    QStringList m_sumFields;
    QHash<QString, QString> m_footerCaptions;   // by field name, lower case
    QList<QPair<QString, bool>> m_titleSort;   // field, descending
};

// The grid of the age bracket and import windows: every field a column, a
// column the stored layout does not name stays visible, multi-row selection.
class TqxDBGrid : public TqxGridcx {
    Q_OBJECT
public:
    explicit TqxDBGrid(QWidget *parent = nullptr);
    // Writing the id loads its layout at once.
    void SetLayoutIdAndLoad(int id);
    bool LoadLayoutDB(int layoutId);
    void SaveLayoutClick() override;
    // Called after each record of a batch update.
    std::function<void(TDataSet *)> BatchProc;
};

// A read-only list: row numbers, whole rows selected.
class TDBGrid : public TqxGridcx {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
};

// A grid edited in its cells.  Enter moves to the next cell that takes
// input (to the right, then the first one of the next row), Up and Down to
// the row above or below; each commits the cell being edited first.
// Numbers are typed as text with the field's decimals (never counted up or
// down by a key), text no longer than its column.
class TEditGrid : public TqxGridcx {
    Q_OBJECT
public:
    explicit TEditGrid(QWidget *parent = nullptr);

    void MoveToNextInputCell();
    void MoveRow(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The editing grid of the payroll windows, flat.
class TGzGrid : public TEditGrid {
    Q_OBJECT
public:
    explicit TGzGrid(QWidget *parent = nullptr);
};
