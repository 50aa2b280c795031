/*
 * Keeps report templates in the report table and builds a layout for reports that have none.
 * TRepSet lists the templates of one group, ordered by title. TRep gathers variables and the data
 * sets d0, d1 … in a TReportData, then Load reads the stored bytes of a template Id. Empty bytes
 * go through AutoTemplates, which measures each list's columns, chooses the page orientation and a
 * scale, and may split a single list that is too wide into several templates of column groups,
 * kept in m_continued. Run passes the template, any such sections and the data to ReportLayout,
 * and the static methods create, rename, delete and store template rows.
 */
#include "report/Reports.h"

#include "admin/Company.h"
#include "admin/Operator.h"
#include "data/DataClass.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/qxLib.h"

#include <QSqlQuery>

// ============================================================================
// TRepSet
// ============================================================================

TRepSet::TRepSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), -1, true, QStringLiteral("Id"));
    m_title = AddField(TWideStringField, QStringLiteral("Title"), 100, true, QStringLiteral("标题"));
}

// The group is kept for Group(). The query reads only Id and Title, the two fields the constructor
// adds, in that order.
void TRepSet::OpenGroup(int group)
{
    m_group = group;
    Open(QStringLiteral("select Id,Title from report where GrpId=:GroupId order by Title"),
         {DBParam(QStringLiteral("GroupId"), group)});
}

// ============================================================================
// The automatic layout
// ============================================================================

