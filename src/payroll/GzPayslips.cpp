/*
 * Turns a salary sheet's rows into payslips for the report engine. The constructor copies, once,
 * the captions of the items marked for the payslip and, per chosen row, the formatted values and
 * the code, name and department; everything after reads only these copies. dataSet makes a table
 * with one row per slip, and Template makes one band that the engine repeats for each row. Run and
 * WriteEach pass both to ReportLayout::Run, WriteEach once per slip with a one-row table.
 */
#include "payroll/GzPayslips.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "payroll/GzAccountable.h"
#include "report/ReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {

constexpr double kHeadHeight = 7;     // mm: title, code, name, department
constexpr double kCellHeight = 6;     // mm: one line of captions or of values
constexpr double kGap = 8;            // mm: the cutting gap under a slip
constexpr double kMinCell = 18;       // mm

// 72 points make an inch of 25.4 mm, so 9 pt is about 3.2 mm.
double ptToMm(double pt) { return pt * 25.4 / 72.0; }

// 2 decimals give "#,##0.00"; 0 or fewer give "#,##0".
QString numberFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
}

// Control characters and \/:*?"<>| become "_", then surrounding spaces and trailing dots go: "A/B.
// " gives "A_B. ", then "A_B.", then "A_B".
QString fileSafe(QString text)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : text) {
        if (c.unicode() < 32 || bad.contains(c))
            c = QLatin1Char('_');
    }
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

TReportObject textObject(const QString &text, const QRectF &geometry, int alignment, bool bold = false)
{
    TReportObject o;
    o.text = text;
    o.geometry = geometry;
    o.alignment = alignment;
    o.font.size = 9;
    o.font.bold = bold;
    return o;
}

} // namespace

TgzPayslips::TgzPayslips(const TgzAccountableSet &sheet, const QString &title, const QList<int> &rows) : m_title(title)
{
    const TDataSet &ds = *sheet.DataSet();
    QList<TgzAccountableSet::RShownItem> items;
    for (const TgzAccountableSet::RShownItem &item : sheet.ShownItems()) {
        if (!item.OnPayslip)
            continue;
        items << item;
        // The index of the caption about to be appended, so m_rightAligned matches m_captions
        // positions; any Type but 1 counts as a number.
        if (item.Type != 1)
            m_rightAligned << int(m_captions.size());
        m_captions << item.Label;
    }
    const TField *code = ds.FindField(QStringLiteral("EmpCode"));
    const TField *name = ds.FindField(QStringLiteral("EmpName"));
    const TField *dept = ds.FindField(QStringLiteral("EmpDeptName"));
    QList<int> chosen = rows;
    // No rows means every record in order; numbers outside the data set are skipped, so Count()
    // can be below rows.size().
    if (chosen.isEmpty()) {
        for (int r = 0; r < ds.RecordCount(); ++r)
            chosen << r;
    }
    for (int r : std::as_const(chosen)) {
        if (r < 0 || r >= ds.RecordCount())
            continue;
        QStringList values;
        for (const TgzAccountableSet::RShownItem &item : std::as_const(items)) {
            const QVariant v = ds.Value(r, item.Field);
            // A null value prints as an empty cell, not as zero.
            if (v.isNull())
                values << QString();
            else if (item.Type == 1)
                values << v.toString();
            else
                values << ReportExpr::FormatValue(v.toDouble(), numberFormat(item.Decimals));
        }
        m_values << values;
        m_heads << QStringList{code ? ds.Value(r, code).toString() : QString(), name ? ds.Value(r, name).toString() : QString(),
                               dept ? ds.Value(r, dept).toString() : QString()};
    }
}

TgzPayslips::~TgzPayslips() = default;

