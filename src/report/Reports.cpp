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

double ptToMm(double pt) { return pt * 25.4 / 72.0; }

// A column's natural width in millimetres: its widest text (the caption in
// bold, the values as printed), so that ID card and account numbers fit.
// Very long lists are measured on their first rows; every longer text wraps.
struct TColumnWidth {
    double natural = 0;
    double widestValue = 0;
};

TColumnWidth measureColumn(const TDataSet &ds, const TField *f)
{
    TReportFont bold;
    bold.bold = true;
    const TReportFont plain;
    TColumnWidth w;
    double caption = ptToMm(ReportLayout::TextWidth(bold, f->DisplayLabel()));
    const int rows = qMin(ds.RecordCount(), kMeasuredRows);
    const bool date = f->Kind() == TFieldKind::DateTime;
    for (int r = 0; r < rows; ++r) {
        const QVariant v = ds.Value(r, f);
        if (!v.isValid())
            continue;
        const QString text = date ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                                  : TField::Display(f->Kind(), ds.RawValue(r, f));
        w.widestValue = qMax(w.widestValue, ptToMm(ReportLayout::TextWidth(plain, text)));
    }
    w.widestValue += kCellPadding;
    // A caption may wrap onto two lines before it widens its column.
    caption = caption / (caption > 2 * w.widestValue ? 2 : 1) + kCellPadding;
    w.natural = qBound(kNarrowest, qMax(caption, w.widestValue), kWidest);
    return w;
}

TReportObject cell(const QString &text, double x, double width, double height, bool header, int alignment)
{
    TReportObject o;
    o.kind = TReportObjectKind::Text;
    o.text = text;
    o.geometry = QRectF(x, 0, width, height);
    o.frame = FrameAll;
    o.frameWidth = 0.2;
    o.font.bold = header;
    o.alignment = alignment;
    if (header)
        o.fill = QColor(235, 235, 235);
    return o;
}

} // namespace

TReportTemplate AutoTemplate(const TReportData &data)
{
    TReportTemplate t;
    // The data sets in their order: d0, d1 ...
    QList<QPair<QString, const TDataSet *>> sets;
    for (int i = 0; i < data.dataSets.size() + 16 && sets.size() < data.dataSets.size(); ++i) {
        const QString name = QStringLiteral("d%1").arg(i);
        if (const TDataSet *ds = data.dataSets.value(name))
            sets << qMakePair(name, ds);
    }
    double widest = 0;
    QList<QList<TColumnWidth>> widths;
    for (const auto &[name, ds] : sets) {
        double w = 0;
        QList<TColumnWidth> columns;
        for (const TField *f : printedFields(*ds)) {
            columns << measureColumn(*ds, f);
            w += columns.last().natural;
        }
        widths << columns;
        widest = qMax(widest, w);
    }
    t.page.landscape = widest > kPortraitWidth;
    const double printable = t.page.landscape ? kLandscapeWidth : kPortraitWidth;

    bool found = false;
    data.Variable(QStringLiteral("u_Company"), &found);
    if (found) {
        TReportBand title;
        title.kind = TBandKind::ReportTitle;
        title.name = QStringLiteral("ReportTitle1");
        title.height = 14;
        TReportObject o;
        o.name = QStringLiteral("Title1");
        o.text = QStringLiteral("[u_Company]");
        o.geometry = QRectF(0, 0, printable, 11);
        o.font.size = 16;
        o.font.bold = true;
        o.alignment = int(Qt::AlignHCenter | Qt::AlignVCenter);
        title.objects << o;
        t.bands << title;
    }

    const double rowHeight = 6;
    for (int s = 0; s < sets.size(); ++s) {
        const auto &[name, ds] = sets.at(s);
        const QList<const TField *> fields = printedFields(*ds);
        const QList<TColumnWidth> &columns = widths.at(s);
        double natural = 0;
        for (const TColumnWidth &c : columns)
            natural += c.natural;
        // Shrunk to the page in proportion, or widened towards it (at most
        // by 1.8); a text still wider than its column wraps and its row grows.
        const double scale = natural > 0 ? qMin(printable / natural, 1.8) : 1.0;
        // The captions above the list (a band without data set prints once).
        TReportBand header;
        header.kind = TBandKind::MasterData;
        header.name = QStringLiteral("Header%1").arg(s + 1);
        header.height = rowHeight + 1;
        header.stretch = true;
        TReportBand rows;
        rows.kind = TBandKind::MasterData;
        rows.name = QStringLiteral("MasterData%1").arg(s + 1);
        rows.dataSet = name;
        rows.height = rowHeight;
        rows.stretch = true;
        double x = 0;
        for (int c = 0; c < fields.size(); ++c) {
            const TField *f = fields.at(c);
            const double w = columns.at(c).natural * scale;
            const bool number = f->IsNumeric();
            TReportObject h = cell(f->DisplayLabel(), x, w, header.height, true,
                                   int(Qt::AlignHCenter | Qt::AlignVCenter));
            h.name = QStringLiteral("Caption_%1_%2").arg(name, f->FieldName());
            h.wordWrap = h.stretch = true;
            header.objects << h;
            TReportObject v = cell(QStringLiteral("[%1.%2]").arg(name, f->FieldName()), x, w, rowHeight, false,
                                   int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
            v.name = QStringLiteral("%1_%2").arg(name, f->FieldName());
            // Only a column narrower than its widest text wraps (measuring
            // every row's height costs time on long lists).
            const bool measuredAll = ds->RecordCount() <= kMeasuredRows;
            if (!number && (!measuredAll || columns.at(c).widestValue > w + 0.01))
                v.wordWrap = v.stretch = true;
            if (f->Kind() == TFieldKind::DateTime)
                v.format = QStringLiteral("yyyy-mm-dd");
            rows.objects << v;
            x += w;
        }
        if (sets.size() > 1 && s > 0) {
            // A gap above every further list.
            for (TReportObject &o : header.objects)
                o.geometry.translate(0, 4);
            header.height += 4;
        }
        if (sets.size() == 1) {
            // The only list's captions repeat at the top of every further page.
            TReportBand again = header;
            again.kind = TBandKind::PageHeader;
            again.name = QStringLiteral("PageHeader1");
            again.printOnFirstPage = false;
            t.bands << again;
        }
        t.bands << header << rows;
    }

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
    t.bands << footer;
    return t;
}

// ============================================================================
// TRep
// ============================================================================

std::function<void(TRep &)> TRep::PreviewHandler;
std::function<void(TRep &)> TRep::DesignHandler;

TRep::TRep() = default;
TRep::~TRep() = default;

void TRep::AddVariable(const QString &name, const QString &value) { m_data.AddVariable(name, value); }

void TRep::AddDataSet(const QString &name, TDataSet *dataSet)
{
    if (dataSet)
        m_data.dataSets.insert(name.toLower(), dataSet);
}

void TRep::AddDataSets(const QList<TDataSet *> &dataSets)
{
    for (int i = 0; i < dataSets.size(); ++i)
        AddDataSet(QStringLiteral("d%1").arg(i), dataSets.at(i));
}

QByteArray TRep::TemplateBytes(int id)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select * from report where Id=:Id"),
                                      {DBParam(QStringLiteral("Id"), id)});
    if (!q.next())
        return {};
    return q.value(QStringLiteral("Fr3File")).toByteArray();
}