namespace {

constexpr double kPortraitWidth = 190;    // printable width of A4 with 10 mm margins
constexpr double kLandscapeWidth = 277;

// Blob fields are never printed. When a data set hides every other field, all of its non-blob
// fields are printed instead of an empty list.
QList<const TField *> printedFields(const TDataSet &ds)
{
    QList<const TField *> out;
    for (const TField *f : ds.Fields()) {
        if (f->Visible() && f->Kind() != TFieldKind::Blob)
            out << f;
    }
    if (out.isEmpty()) {
        for (const TField *f : ds.Fields()) {
            if (f->Kind() != TFieldKind::Blob)
                out << f;
        }
    }
    return out;
}

constexpr double kCellPadding = 2.0;     // millimetres beside the text of a cell
constexpr double kNarrowest = 8.0;
constexpr double kWidest = 100.0;
constexpr int kMeasuredRows = 2000;       // rows whose texts decide a column's width

// 72 points make 25.4 mm, so a width of 9 pt is 3.175 mm.
double ptToMm(double pt) { return pt * 25.4 / 72.0; }

// A column's natural width in millimetres at the base font: its widest text
// (the caption in bold, the values as printed), so that ID card and account
// numbers fit.  Very long lists are measured on their first rows.
struct TColumnWidth {
    double natural = 0;
    double widestValue = 0;
};

TColumnWidth measureColumn(const TDataSet &ds, const TField *f, const QString &format)
{
    TReportFont bold;
    bold.bold = true;
    const TReportFont plain;
    TColumnWidth w;
    double caption = ptToMm(ReportLayout::TextWidth(bold, f->DisplayLabel()));
    // Only the first 2000 rows are measured. addList uses the same limit to decide whether
    // widestValue can be trusted.
    const int rows = qMin(ds.RecordCount(), kMeasuredRows);
    for (int r = 0; r < rows; ++r) {
        const QVariant v = ds.Value(r, f);
        // Null and invalid values are skipped, so an empty or all-null column is as wide as its
        // caption allows, and at least 8 mm.
        if (!v.isValid() || v.isNull())
            continue;
        const QString text = ReportExpr::FormatValue(v, format);
        w.widestValue = qMax(w.widestValue, ptToMm(ReportLayout::TextWidth(plain, text)));
    }
    w.widestValue += kCellPadding;
    // A caption may wrap onto two lines before it widens its column.
    caption = caption / (caption > 2 * w.widestValue ? 2 : 1) + kCellPadding;
    // Padding is added to the values before the caption test, so the caption halves only when it
    // is more than twice the padded value width. Example: a 30 mm caption over 10 mm values gives
    // widestValue 12; 30 > 24, so the caption becomes 15 + 2 = 17 and natural is 17 mm. A 20 mm
    // caption would not halve and would give 22 mm.
    w.natural = qBound(kNarrowest, qMax(caption, w.widestValue), kWidest);
    return w;
}

// Every cell is framed on all four sides with 0.2 mm lines and sits at y 0 within its band. A
// header cell is bold on a light grey fill.
TReportObject cell(const QString &text, double x, double width, double height, bool header, int alignment,
                   double fontSize)
{
    TReportObject o;
    o.kind = TReportObjectKind::Text;
    o.text = text;
    o.geometry = QRectF(x, 0, width, height);
    o.frame = FrameAll;
    o.frameWidth = 0.2;
    o.font.bold = header;
    o.font.size = fontSize;
    o.alignment = alignment;
    if (header)
        o.fill = QColor(235, 235, 235);
    return o;
}

// How a value is printed: dates by day, numbers with the decimals they are
// typed with (as the grid shows them), else as they come.
QString printFormat(const TField *f)
{
    // A Float with 2 decimals gets "0.00" and one with 0 decimals gets "0". A Float with negative
    // Decimals, and any other kind, gets an empty format, so the value prints as it comes.
    if (f->Kind() == TFieldKind::DateTime)
        return QStringLiteral("yyyy-mm-dd");
    if (f->Kind() == TFieldKind::Integer)
        return QStringLiteral("0");
    if (f->Kind() == TFieldKind::Float && f->Decimals() >= 0)
        return f->Decimals() == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(f->Decimals(), QLatin1Char('0'));
    return {};
}

// One printed column of a list.
struct TListColumn {
    const TField *field = nullptr;
    QString format;
    double width = 0;          // mm at the base font
    double widestValue = 0;    // mm at the base font
    bool sum = false;
};

// One list: a data set and its columns.
struct TList {
    QString name;
    const TDataSet *ds = nullptr;
    QList<TListColumn> columns;
    // The list's width at the base font before any scaling: the sum of its columns' widths.
    double width() const
    {
        double w = 0;
        for (const TListColumn &c : columns)
            w += c.width;
        return w;
    }
};

constexpr double kBaseFont = 9;
constexpr double kSmallestFont = 7;
// At 96 pixels per inch one pixel is about 0.265 mm, so a 120 px grid column is about 31.75 mm.
constexpr double kPixelMm = 25.4 / 96;   // a grid's pixel on paper

// The lists of the report: the data sets printed from grids (with the
// grids' visible columns, order and widths) when there are any, else every
// data set with its visible fields.
QList<TList> listsOf(const TReportData &data)
{
    QList<TList> lists;
    const bool fromGrids = !data.columns.isEmpty();
    // Names are tried as d0, d1 … in turn. The extra 16 lets the search step over unused numbers,
    // and it stops once there are as many lists as data sets.
    for (int i = 0; i < data.dataSets.size() + 16 && lists.size() < data.dataSets.size(); ++i) {
        const QString name = QStringLiteral("d%1").arg(i);
        const TDataSet *ds = data.dataSets.value(name);
        if (!ds)
            continue;
        TList list;
        list.name = name;
        list.ds = ds;
        // With grid columns, a data set that no grid showed is left out, and its columns follow
        // the grid's order. A column naming an unknown field or a blob is dropped.
        if (fromGrids) {
            if (!data.columns.contains(name))
                continue;
            for (const TReportColumn &rc : data.columns.value(name)) {
                const TField *f = ds->FindField(rc.field);
                if (!f || f->Kind() == TFieldKind::Blob)
                    continue;
                TListColumn c;
                c.field = f;
                c.format = printFormat(f);
                const TColumnWidth m = measureColumn(*ds, f, c.format);
                c.widestValue = m.widestValue;
                // The grid's width, never narrower than its widest value
                // (numbers, account and ID card numbers) or half its
                // caption; only text wider than 100 mm wraps.
                const double grid = rc.widthPx > 0 ? rc.widthPx * kPixelMm : m.natural;
                // Example: a 120 px grid column (31.75 mm) with a natural width of 40 mm becomes
                // 40 mm. A grid width of zero falls back to the natural width, and the result
                // always stays within 8 to 100 mm.
                c.width = qBound(kNarrowest, qMax(grid, m.natural), kWidest);
                // A sum is kept only on numeric fields.
                c.sum = rc.sum && f->IsNumeric();
                if (c.sum) {
                    // The total is printed too, in bold: its column fits it.
                    double total = 0;
                    // The total runs over every record, not just the measured ones. It is
                    // formatted the way the summary cell prints it ("0.##" when the column has no
                    // format), so the column is wide enough for it.
                    for (int r = 0; r < ds->RecordCount(); ++r)
                        total += ds->Value(r, f).toDouble();
                    TReportFont bold;
                    bold.bold = true;
                    const QString text = ReportExpr::FormatValue(total, c.format.isEmpty() ? QStringLiteral("0.##") : c.format);
                    c.widestValue = qMax(c.widestValue, ptToMm(ReportLayout::TextWidth(bold, text)) + kCellPadding);
                    c.width = qBound(kNarrowest, qMax(c.width, c.widestValue), kWidest);
                }
                list.columns << c;
            }
        } else {
            // Without grids, fields keep the data set's order and take their natural widths.
            for (const TField *f : printedFields(*ds)) {
                TListColumn c;
                c.field = f;
                c.format = printFormat(f);
                const TColumnWidth m = measureColumn(*ds, f, c.format);
                c.width = m.natural;
                c.widestValue = m.widestValue;
                list.columns << c;
            }
        }
        lists << list;
    }
    return lists;
}

// When Variable flags neither u_Title nor u_Company, the band comes back with no objects, which
// AutoTemplates treats as no title. Otherwise one centred 16 pt bold line, 11 mm high, spans the
// printable width, with u_Title taking precedence.
TReportBand titleBand(const TReportData &data, double printable)
{
    bool titled = false;
    data.Variable(QStringLiteral("u_Title"), &titled);
    bool company = false;
    data.Variable(QStringLiteral("u_Company"), &company);
    TReportBand title;
    if (!titled && !company)
        return title;
    title.kind = TBandKind::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = 14;
    TReportObject o;
    o.name = QStringLiteral("Title1");
    o.text = titled ? QStringLiteral("[u_Title]") : QStringLiteral("[u_Company]");
    o.geometry = QRectF(0, 0, printable, 11);
    o.font.size = 16;
    o.font.bold = true;
    o.alignment = int(Qt::AlignHCenter | Qt::AlignVCenter);
    title.objects << o;
    return title;
}

TReportBand pageFooter(double printable)
{
    TReportBand footer;
    footer.kind = TBandKind::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.height = 8;
    TReportObject pages;
    pages.name = QStringLiteral("PageNumbers1");
    pages.text = QStringLiteral("第 [Page] 页 共 [TotalPages] 页");
    pages.geometry = QRectF(0, 2, printable, 6);
    pages.alignment = int(Qt::AlignHCenter | Qt::AlignVCenter);
    footer.objects << pages;
    return footer;
}

// The bands of one list with the given columns at the scale (font and
// widths); the captions repeat on every further page when it is the only
// list, and a "合计" line follows when a column is summed.
void addList(TReportTemplate &t, const TList &list, const QList<TListColumn> &columns, double scale, int index,
             bool only)
{
    // Font and row height shrink with a scale below 1 but never grow above it; a larger scale only
    // widens the columns. Example: scale 0.8 gives 7.2 pt and 4.8 mm rows. The smallest scale,
    // 7/9, gives 7 pt and rows of about 4.67 mm, still above the 4.5 mm floor.
    const double font = kBaseFont * qMin(scale, 1.0);
    const double rowHeight = qMax(4.5, 6 * qMin(scale, 1.0));
    // The captions form a MasterData band with no data set, one millimetre taller than a row,
    // placed just before the rows.
    TReportBand header;
    header.kind = TBandKind::MasterData;
    header.name = QStringLiteral("Header%1").arg(index + 1);
    header.height = rowHeight + 1;
    header.stretch = true;
    TReportBand rows;
    rows.kind = TBandKind::MasterData;
    rows.name = QStringLiteral("MasterData%1").arg(index + 1);
    rows.dataSet = list.name;
    rows.height = rowHeight;
    rows.stretch = true;
    // The totals close the report (a data footer would follow every list
    // band, the captions' too).
    TReportBand totals;
    totals.kind = TBandKind::ReportSummary;
    totals.name = QStringLiteral("ReportSummary%1").arg(index + 1);
    totals.height = rowHeight;
    bool anySum = false;
    // When there are more rows than were measured, widestValue may be too small, so every text
    // column then wraps.
    const bool measuredAll = list.ds->RecordCount() <= kMeasuredRows;
    double x = 0;
    for (int c = 0; c < columns.size(); ++c) {
        const TListColumn &col = columns.at(c);
        const TField *f = col.field;
        const double w = col.width * scale;
        const bool number = f->IsNumeric();
        TReportObject h = cell(f->DisplayLabel(), x, w, header.height, true, int(Qt::AlignHCenter | Qt::AlignVCenter), font);
        h.name = QStringLiteral("Caption_%1_%2").arg(list.name, f->FieldName());
        h.wordWrap = h.stretch = true;
        header.objects << h;
        TReportObject v = cell(QStringLiteral("[%1.%2]").arg(list.name, f->FieldName()), x, w, rowHeight, false,
                               int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), font);
        v.name = QStringLiteral("%1_%2").arg(list.name, f->FieldName());
        v.format = col.format;
        // Only a text column narrower than its widest text wraps (measuring
        // every row's height costs time on long lists); numbers never do.
        if (!number && (!measuredAll || col.widestValue * qMin(scale, 1.0) > w + 0.01))
            v.wordWrap = v.stretch = true;
        rows.objects << v;
        // Every column gets a totals cell, so the frame runs across the whole line. These cells
        // are bold but drop the caption fill. Columns that are not summed stay empty, except the
        // first, which carries the label.
        TReportObject s = cell(QString(), x, w, rowHeight, true, int(Qt::AlignRight | Qt::AlignVCenter), font);
        s.fill = QColor();
        s.name = QStringLiteral("Total_%1_%2").arg(list.name, f->FieldName());
        if (col.sum) {
            s.text = QStringLiteral("[SUM(%1.%2)]").arg(list.name, f->FieldName());
            s.format = col.format.isEmpty() ? QStringLiteral("0.##") : col.format;
            anySum = true;
        } else if (c == 0) {
            s.text = QStringLiteral("合计");
            s.alignment = int(Qt::AlignHCenter | Qt::AlignVCenter);
        }
        totals.objects << s;
        x += w;
    }
    // The objects move down and the band grows by the same 4 mm, so each caption cell keeps its
    // height.
    if (index > 0) {
        // A gap above every further list.
        for (TReportObject &o : header.objects)
            o.geometry.translate(0, 4);
        header.height += 4;
    }
    // The page header is a copy of the captions taken before the gap is added elsewhere. It is
    // skipped on the first page, where the captions band itself prints, so the captions appear
    // once on every page.
    if (only) {
        TReportBand again = header;
        again.kind = TBandKind::PageHeader;
        again.name = QStringLiteral("PageHeader1");
        again.printOnFirstPage = false;
        t.bands << again;
    }
    t.bands << header << rows;
    // The summary band is added only when there is a single list; with several lists no totals
    // line prints.
    if (anySum && only)
        t.bands << totals;
}

} // namespace