std::unique_ptr<TDataSet> TgzPayslips::dataSet(int only) const
{
    auto ds = std::make_unique<TDataSet>();
    TField *title = ds->AddField(TWideStringField, QStringLiteral("Title"), 200);
    TField *code = ds->AddField(TWideStringField, QStringLiteral("Code"), 50);
    TField *name = ds->AddField(TWideStringField, QStringLiteral("Name"), 50);
    TField *dept = ds->AddField(TWideStringField, QStringLiteral("Dept"), 50);
    // The captions travel with the data too: a caption is printed as it is,
    // never read as an expression of the report.
    QList<TField *> values, captions;
    // Caption i gets value field vi and caption field ci, e.g. v0 and c0, the names Template
    // refers to.
    for (int i = 0; i < m_captions.size(); ++i) {
        values << ds->AddField(TWideStringField, QStringLiteral("v%1").arg(i), 200);
        captions << ds->AddField(TWideStringField, QStringLiteral("c%1").arg(i), 200);
    }
    ds->CreateDataSet();
    for (int s = 0; s < Count(); ++s) {
        // A negative value of only takes every slip; WriteEach passes one index for a one-row
        // table.
        if (only >= 0 && s != only)
            continue;
        ds->Append();
        title->SetAsString(m_title);
        code->SetAsString(m_heads.at(s).at(0));
        name->SetAsString(m_heads.at(s).at(1));
        dept->SetAsString(m_heads.at(s).at(2));
        for (int i = 0; i < values.size(); ++i) {
            values.at(i)->SetAsString(m_values.at(s).at(i));
            captions.at(i)->SetAsString(m_captions.at(i));
        }
        ds->Post();
    }
    return ds;
}

TReportTemplate TgzPayslips::Template(Paper paper) const
{
    TReportTemplate t;
    t.page.landscape = paper == Paper::Landscape;
    // The page keeps the portrait measures; landscape turns it.
    const double usable = (t.page.landscape ? t.page.height : t.page.width) - t.page.marginLeft - t.page.marginRight;

    // Every cell as wide as the widest caption or value needs; as many cells
    // to a line as fit, widened to fill it.
    TReportFont font;
    font.size = 9;
    TReportFont bold = font;
    bold.bold = true;
    double need = kMinCell;
    for (int i = 0; i < m_captions.size(); ++i) {
        // need starts at kMinCell (18 mm) and grows to the widest text plus 6 pt of padding.
        need = std::max(need, ptToMm(ReportLayout::TextWidth(bold, m_captions.at(i)) + 6));
        for (const QStringList &v : m_values)
            need = std::max(need, ptToMm(ReportLayout::TextWidth(font, v.at(i)) + 6));
    }
    // need is capped at usable so an overlong text still gives one cell per line; usable 190 mm
    // and need 25 mm give floor(7.6) = 7 cells of about 27.1 mm.
    const int perLine = std::max(1, int(std::floor(usable / std::min(need, usable))));
    const double cell = usable / perLine;
    // Ceiling division: 15 captions at 7 per line need 3 lines; at least one line is kept.
    const int lines = std::max(1, int((m_captions.size() + perLine - 1) / perLine));

    TReportBand band;
    band.kind = TBandKind::MasterData;
    band.name = QStringLiteral("Payslip");
    band.dataSet = QStringLiteral("d0");
    // The head comes first, then a caption row and a value row per line, then the gap: 3 lines
    // give 7 + 3·12 + 8 = 51 mm.
    band.height = kHeadHeight + lines * 2 * kCellHeight + kGap;
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080, centre = 0x0004 | 0x0080;
    // The title fills the left half, and code, name and department the right; bracketed names are
    // filled from each slip's d0 row.
    band.objects << textObject(QStringLiteral("[d0.Title]"), QRectF(0, 0, usable / 2, kHeadHeight), left, true);
    band.objects << textObject(QStringLiteral("%1:[d0.Code]  姓名:[d0.Name]  部门:[d0.Dept]").arg(QStringLiteral("工号")),
                               QRectF(usable / 2, 0, usable / 2, kHeadHeight), right);
    for (int i = 0; i < m_captions.size(); ++i) {
        const int line = int(i / perLine);
        const double x = (i % perLine) * cell;
        const double y = kHeadHeight + line * 2 * kCellHeight;
        TReportObject caption = textObject(QStringLiteral("[d0.c%1]").arg(i), QRectF(x, y, cell, kCellHeight), centre, true);
        caption.frame = FrameAll;
        caption.fill = QColor(235, 235, 235);
        TReportObject value = textObject(QStringLiteral("[d0.v%1]").arg(i), QRectF(x, y + kCellHeight, cell, kCellHeight),
                                         m_rightAligned.contains(i) ? right : centre);
        value.frame = FrameAll;
        band.objects << caption << value;
    }
    // The line to cut along, in the middle of the gap.
    TReportObject cut;
    cut.kind = TReportObjectKind::Line;
    cut.name = QStringLiteral("Cut");
    cut.geometry = QRectF(0, band.height - kGap / 2, usable, 0);
    cut.color = QColor(160, 160, 160);
    band.objects << cut;
    t.bands << band;
    return t;
}

