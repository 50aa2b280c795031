#pragma once
// Report templates stored in the table report, one list per report group,
// and the report wrapper every printing window uses: its data sets "d0",
// "d1" ..., the variables of "u", loading, laying out and saving templates.

#include "report/ReportExpr.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"
#include "data/RecordSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class TDataSet;

// The templates of one report group.
class TRepSet : public TRecordSet {
public:
    TRepSet();
    TField *IdField() const { return m_id; }
    TField *TitleField() const { return m_title; }
    // Opens the group's templates ordered by title.
    void OpenGroup(int group);
    int Group() const { return m_group; }

private:
    TField *m_id;
    TField *m_title;
    int m_group = 0;
};

// A template laid out from its data sets alone: the title (the variable
// u_Title, else the company), the captions as column headers, one row per
// record, a total line under the summed columns and the page numbers at the
// foot.  What a template never designed prints.  The columns are the grid's
// (TReportData::columns) or the visible fields; a list wider than the page
// turns the page, shrinks its font down to 7 points, and then goes on in
// further sections of columns, each repeating the first column.
QList<TReportTemplate> AutoTemplates(const TReportData &data);
// The first section.
TReportTemplate AutoTemplate(const TReportData &data);

class TRep {
public:
    TRep();
    virtual ~TRep();
    TRep(const TRep &) = delete;
    TRep &operator=(const TRep &) = delete;

    // Load, then the preview (through PreviewHandler).
    virtual void Preview(int id);
    // Load, then the designer (through DesignHandler); not available while
    // no designer is installed.
    virtual void Design(int id);

    // Appends a variable; an empty value is stored as one blank.
    void AddVariable(const QString &name, const QString &value);
    QString Variable(const QString &name) const { return m_data.Variable(name); }
    const QList<QPair<QString, QString>> &Variables() const { return m_data.variables; }
    void AddDataSet(const QString &name, TDataSet *dataSet);
    // Each data set under "d0", "d1" ... in the order given.
    void AddDataSets(const QList<TDataSet *> &dataSets);
    const TReportData &Data() const { return m_data; }
    // The columns a grid shows of a data set, for the automatic layout.
    void SetColumns(const QString &name, const QList<TReportColumn> &columns);

    // Clears the report and reads the template of the Id.  A template never
    // designed starts as AutoTemplate of the data sets; one that cannot be
    // read shows why (with line and column) and leaves an empty report.
    // False when the template could not be read.
    bool Load(int id);
    int TemplateId() const { return m_id; }
    // The loaded template's title.
    const QString &Title() const { return m_title; }
    TReportTemplate &Template() { return m_template; }
    const TReportTemplate &Template() const { return m_template; }
    void SetTemplate(const TReportTemplate &t) { m_template = t; }
    // Lays the current template out with the data (an automatic layout
    // with all of its sections).
    TLaidOutReport Run() const;
    // Writes the current template to its row (the designer's save).
    void Save() const { SaveTemplate(m_id, ReportXml::Save(m_template)); }

    // The template rows.
    static int NewTemplate(const QString &title, int group);
    // A template of the automatic layout for a group that has none: its
    // Id, or 0 when the group has templates.
    static int EnsureTemplate(int group, const QString &title);
    static void RenameTemplate(int id, const QString &title);
    static void DeleteTemplate(int id);
    // Stores the template bytes: updates the row when it exists, else inserts it.
    static void SaveTemplate(int id, const QByteArray &bytes);
    // The stored bytes (empty for a template never designed or a missing row).
    static QByteArray TemplateBytes(int id);

    // Installed by the window library.
    static std::function<void(TRep &)> PreviewHandler;
    static std::function<void(TRep &)> DesignHandler;
    static bool DesignerAvailable() { return bool(DesignHandler); }

private:
    TReportData m_data;
    TReportTemplate m_template;
    QList<TReportTemplate> m_continued;   // further sections of an automatic layout
    int m_id = 0;
    QString m_title;
};

// The report of this system: the company's and the operator's variables.
class TProjRep : public TRep {
public:
    TProjRep();
};