QList<TReportTemplate> AutoTemplates(const TReportData &data)
{
    const QList<TList> lists = listsOf(data);
    double widest = 0;
    for (const TList &l : lists)
        widest = qMax(widest, l.width());
    TReportPage page;
    // A list wider than the portrait 190 mm turns the page to landscape, which gives 277 mm.
    page.landscape = widest > kPortraitWidth;
    const double printable = page.landscape ? kLandscapeWidth : kPortraitWidth;
    // Narrower lists widen towards the page (at most by 1.8); wider ones
    // shrink with their font down to 7 points; what is still too wide goes
    // on in column groups, each on pages of its own with the first column
    // repeated, as spreadsheet programs print.
    const double scale = widest <= 0 ? 1.0
        : widest <= printable       ? qMin(printable / widest, 1.8)
                                    : qMax(printable / widest, kSmallestFont / kBaseFont);
    const TReportBand title = titleBand(data, printable);
    const TReportBand footer = pageFooter(printable);

    // Example: a 400 mm list turns the page. 277/400 ≈ 0.69 is below 7/9, so the scale is 7/9 and
    // the list still needs about 311 mm, more than 277, so it is split. A 150 mm list on a
    // portrait page scales by 190/150 ≈ 1.27, and a 100 mm one by at most 1.8. Only a single list
    // is split; several lists share one template at the shrunk scale.
    QList<QList<TListColumn>> groups;
    if (lists.size() == 1 && widest * scale > printable + 0.01) {
        // The name column leads every section (the first column when
        // there is none).
        QList<TListColumn> all = lists.first().columns;
        // The key is the first column captioned 姓名, or whose field name is EmpName or Name with
        // case ignored; otherwise it is the first column.
        int keyAt = 0;
        for (int c = 0; c < all.size(); ++c) {
            const QString name = all.at(c).field->FieldName();
            if (all.at(c).field->DisplayLabel() == QStringLiteral("姓名") || name.compare(QLatin1String("EmpName"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                keyAt = c;
                break;
            }
        }
        const TListColumn key = all.takeAt(keyAt);
        QList<TListColumn> group{key};
        double w = key.width * scale;
        // Columns are added after the key in their original order. A group closes when the next
        // column would pass the printable width, but only once it holds a column besides the key,
        // so a very wide column still gets a section of its own next to the key.
        for (int c = 0; c < all.size(); ++c) {
            const double cw = all.at(c).width * scale;
            if (group.size() > 1 && w + cw > printable + 0.01) {
                groups << group;
                group = {key};
                w = key.width * scale;
            }
            group << all.at(c);
            w += cw;
        }
        groups << group;
    }

    QList<TReportTemplate> out;
    // Without groups, one template holds the title, every list in turn and the page footer.
    if (groups.isEmpty()) {
        TReportTemplate t;
        t.page = page;
        if (!title.objects.isEmpty())
            t.bands << title;
        for (int i = 0; i < lists.size(); ++i)
            addList(t, lists.at(i), lists.at(i).columns, scale, i, lists.size() == 1);
        t.bands << footer;
        out << t;
        return out;
    }
    // Each column group becomes its own template with the same page, title and footer. It is laid
    // out as the only list, so its captions repeat and its totals print.
    for (const QList<TListColumn> &group : std::as_const(groups)) {
        TReportTemplate t;
        t.page = page;
        if (!title.objects.isEmpty())
            t.bands << title;
        addList(t, lists.first(), group, scale, 0, true);
        t.bands << footer;
        out << t;
    }
    return out;
}

// Both branches of AutoTemplates return at least one template, so this is its first section.
TReportTemplate AutoTemplate(const TReportData &data) { return AutoTemplates(data).value(0); }

// ============================================================================
// TRep
// ============================================================================

std::function<void(TRep &)> TRep::PreviewHandler;
std::function<void(TRep &)> TRep::DesignHandler;

TRep::TRep() = default;
TRep::~TRep() = default;

void TRep::AddVariable(const QString &name, const QString &value) { m_data.AddVariable(name, value); }

// Names are stored in lower case, so "D0" and "d0" are the same set and the automatic layout's d0,
// d1 … lookups find them. A null data set is ignored.
void TRep::AddDataSet(const QString &name, TDataSet *dataSet)
{
    if (dataSet)
        m_data.dataSets.insert(name.toLower(), dataSet);
}

// Numbers follow position, so a null entry leaves its number unused instead of shifting the rest.
void TRep::AddDataSets(const QList<TDataSet *> &dataSets)
{
    for (int i = 0; i < dataSets.size(); ++i)
        AddDataSet(QStringLiteral("d%1").arg(i), dataSets.at(i));
}

QByteArray TRep::TemplateBytes(int id)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select * from report where Id=:Id"),
                                      {DBParam(QStringLiteral("Id"), id)});
    // A missing row gives empty bytes, the same as a row whose template was never designed.
    if (!q.next())
        return {};
    return q.value(QStringLiteral("Fr3File")).toByteArray();
}

