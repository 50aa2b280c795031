/*
 * Implements the cached base classes. TSqlDataSet runs a statement through gDatabase, loads every
 * row into its TDataSet, and keeps the text and parameters so Refresh and RefreshAndLocate can run
 * it again. The subclasses add field declarations and row deletion. TQxClientDataSet records
 * definition sizes and reports progress, and TCustomWhere keeps its single row in insert state.
 */
#include "data/RecordSet.h"

#include "data/Errors.h"
#include "data/qxLib.h"

#include <QSqlQuery>

// ============================================================================
// TSqlDataSet
// ============================================================================

TSqlDataSet::TSqlDataSet() = default;

TSqlDataSet::~TSqlDataSet() = default;

int TSqlDataSet::Open(const QString &sql, const TDBParameters &params)
{
    // The statement and parameters are stored before running, so a later Refresh repeats this
    // statement even when this run failed.
    m_dataSet.Close();
    m_sql = sql;
    m_params = params;
    QSqlQuery q;
    try {
        q = gDatabase->RunQuery(sql, params);
    } catch (const EDbError &e) {
        // Only errors whose driver message starts with "参数 " pass through unchanged; any other
        // database error is shown together with the statement and becomes EAbort.
        if (e.driverMessage().startsWith(QStringLiteral("参数 ")))
            throw;   // a caller's mistake, reported as such
        ShowInfo(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql + QStringLiteral("\r\n\r\n错误提示:\r\n")
                 + e.driverMessage());
        throw EAbort();
    }
    m_dataSet.LoadFrom(q, gDatabase->Dialect().isServer());
    // The rows are already copied into the cache, so the query can be released here.
    q.finish();
    return m_dataSet.RecordCount();
}

void TSqlDataSet::Refresh()
{
    if (!m_dataSet.Active())
        return;
    // Disabling controls keeps bound controls still during the reopen; the catch re-enables them
    // before the error goes on.
    m_dataSet.DisableControls();
    try {
        Open(m_sql, m_params);
    } catch (...) {
        m_dataSet.EnableControls();
        throw;
    }
    m_dataSet.EnableControls();
}

void TSqlDataSet::RefreshAndLocate(const QString &keyField)
{
    QVariant key;
    const TField *f = keyField.isEmpty() ? nullptr : m_dataSet.FindField(keyField);
    // The key is taken before the reopen, and only from an active, non-empty set.
    if (f && m_dataSet.Active() && !m_dataSet.IsEmpty())
        key = f->Value();
    m_dataSet.DisableControls();
    try {
        Open(m_sql, m_params);
        if (f && key.isValid())
            m_dataSet.Locate(keyField, key);
    } catch (...) {
        m_dataSet.EnableControls();
        throw;
    }
    m_dataSet.EnableControls();
}

void TSqlDataSet::PostIfEditing()
{
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
}

void TSqlDataSet::CancelIfEditing()
{
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Cancel();
}

// ============================================================================
// TQuerySet and TRecordSet
// ============================================================================

TField *TQuerySet::AddField(TFieldKind kind, const QString &name, int size, bool visible, const QString &caption)
{
    TField *f = m_dataSet.AddField(kind, name, size, visible, caption);
    f->SetDisplayWidth(75);
    return f;
}

TField *TRecordSet::AddField(TFieldKind kind, const QString &name, int size, bool visible, const QString &caption)
{
    return m_dataSet.AddField(kind, name, size, visible, caption);
}

void TRecordSet::DeleteCurrent()
{
    if (m_dataSet.Active() && !m_dataSet.IsEmpty())
        m_dataSet.Delete();
}

void TRecordSet::DeleteAll()
{
    if (!m_dataSet.Active())
        return;
    m_dataSet.DisableControls();
    // Deletes the first row again and again until none is left.
    while (m_dataSet.RecordCount() > 0) {
        m_dataSet.First();
        m_dataSet.Delete();
    }
    m_dataSet.EnableControls();
}

// ============================================================================
// TQxClientDataSet and TCustomWhere
// ============================================================================

TField *TQxClientDataSet::AddField(TFieldKind kind, const QString &name, bool visible, const QString &caption)
{
    return m_dataSet.AddField(kind, name, -1, visible, caption);
}

TField *TQxClientDataSet::AddFieldDef(TFieldKind kind, const QString &name, int size, bool visible,
                                      const QString &caption)
{
    // The definition is keyed by the lower-case name, so FieldDefSize finds it in any case. Size
    // 200 gives a field of 140 while FieldDefSize returns 200; size 10 leaves the field's own
    // size.
    m_defSizes.insert(name.toLower(), size);
    TField *f = AddField(kind, name, visible, caption);
    if (size > 20)
        f->SetSize(qMin(size, 140));
    return f;
}

void TQxClientDataSet::ReportProgress(int count, int position, const QString &hint)
{
    // Either callback, or both, may be set; each one that is set gets called.
    if (OnProgress)
        OnProgress(count, position);
    if (OnProgress2)
        OnProgress2(count, position, hint);
}

void TCustomWhere::Init()
{
    m_dataSet.CreateDataSet();
    m_dataSet.Append();
}

void TCustomWhere::Clear()
{
    if (!m_dataSet.Active()) {
        Init();
        return;
    }
    // Cancel drops the values typed into the single row, and Append starts an empty one, keeping
    // the insert state.
    m_dataSet.Cancel();
    m_dataSet.Append();
}
