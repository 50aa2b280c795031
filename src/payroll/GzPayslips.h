#pragma once
// Payslips of a salary sheet: for each employee a block with the sheet's
// title, his code, name and department, and the captions of the items
// marked "印工资条" over his values, the blocks one under the other with a
// cutting gap between them, as many to an A4 page as fit.  Laid out by the
// report engine, so the preview prints them and writes them to PDF; one PDF
// per employee goes into a folder named after code and name.

#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDataSet;
class TgzAccountableSet;

class TgzPayslips {
public:
    enum class Paper { Portrait, Landscape };

    // The slips of the sheet's visible rows given (visible row numbers),
    // every row when none are given, with their values as shown now.
    TgzPayslips(const TgzAccountableSet &sheet, const QString &title, const QList<int> &rows = {});
    ~TgzPayslips();
    TgzPayslips(const TgzPayslips &) = delete;
    TgzPayslips &operator=(const TgzPayslips &) = delete;

    int Count() const { return int(m_values.size()); }
    // The captions printed, in calculation order.
    const QStringList &Captions() const { return m_captions; }
    // One employee's printed values, as Captions().
    const QStringList &Values(int slip) const { return m_values.at(slip); }

    // The block of one slip, repeated for each employee by the report engine.
    TReportTemplate Template(Paper paper) const;
    TLaidOutReport Run(Paper paper) const;

    // The file of each slip: "<code>_<name>.pdf" ("<name>.pdf" without a
    // code), characters a file name cannot hold replaced by "_", a name
    // given twice numbered "_2", "_3" ...
    QStringList FileNames() const;
    // Those of FileNames() already in the folder.
    QStringList Existing(const QString &folder) const;
    // Writes one PDF per slip into the folder; existing files are replaced
    // when overwrite is set and left alone otherwise.  progress(done, total)
    // returns false to stop.  Returns the files written; throws EError naming
    // the file that could not be written.
    int WriteEach(const QString &folder, Paper paper, bool overwrite,
                  const std::function<bool(int, int)> &progress = {}) const;

private:
    std::unique_ptr<TDataSet> dataSet(int only) const;

    QString m_title;
    QStringList m_captions;
    QList<int> m_rightAligned;          // captions whose values are numbers
    QList<QStringList> m_values;        // per slip, as m_captions
    QList<QStringList> m_heads;         // per slip: code, name, department
};