bool TRep::Load(int id)
{
    // Everything from the previous Id is cleared first, so a failed read never leaves the old
    // template in place.
    m_template = TReportTemplate();
    m_template.bands.clear();
    m_id = id;
    m_title.clear();
    QByteArray bytes;
    {
        // The query is scoped so it is destroyed before layout or parsing starts.
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select * from report where Id=:Id"),
                                          {DBParam(QStringLiteral("Id"), id)});
        if (q.next()) {
            m_title = q.value(QStringLiteral("Title")).toString();
            bytes = q.value(QStringLiteral("Fr3File")).toByteArray();
        }
    }
    m_continued.clear();
    // Empty bytes, from a missing row or an undesigned one, build the automatic layout from the
    // data sets and columns added so far, so AddDataSet and SetColumns must come before Load. The
    // first section becomes the template and the rest are kept for Run.
    if (bytes.isEmpty()) {
        QList<TReportTemplate> sections = AutoTemplates(m_data);
        m_template = sections.takeFirst();
        m_continued = sections;
        return true;
    }
    try {
        m_template = ReportXml::Load(bytes);
    } catch (const EReportFormat &e) {
        // The title read above stays set even though the template is now empty.
        m_template = TReportTemplate();
        ShowInfo(QStringLiteral("报表模板无法读取(第 %1 行, 第 %2 列): %3").arg(e.line()).arg(e.column()).arg(e.message()));
        return false;
    }
    return true;
}

