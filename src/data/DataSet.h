#pragma once
// A client-side cached data set: the rows of a result loaded completely,
// typed fields, a cursor, bookmarks, local edits that never reach the
// database, sorting and filtering.  The item model (TRecordSetModel) follows
// its signals, so grids show every change without a reload.

#include "data/CellStore.h"
#include "data/Field.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields };

using TBookmark = quint64;   // 0: none

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // ---- Fields ---------------------------------------------------------------
    // Declares a persistent field; kept across reopening.  A negative size
    // leaves the class default (20 for texts).
    TField *AddField(TFieldKind kind, const QString &name, int size = -1, bool visible = true,
                     const QString &caption = QString());
    // A calculated field, filled by OnCalcFields.
    TField *AddCalcField(TFieldKind kind, const QString &name, bool visible = true, const QString &caption = {});
    TField *FindField(const QString &name) const;       // case-insensitive, nullptr when absent
    TField *FieldByName(const QString &name) const;     // throws EError when absent
    const QList<TField *> &Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    void ClearFields();

    // ---- Opening --------------------------------------------------------------
    // Loads every row of an executed query, then the query can be released.
    // Persistent fields bind to the result columns of the same name; further
    // columns become fields of their own (hidden when persistent fields exist).
    void LoadFrom(QSqlQuery &query, bool serverEngine);
    // Opens an empty in-memory data set over the declared fields.
    void CreateDataSet();
    void Close();
    bool Active() const { return m_state != TDataSetState::Inactive; }
    TDataSetState State() const { return m_state; }

    // ---- Cursor ---------------------------------------------------------------
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return m_current; }          // 0-based; -1 when empty
    void SetRecNo(int row);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    bool Locate(const QString &fieldName, const QVariant &value);
    TBookmark GetBookmark() const;
    bool GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;

    // ---- Local edits (the cache only) ----------------------------------------
    void Edit();
    void Insert();   // a new row before the current one
    void Append();   // a new row at the end
    void Post();
    void Cancel();
    void Delete();   // deletes the current row
    bool Modified() const { return m_modified; }

    // ---- Controls -------------------------------------------------------------
    // While disabled, no signal reaches the grids; enabling again resets them
    // when anything changed meanwhile.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // ---- Sorting and filtering -----------------------------------------------
    struct SortKey { QString field; bool descending = false; };
    void Sort(const QList<SortKey> &keys);   // stable; the current row is kept
    using RowFilter = std::function<bool(const TDataSet &, int storageRow)>;
    void SetFilter(RowFilter filter);
    void ClearFilter();
    bool Filtered() const { return bool(m_filter); }
    // The sort string "<field> ASC, <field> DESC" (ASC may be left out);
    // setting it sorts the rows, an empty one restores the order in which
    // they were loaded or added.
    QString SortString() const { return m_sortString; }
    void SetSortString(const QString &sort);
    // A filter expression (see FilterExpr.h); filtering applies it while
    // switched on.  An invalid expression raises EError and changes nothing.
    QString FilterText() const { return m_filterText; }
    void SetFilterText(const QString &expression);
    void SetFiltered(bool on);
    bool FilterTextActive() const { return m_filterTextOn; }

    // ---- Calculated fields ----------------------------------------------------
    std::function<void(TDataSet &)> OnCalcFields;

    // ---- Row access without moving the cursor (row = visible position) ------
    QVariant RawValue(int row, const TField *field) const;
    // By position in the row storage, as filters see the rows.
    QVariant StorageValue(int storageRow, const TField *field) const;
    QVariant Value(int row, const TField *field) const { return TField::Typed(field->Kind(), RawValue(row, field)); }
    TBookmark BookmarkAt(int row) const;
    int RowOfBookmark(TBookmark bookmark) const;    // -1 when gone or hidden

    // Writes values into a row without an edit (row = visible position; not
    // while a row is edited), each typed as TField::SetValue types it: for
    // columns worked out in bulk.  The row's calculated fields are worked
    // out again and its change is signalled once.
    void WriteRow(int row, const QList<QPair<TField *, QVariant>> &values);

    // Aggregates over the visible rows.
    double SumField(const TField *field) const;
    QString JoinValues(const TField *field, const QString &separator) const;

    // Rough memory held by the cached rows, for the benchmarks.
    qint64 CacheBytes() const;

Q_SIGNALS:
    void aboutToReset();
    void didReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void layoutAboutToChange();
    void layoutChanged();
    void currentRowChanged(int row);

private:
    friend class TField;
    struct Row {
        QVariant *values = nullptr;   // m_columns cells held by m_cells
        TBookmark id = 0;
    };

    int storageRow(int visibleRow) const;
    void rebuildView();
    int columnCount() const { return m_columns; }
    void bindField(TField *f, int column);
    void calcRow(int storageRow);
    bool hasCalcFields() const;
    QVariant readCell(const TField *f) const;
    void writeCell(TField *f, const QVariant &value);
    void requireBrowse(const char *operation) const;
    void setCurrent(int row);
    void resetSignals(bool begin);
    void sortRows(const QList<QPair<const TField *, bool>> &fields);
    void applySortString();

    QList<TField *> m_fields;
    int m_columns = 0;
    std::vector<Row> m_rows;
    TCellStore m_cells;
    std::vector<int> m_view;          // visible rows when filtered
    RowFilter m_filter;
    QString m_sortString;
    QString m_filterText;
    bool m_filterTextOn = false;
    TDataSetState m_state = TDataSetState::Inactive;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVariantList m_buffer;            // edit / insert buffer
    bool m_insertAppend = false;
    bool m_modified = false;
    int m_calcRow = -1;
    TDataSetState m_stateBeforeCalc = TDataSetState::Browse;
    TBookmark m_nextId = 1;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
};
