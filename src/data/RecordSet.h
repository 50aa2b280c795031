#pragma once
// The base classes of every data class: record sets opened from a SELECT
// into a client-side cache, in-memory data sets, and one-row filter objects.
// Writes never go through the cache: data classes run explicit statements
// through the session and then mirror the change into their cache.

#include "data/DataSet.h"
#include "data/Database.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>

// Shared by TQuerySet and TRecordSet: a SELECT with named parameters loaded
// completely into the cache, after which the statement is released.
class TSqlDataSet {
public:
    TSqlDataSet();
    virtual ~TSqlDataSet();
    TSqlDataSet(const TSqlDataSet &) = delete;
    TSqlDataSet &operator=(const TSqlDataSet &) = delete;

    // Opens the statement; returns the record count.  A failing statement
    // shows "SQL语句错误,原文如下:..." and then ends the caller's command
    // (EAbort).  A parameter name the statement lacks is an error before
    // anything runs.
    int Open(const QString &sql, const TDBParameters &params = {});
    void Close() { m_dataSet.Close(); }
    bool Active() const { return m_dataSet.Active(); }

    TDataSet *DataSet() { return &m_dataSet; }
    const TDataSet *DataSet() const { return &m_dataSet; }
    const QString &SqlText() const { return m_sql; }
    const TDBParameters &Params() const { return m_params; }

    // Shortcuts to the cache.
    int RecordCount() const { return m_dataSet.RecordCount(); }
    TField *FieldByName(const QString &name) const { return m_dataSet.FieldByName(name); }
    TField *FindField(const QString &name) const { return m_dataSet.FindField(name); }
    bool Eof() const { return m_dataSet.Eof(); }
    void First() { m_dataSet.First(); }
    void Next() { m_dataSet.Next(); }

    // The SELECT again with the same parameters, controls disabled.
    void Refresh();
    // Reopens and moves back to the row whose key field holds the value of
    // the current row before (the first row when it is gone).
    void RefreshAndLocate(const QString &keyField = QString());
    void PostIfEditing();
    void CancelIfEditing();
    double SumField(const TField *field) const { return m_dataSet.SumField(field); }

protected:
    TDataSet m_dataSet;
    QString m_sql;
    TDBParameters m_params;
};

class TQuerySet : public TSqlDataSet {
public:
    TQuerySet() = default;
    TDataSet *AdoQuery() { return &m_dataSet; }
    // Declares a persistent field (display width 75).
    TField *AddField(TFieldKind kind, const QString &name, int size, bool visible, const QString &caption);
    void UpdateIfEditing() {}   // edits are written to the row as they are made
};

class TRecordSet : public TSqlDataSet {
public:
    TRecordSet() = default;
    TField *AddField(TFieldKind kind, const QString &name, int size, bool visible, const QString &caption);
    // The field's text of every row joined by the separator.
    QString JoinValues(const TField *field, const QString &separator) const
    {
        return m_dataSet.JoinValues(field, separator);
    }
    virtual void DeleteCurrent();
    virtual void DeleteAll();
};

// An in-memory data set built from field definitions.
class TQxClientDataSet {
public:
    TQxClientDataSet() = default;
    virtual ~TQxClientDataSet() = default;
    TQxClientDataSet(const TQxClientDataSet &) = delete;
    TQxClientDataSet &operator=(const TQxClientDataSet &) = delete;

    TDataSet *DataSet() { return &m_dataSet; }
    const TDataSet *DataSet() const { return &m_dataSet; }
    TField *AddField(TFieldKind kind, const QString &name, bool visible, const QString &caption);
    // Adds the definition and the field; a text size over 20 becomes the
    // field's size, capped at 140 characters (the definition keeps it).
    TField *AddFieldDef(TFieldKind kind, const QString &name, int size, bool visible, const QString &caption);
    int FieldDefSize(const QString &name) const { return m_defSizes.value(name.toLower(), 0); }
    void CreateDataSet() { m_dataSet.CreateDataSet(); }
    TField *FieldByName(const QString &name) const { return m_dataSet.FieldByName(name); }

    // Progress of row-by-row calculations (count, position, hint).
    std::function<void(int, int)> OnProgress;
    std::function<void(int, int, const QString &)> OnProgress2;
    double LostTime() const { return m_lostTime; }

protected:
    void ReportProgress(int count, int position, const QString &hint = QString());
    void StartTiming() { m_timer.start(); }
    void StopTiming() { m_lostTime = m_timer.isValid() ? m_timer.elapsed() / 1000.0 : 0.0; }

    TDataSet m_dataSet;

private:
    QHash<QString, int> m_defSizes;
    QElapsedTimer m_timer;
    double m_lostTime = 0.0;
};

// A filter object: an in-memory data set with exactly one row, one field per
// condition, always in insert state.
class TCustomWhere : public TQxClientDataSet {
public:
    TCustomWhere() = default;
    // Empties every condition.
    virtual void Clear();
    // Accepts the values typed into bound controls (they are written at once).
    void Commit() {}
    // The single row is ready once the fields are declared.
    void Init();
};
