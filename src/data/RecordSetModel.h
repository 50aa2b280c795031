#pragma once
// The item model over a cached data set, for grids.  It answers from the
// cache only and follows the data set's signals: rows a data class mirrors
// after a write appear, change or vanish without a reload, and the current
// row stays where it is.

#include "data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>

class TRecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Role carrying the typed value (QDateTime, double, bool ...).
    static constexpr int TypedRole = Qt::UserRole + 1;

    explicit TRecordSetModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const { return m_dataSet; }
    // The fields shown as columns: every field, or only the visible ones.
    void setVisibleOnly(bool visibleOnly);
    TField *fieldAt(int column) const { return m_columns.value(column); }
    int columnOf(const QString &fieldName) const;

    // In-cell editing writes the cache row (Edit, assign, Post); columns
    // are editable only while the model is and unless switched off singly.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    void setFieldEditable(const QString &fieldName, bool editable);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuildColumns();

    QPointer<TDataSet> m_dataSet;
    QList<TField *> m_columns;
    bool m_visibleOnly = false;
    bool m_editable = false;
    QSet<QString> m_readOnlyFields;
    int m_rowCount = 0;
};