TLaidOutReport TgzPayslips::Run(Paper paper) const
{
    // ds lives until ReportLayout::Run returns, while data holds only its pointer.
    const std::unique_ptr<TDataSet> ds = dataSet(-1);
    TReportData data;
    data.dataSets.insert(QStringLiteral("d0"), ds.get());
    return ReportLayout::Run(Template(paper), data);
}

QStringList TgzPayslips::FileNames() const
{
    QStringList names;
    QSet<QString> taken;
    for (const QStringList &head : m_heads) {
        const QString code = fileSafe(head.at(0)), name = fileSafe(head.at(1));
        QString base = code.isEmpty() ? name : name.isEmpty() ? code : code + QLatin1Char('_') + name;
        if (base.isEmpty())
            base = QStringLiteral("工资条");
        QString file = base + QStringLiteral(".pdf");
        // Names are compared lower-cased, so a repeated "001_Li.pdf", in any case, becomes
        // "001_Li_2.pdf" and a third "001_Li_3.pdf"; index s stays slip s for WriteEach.
        for (int n = 2; taken.contains(file.toLower()); ++n)
            file = base + QStringLiteral("_%1.pdf").arg(n);
        taken.insert(file.toLower());
        names << file;
    }
    return names;
}

QStringList TgzPayslips::Existing(const QString &folder) const
{
    QStringList existing;
    const QDir dir(folder);
    for (const QString &file : FileNames()) {
        if (QFileInfo::exists(dir.filePath(file)))
            existing << file;
    }
    return existing;
}

int TgzPayslips::WriteEach(const QString &folder, Paper paper, bool overwrite,
                           const std::function<bool(int, int)> &progress) const
{
    const QDir dir(folder);
    if (!dir.exists())
        throw EError(QStringLiteral("文件夹%1不存在").arg(QDir::toNativeSeparators(folder)));
    const QStringList files = FileNames();
    // The template depends only on paper and captions, so it is built once for all slips.
    const TReportTemplate t = Template(paper);
    int written = 0;
    for (int s = 0; s < Count(); ++s) {
        // progress sees the slip index before its file is written, and false ends the loop;
        // skipped existing files are not counted.
        if (progress && !progress(s, Count()))
            break;
        const QString path = dir.filePath(files.at(s));
        if (!overwrite && QFileInfo::exists(path))
            continue;
        const std::unique_ptr<TDataSet> ds = dataSet(s);
        TReportData data;
        data.dataSets.insert(QStringLiteral("d0"), ds.get());
        ReportExport::WritePdf(ReportLayout::Run(t, data), path, m_title + QLatin1Char(' ') + m_heads.at(s).at(1));
        ++written;
    }
    // This closing call comes even after progress stopped the loop; its return is ignored.
    if (progress)
        progress(Count(), Count());
    return written;
}