bool TRep::Load(int id)
{
    m_template = TReportTemplate();
    m_template.bands.clear();
    m_id = id;
    m_title.clear();
    QByteArray bytes;
    {
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select * from report where Id=:Id"),
                                          {DBParam(QStringLiteral("Id"), id)});
        if (q.next()) {
            m_title = q.value(QStringLiteral("Title")).toString();
            bytes = q.value(QStringLiteral("Fr3File")).toByteArray();
        }
    }
    if (bytes.isEmpty()) {
        m_template = AutoTemplate(m_data);
        return true;
    }
    try {
        m_template = ReportXml::Load(bytes);
    } catch (const EReportFormat &e) {
        m_template = TReportTemplate();
        ShowInfo(QStringLiteral("报表模板无法读取(第 %1 行, 第 %2 列): %3").arg(e.line()).arg(e.column()).arg(e.message()));
        return false;
    }
    return true;
}

TLaidOutReport TRep::Run() const { return ReportLayout::Run(m_template, m_data); }

void TRep::Preview(int id)
{
    Load(id);
    if (PreviewHandler)
        PreviewHandler(*this);
}

void TRep::Design(int id)
{
    if (!DesignHandler)
        throw EError(QStringLiteral("报表设计器不可用."));
    Load(id);
    DesignHandler(*this);
}

int TRep::NewTemplate(const QString &title, int group)
{
    int id = 0;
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
    InTransaction([&] {
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select 1 from report where Id=:Id"),
                                          {DBParam(QStringLiteral("Id"), id)});
        const bool exists = q.next();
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
    AddVariable(QStringLiteral("u_Company"), gCompany.CompanyName);
    AddVariable(QStringLiteral("u_Tel"), gCompany.Tel);
    AddVariable(QStringLiteral("u_Fax"), gCompany.Fax);
    AddVariable(QStringLiteral("u_Address"), gCompany.Address);
    AddVariable(QStringLiteral("u_Zip"), gCompany.Zip);
    AddVariable(QStringLiteral("u_Operator"), gOperator.LoginId);
}