TLaidOutReport TRep::Run() const
{
    // Sections are laid out in order: the loaded template first, then the continued ones.
    if (m_continued.isEmpty())
        return ReportLayout::Run(m_template, m_data);
    return ReportLayout::Run(QList<TReportTemplate>{m_template} + m_continued, m_data);
}

void TRep::SetColumns(const QString &name, const QList<TReportColumn> &columns)
{
    // The name is lower-cased like AddDataSet's names, so the two match in listsOf.
    m_data.columns.insert(name.toLower(), columns);
}

int TRep::EnsureTemplate(int group, const QString &title)
{
    TRepSet set;
    set.OpenGroup(group);
    // Any existing template in the group, designed or not, means nothing is created. The new row
    // is inserted without Fr3File.
    if (set.RecordCount() > 0)
        return 0;
    return NewTemplate(title, group);
}

void TRep::Preview(int id)
{
    // Load's result is not checked. Without an installed PreviewHandler, only the loading happens.
    Load(id);
    if (PreviewHandler)
        PreviewHandler(*this);
}

void TRep::Design(int id)
{
    // The missing designer is reported before anything is loaded.
    if (!DesignHandler)
        throw EError(QStringLiteral("报表设计器不可用."));
    Load(id);
    DesignHandler(*this);
}

