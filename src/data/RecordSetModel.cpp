/*
 * Presents a TDataSet as a table model for grids. The columns are the data set's fields, or only
 * its visible ones, and a cached row count is kept in step by relaying the data set's reset,
 * insert, remove, row-change and layout signals as the matching model notifications. setData
 * writes one field through the data set's own Edit and Post, and data serves display text, edit
 * values or typed values depending on the role.
 */
#include "data/RecordSetModel.h"

TRecordSetModel::TRecordSetModel(TDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    rebuildColumns();
    // The cached count changes only in the signals that follow a change, so between the begin and
    // end notifications the view still sees the old count.
    m_rowCount = dataSet->RecordCount();
    connect(dataSet, &TDataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataSet, &TDataSet::didReset, this, [this] {
        rebuildColumns();
        m_rowCount = m_dataSet->RecordCount();
        endResetModel();
    });
    connect(dataSet, &TDataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataSet, &TDataSet::rowsInserted, this, [this](int first, int last) {
        m_rowCount += last - first + 1;
        endInsertRows();
    });
    connect(dataSet, &TDataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(dataSet, &TDataSet::rowsRemoved, this, [this](int first, int last) {
        m_rowCount -= last - first + 1;
        endRemoveRows();
    });
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        // A changed row is announced across all its columns; with no columns there is no valid
        // index to name.
        if (!m_columns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(dataSet, &TDataSet::layoutAboutToChange, this, [this] { Q_EMIT layoutAboutToBeChanged(); });
    connect(dataSet, &TDataSet::layoutChanged, this, [this] { Q_EMIT layoutChanged(); });
}

void TRecordSetModel::setVisibleOnly(bool visibleOnly)
{
    beginResetModel();
    m_visibleOnly = visibleOnly;
    rebuildColumns();
    endResetModel();
}

void TRecordSetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (TField *f : m_dataSet->Fields()) {
        // With visibleOnly off, hidden fields are columns too.
        if (!m_visibleOnly || f->Visible())
            m_columns << f;
    }
}

int TRecordSetModel::columnOf(const QString &fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TRecordSetModel::setFieldEditable(const QString &fieldName, bool editable)
{
    // Names are stored in lower case, so the read-only check in flags ignores case.
    if (editable)
        m_readOnlyFields.remove(fieldName.toLower());
    else
        m_readOnlyFields.insert(fieldName.toLower());
}

Qt::ItemFlags TRecordSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A column out of range gives null here, and the cell is not editable.
    const TField *field = m_columns.value(index.column());
    if (m_editable && field && !field->Calculated() && field->Kind() != TFieldKind::Blob
        && !m_readOnlyFields.contains(field->FieldName().toLower()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TRecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_dataSet)
        return false;
    TField *field = m_columns.value(index.column());
    // An empty string typed into a non-text field means NULL; typed into a text field it is kept
    // as an empty string.
    const bool empty = value.metaType().id() == QMetaType::QString && value.toString().isEmpty() && !field->IsText();
    // A cell editor commits also when the cursor only passed through it: a
    // value typed as it stood changes nothing (the row stays unmodified).
    const QVariant now = m_dataSet->Value(index.row(), field);
    const bool nowEmpty = now.isNull() || !now.isValid() || (field->IsText() && now.toString().isEmpty());
    if (empty || (field->IsText() && value.toString().isEmpty())) {
        if (nowEmpty)
            return true;
    } else if (!nowEmpty && field->IsText()) {
        if (value.toString() == now.toString())
            return true;
    } else if (!nowEmpty && field->IsNumeric()) {
        // Numbers compare by value: with 10 stored, typing "10.00" parses to 10 and changes
        // nothing.
        bool ok = false;
        const double typed = value.toString().toDouble(&ok);
        if (ok && typed == now.toDouble())
            return true;
    }
    // A cell editor commits when the cursor moves elsewhere: its row is
    // written, and the cursor stays where it was sent.
    const int current = m_dataSet->RecNo();
    // The cursor moves to the edited row because Edit, SetValue and Post act on the current row;
    // afterwards it goes back to the row it was on.
    m_dataSet->SetRecNo(index.row());
    m_dataSet->Edit();
    field->SetValue(empty ? QVariant() : value);
    m_dataSet->Post();
    if (current >= 0 && current != index.row())
        m_dataSet->SetRecNo(current);
    return true;
}

int TRecordSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rowCount; }

int TRecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TRecordSetModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the cached row count or the column list give an empty value.
    if (!index.isValid() || !m_dataSet || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return {};
    const TField *f = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return TField::Display(f->Kind(), m_dataSet->RawValue(index.row(), f));
    case Qt::EditRole: {
        const QVariant v = m_dataSet->Value(index.row(), f);
        // Date-times, booleans and invalid values go to the editor as their display text; other
        // kinds go as the typed value, which TypedRole returns for every kind.
        if (f->Kind() == TFieldKind::DateTime || f->Kind() == TFieldKind::Boolean || !v.isValid())
            return TField::Display(f->Kind(), m_dataSet->RawValue(index.row(), f));
        return v;
    }
    case TypedRole:
        return m_dataSet->Value(index.row(), f);
    case Qt::TextAlignmentRole:
        if (f->IsNumeric())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (f->Kind() == TFieldKind::Boolean)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TRecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const TField *f = m_columns.value(section);
    return f ? f->DisplayLabel() : QVariant();
}