int TRep::NewTemplate(const QString &title, int group)
{
    int id = 0;
    // id starts at 0 and is passed to InsertWithNewKey to receive the new key.
    InsertWithNewKey(QStringLiteral("report"), QStringLiteral("Id"),
                     QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
                     {DBParam(QStringLiteral("GroupId"), group), DBParam(QStringLiteral("Title"), title)}, &id);
    return id;
}

void TRep::RenameTemplate(int id, const QString &title)
{
    gDatabase->ExecSQL(QStringLiteral("update report set Title=:Title where Id=:Id"),
                       {DBParam(QStringLiteral("Title"), title), DBParam(QStringLiteral("Id"), id)});
}

void TRep::DeleteTemplate(int id)
{
    gDatabase->ExecSQL(QStringLiteral("delete from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
}

void TRep::SaveTemplate(int id, const QByteArray &bytes)
{
    // The existence check and the write happen in one transaction.
    InTransaction([&] {
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select 1 from report where Id=:Id"),
                                          {DBParam(QStringLiteral("Id"), id)});
        const bool exists = q.next();
        // finish releases the select's result before the update or insert runs.
        q.finish();
        const TxDBParameters blob{DBBlobParam(QStringLiteral("Fr3File"), bytes)};
        if (exists)
            gDatabase->ExecSQL(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"),
                               {DBParam(QStringLiteral("Id"), id)}, blob);
        else
            gDatabase->ExecSQL(QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"),
                               {DBParam(QStringLiteral("Id"), id)}, blob);
    });
}

// ============================================================================
// TProjRep
// ============================================================================

TProjRep::TProjRep()
{
    // The values are read from gCompany and gOperator once, when the report is constructed.
    // u_Company is also the title the automatic layout falls back on.
    AddVariable(QStringLiteral("u_Company"), gCompany.CompanyName);
    AddVariable(QStringLiteral("u_Tel"), gCompany.Tel);
    AddVariable(QStringLiteral("u_Fax"), gCompany.Fax);
    AddVariable(QStringLiteral("u_Address"), gCompany.Address);
    AddVariable(QStringLiteral("u_Zip"), gCompany.Zip);
    AddVariable(QStringLiteral("u_Operator"), gOperator.LoginId);
}
