#include "report/ReportLayout.h"

#include "report/ReportRender.h"

#include "data/DataSet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <array>
#include <memory>
#include <vector>

namespace ReportLayout {

double MmToPt(double mm) { return mm * 72.0 / 25.4; }

namespace {

// Text is measured on a device of 72 dots per inch, so one unit is a point.
const QPaintDevice *pointDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(72 / 0.0254));
        img.setDotsPerMeterY(qRound(72 / 0.0254));
        return img;
    }();
    return &device;
}

// Measured in the font the pages are drawn with.
QFont qfont(const TReportFont &f) { return ReportRender::Font(f, 1.0); }

double measureHeight(const QFontMetricsF &fm, double width, const QString &text, bool wordWrap)
{
    if (text.isEmpty())
        return fm.height();
    const int flags = wordWrap ? Qt::TextWordWrap | Qt::TextWrapAnywhere : 0;
    return fm.boundingRect(QRectF(0, 0, qMax(1.0, width - 2), 1e6), flags, text).height();
}

// A character that takes the same room on a line alone as among others:
// no control or format character, no combining mark, a script drawn without
// shaping.
bool plainChar(QChar c)
{
    if (c.isSurrogate() || c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// The heights of texts as one layout run asks for them: the metrics of a
// font made once, and each text measured once in a box of a width (a report
// is laid out twice, first to count its pages, and captions repeat on every
// page).  A text of plain characters that surely fits on one line is not
// laid out at all: its height is that of the highest faces among its
// characters, measured once per character.
class Measurer {
public:
    double height(const TReportFont &font, double width, const QString &text, bool wordWrap)
    {
        Face &face = faceOf(font);
        double h = 0;
        if (face.oneLine(text, width, wordWrap, &h))
            return h;
        const Key key{text, width, wordWrap};
        const auto it = face.heights.constFind(key);
        if (it != face.heights.cend())
            return it.value();
        h = measureHeight(face.metrics, width, text, wordWrap);
        face.heights.insert(key, h);
        return h;
    }

private:
    struct Key {
        QString text;
        double width;
        bool wordWrap;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.width, k.wordWrap); }
    };

    // What a character adds to a line: its advance, and the ascent and
    // descent of the line it is alone on (those of the face drawing it and
    // of the font's first face).
    struct CharMetrics {
        bool known = false;
        bool plain = false;     // drawn by one of the font's own faces
        double advance = 0;
        double overhang = 0;    // how far the glyph reaches past its advance
        double ascent = 0;
        double descent = 0;
    };

    struct Face {
        explicit Face(const TReportFont &f)
            : font(f), qt(qfont(f)), metrics(qt, const_cast<QPaintDevice *>(pointDevice()))
        {
            for (const QString &family : qt.families()) {
                faces << family.toLower();
                for (const QString &s : QFont::substitutes(family))
                    faces << s.toLower();
            }
        }
        TReportFont font;
        QFont qt;
        QFontMetricsF metrics;
        QStringList faces;                  // the font's own faces, lower case
        QHash<Key, double> heights;
        std::array<std::unique_ptr<CharMetrics[]>, 256> blocks;   // by the character's high byte

        const CharMetrics &of(QChar c)
        {
            std::unique_ptr<CharMetrics[]> &block = blocks[c.unicode() >> 8];
            if (!block)
                block = std::make_unique<CharMetrics[]>(256);
            CharMetrics &m = block[c.unicode() & 0xff];
            if (!m.known)
                measure(c, m);
            return m;
        }

        void measure(QChar c, CharMetrics &m)
        {
            m.known = true;
            if (!plainChar(c))
                return;
            QTextLayout layout(QString(c), qt, const_cast<QPaintDevice *>(pointDevice()));
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            if (!line.isValid() || runs.size() != 1 || runs.first().glyphIndexes().size() != 1
                || !faces.contains(runs.first().rawFont().familyName().toLower()))
                return;
            m.plain = true;
            m.advance = metrics.horizontalAdvance(QString(c));
            m.overhang = qMax(0.0, -metrics.rightBearing(c));
            m.ascent = line.ascent();
            m.descent = line.descent();
        }

        // The height of a text that surely fits on one line (true), or false.
        bool oneLine(const QString &text, double width, bool wordWrap, double *height)
        {
            if (text.isEmpty())
                return false;
            double advance = 0, overhang = 0, ascent = 0, descent = 0;
            for (const QChar c : text) {
                const CharMetrics &m = of(c);
                if (!m.plain)
                    return false;
                advance += m.advance;
                overhang = qMax(overhang, m.overhang);
                ascent = qMax(ascent, m.ascent);
                descent = qMax(descent, m.descent);
            }
            // A line holds what reaches past the last advance too (slanted
            // glyphs); kerning may narrow a text or, rarely, widen it a
            // little: near the edge the text is laid out.
            if (wordWrap && advance + overhang > 0.9 * qMax(1.0, width - 2))
                return false;
            *height = ascent + descent;
            return true;
        }
    };

    Face &faceOf(const TReportFont &font)
    {
        // A report has a few fonts: the last one asked for is the likely one.
        if (m_last && m_last->font == font)
            return *m_last;
        for (const std::unique_ptr<Face> &f : m_faces) {
            if (f->font == font)
                return *(m_last = f.get());
        }
        m_faces.push_back(std::make_unique<Face>(font));
        return *(m_last = m_faces.back().get());
    }

    std::vector<std::unique_ptr<Face>> m_faces;
    Face *m_last = nullptr;
};

class Engine {
public:
    // Counting: the pages are made empty, only their number is wanted.
    enum Mode { Count, Draw };

    Engine(const TReportTemplate &t, const TReportData &data, Measurer &measurer, Mode mode, int totalPages,
           int firstPage = 1)
        : m_t(t), m_data(data), m_measurer(measurer), m_mode(mode), m_firstPage(firstPage)
    {
        m_scope.data = &data;
        m_scope.totalPages = totalPages;
        m_scope.problems = &m_out.problems;
        m_pageSize = t.page.landscape ? QSizeF(MmToPt(t.page.height), MmToPt(t.page.width))
                                      : QSizeF(MmToPt(t.page.width), MmToPt(t.page.height));
        for (const TReportBand &b : t.bands) {
            switch (b.kind) {
            case TBandKind::ReportTitle: setOnce(m_title, b); break;
            case TBandKind::PageHeader: setOnce(m_pageHeader, b); break;
            case TBandKind::PageFooter: setOnce(m_pageFooter, b); break;
            case TBandKind::GroupHeader: setOnce(m_groupHeader, b); break;
            case TBandKind::GroupFooter: setOnce(m_groupFooter, b); break;
            case TBandKind::DataFooter: setOnce(m_dataFooter, b); break;
            case TBandKind::ReportSummary: setOnce(m_summary, b); break;
            case TBandKind::MasterData: m_masters << &b; break;
            }
        }
    }

    TLaidOutReport run()
    {
        newPage();
        if (m_title)
            place(*m_title);
        for (const TReportBand *master : m_masters)
            runMaster(*master);
        if (m_summary) {
            m_scope.range.clear();
            place(*m_summary);
        }
        finishPage();
        return m_out;
    }

private:
    static void setOnce(const TReportBand *&slot, const TReportBand &b)
    {
        if (!slot)
            slot = &b;
    }

    double top() const { return MmToPt(m_t.page.marginTop); }
    double left() const { return MmToPt(m_t.page.marginLeft); }
    double footerHeight() const { return m_pageFooter ? MmToPt(m_pageFooter->height) : 0; }
    double limit() const { return m_pageSize.height() - MmToPt(m_t.page.marginBottom) - footerHeight(); }

    void runMaster(const TReportBand &master)
    {
        const QString set = master.dataSet.toLower();
        const TDataSet *ds = set.isEmpty() ? nullptr : m_data.dataSets.value(set);
        if (!set.isEmpty() && !ds && !m_out.problems.contains(master.dataSet))
            m_out.problems << master.dataSet;
        const int count = ds ? ds->RecordCount() : (set.isEmpty() ? 1 : 0);
        int groupStart = 0;
        QVariant groupValue;
        for (int r = 0; r < count; ++r) {
            m_scope.row.insert(set, r);
            m_scope.line = r + 1;
            if (m_groupHeader && !m_groupHeader->groupCondition.isEmpty()) {
                const QVariant v = ReportExpr::Evaluate(m_groupHeader->groupCondition, m_scope);
                if (r == 0 || v != groupValue) {
                    if (r > 0)
                        closeGroup(set, groupStart, r - 1);
                    groupStart = r;
                    groupValue = v;
                    m_scope.row.insert(set, r);
                    m_scope.range.insert(set, qMakePair(r, r));
                    place(*m_groupHeader);
                }
            }
            if (master.startNewPage && r > 0)
                breakPage();
            m_scope.range.remove(set);
            place(master);
        }
        if (count > 0 && m_groupHeader && !m_groupHeader->groupCondition.isEmpty())
            closeGroup(set, groupStart, count - 1);
        if (m_dataFooter) {
            m_scope.range.insert(set, qMakePair(0, count - 1));
            if (count > 0)
                m_scope.row.insert(set, count - 1);
            place(*m_dataFooter);
            m_scope.range.remove(set);
        }
    }

    void closeGroup(const QString &set, int first, int last)
    {
        if (!m_groupFooter)
            return;
        m_scope.row.insert(set, last);
        m_scope.range.insert(set, qMakePair(first, last));
        place(*m_groupFooter);
        m_scope.range.remove(set);
    }

    // The height of a band as filled now, and its objects' filled texts.
    struct Filled {
        double height = 0;
        QList<QPair<const TReportObject *, QPair<QString, double>>> objects;   // object, text, height
    };
    Filled fill(const TReportBand &band)
    {
        Filled f;
        f.height = MmToPt(band.height);
        for (const TReportObject &o : band.objects) {
            QString text;
            double h = MmToPt(o.geometry.height());
            if (o.kind == TReportObjectKind::Text) {
                text = ReportExpr::Fill(o.text, o.format, m_scope);
                if (o.stretch)
                    h = qMax(h, m_measurer.height(o.font, MmToPt(o.geometry.width()), text, o.wordWrap) + 2);
            }
            f.height = qMax(f.height, MmToPt(o.geometry.y()) + h);
            f.objects << qMakePair(&o, qMakePair(text, h));
        }
        if (band.stretch && f.height > MmToPt(band.height)) {
            // The objects that reach the band's bottom follow it down, so
            // the cells of a grown row stay one row.
            for (auto &[o, th] : f.objects) {
                if (o->geometry.bottom() >= band.height - 0.01)
                    th.second = qMax(th.second, f.height - MmToPt(o->geometry.y()));
            }
        }
        return f;
    }

    void emit(const TReportBand &band, const Filled &f, double y)
    {
        if (m_mode == Count)
            return;
        TReportPageOut &page = m_out.pages.last();
        for (const auto &[o, th] : f.objects) {
            TReportItem item;
            item.rect = QRectF(left() + MmToPt(o->geometry.x()), y + MmToPt(o->geometry.y()), MmToPt(o->geometry.width()),
                               th.second);
            item.font = o->font;
            item.alignment = o->alignment;
            item.wordWrap = o->wordWrap;
            item.frame = o->frame;
            item.frameWidth = MmToPt(o->frameWidth);
            item.color = o->color;
            item.fill = o->fill;
            switch (o->kind) {
            case TReportObjectKind::Text:
                item.kind = TReportItem::Text;
                item.text = th.first;
                break;
            case TReportObjectKind::Line: item.kind = TReportItem::Line; break;
            case TReportObjectKind::Rect: item.kind = TReportItem::Rect; break;
            case TReportObjectKind::Picture:
                item.kind = TReportItem::Picture;
                item.picture = o->pictureData;
                if (!o->pictureField.isEmpty()) {
                    const QVariant v = ReportExpr::Evaluate(o->pictureField, m_scope);
                    item.picture = v.toByteArray();
                }
                break;
            }
            page.items.emplaceBack(std::move(item));
        }
        Q_UNUSED(band);
    }

    void place(const TReportBand &band)
    {
        const Filled f = fill(band);
        const bool pageHasContent = m_y > m_contentTop;
        if (m_y + f.height > limit() + 0.01 && pageHasContent) {   // exact fits stay
            breakPage();
            const Filled again = fill(band);   // on the new page ("page N")
            emit(band, again, m_y);
            m_y += again.height;
            return;
        }
        emit(band, f, m_y);
        m_y += f.height;
    }

    void newPage()
    {
        TReportPageOut page;
        page.size = m_pageSize;
        // Room for as many items as the page before had: the pages of a
        // list hold about as many, and are not copied as they grow.
        if (m_mode == Draw && !m_out.pages.isEmpty())
            page.items.reserve(m_out.pages.last().items.size());
        m_out.pages.emplaceBack(std::move(page));
        m_scope.page = m_firstPage - 1 + int(m_out.pages.size());
        m_y = top();
        if (m_pageHeader && (m_out.pages.size() > 1 || m_pageHeader->printOnFirstPage)) {
            const Filled f = fill(*m_pageHeader);
            emit(*m_pageHeader, f, m_y);
            m_y += f.height;
        }
        m_contentTop = m_y;
    }

    void finishPage()
    {
        if (m_pageFooter && (m_out.pages.size() > 1 || m_pageFooter->printOnFirstPage)) {
            const Filled f = fill(*m_pageFooter);
            emit(*m_pageFooter, f, m_pageSize.height() - MmToPt(m_t.page.marginBottom) - footerHeight());
        }
    }

    void breakPage()
    {
        finishPage();
        newPage();
    }

    const TReportTemplate &m_t;
    const TReportData &m_data;
    Measurer &m_measurer;
    Mode m_mode = Draw;
    int m_firstPage = 1;
    TReportScope m_scope;
    TLaidOutReport m_out;
    QSizeF m_pageSize;
    double m_y = 0;
    double m_contentTop = 0;
    const TReportBand *m_title = nullptr;
    const TReportBand *m_pageHeader = nullptr;
    const TReportBand *m_pageFooter = nullptr;
    const TReportBand *m_groupHeader = nullptr;
    const TReportBand *m_groupFooter = nullptr;
    const TReportBand *m_dataFooter = nullptr;
    const TReportBand *m_summary = nullptr;
    QList<const TReportBand *> m_masters;
};

} // namespace

double TextHeight(const TReportFont &font, double width, const QString &text, bool wordWrap)
{
    const QFontMetricsF fm(qfont(font), const_cast<QPaintDevice *>(pointDevice()));
    return measureHeight(fm, width, text, wordWrap);
}

double TextWidth(const TReportFont &font, const QString &text)
{
    const QFontMetricsF fm(qfont(font), const_cast<QPaintDevice *>(pointDevice()));
    return fm.horizontalAdvance(text);
}

TLaidOutReport Run(const TReportTemplate &report, const TReportData &data)
{
    // Once to count the pages, then with the count known ("page N of M").
    Measurer measurer;
    const int pages = int(Engine(report, data, measurer, Engine::Count, 1).run().pages.size());
    return Engine(report, data, measurer, Engine::Draw, pages).run();
}

TLaidOutReport Run(const QList<TReportTemplate> &sections, const TReportData &data)
{
    Measurer measurer;
    int total = 0;
    for (const TReportTemplate &t : sections)
        total += int(Engine(t, data, measurer, Engine::Count, 1).run().pages.size());
    TLaidOutReport out;
    int first = 1;
    for (const TReportTemplate &t : sections) {
        const TLaidOutReport part = Engine(t, data, measurer, Engine::Draw, total, first).run();
        out.pages += part.pages;
        for (const QString &p : part.problems)
            if (!out.problems.contains(p))
                out.problems << p;
        first += int(part.pages.size());
    }
    return out;
}

QString Dump(const TLaidOutReport &report)
{
    QString out;
    auto n = [](double v) { return QString::number(v, 'f', 1); };
    for (int p = 0; p < report.pages.size(); ++p) {
        const TReportPageOut &page = report.pages.at(p);
        out += QStringLiteral("page %1 %2x%3\n").arg(p + 1).arg(n(page.size.width()), n(page.size.height()));
        for (const TReportItem &i : page.items) {
            static const char *kinds[] = {"text", "line", "rect", "picture"};
            out += QStringLiteral("  %1 %2,%3 %4x%5").arg(QLatin1String(kinds[i.kind]), n(i.rect.x()), n(i.rect.y()),
                                                           n(i.rect.width()), n(i.rect.height()));
            if (i.kind == TReportItem::Text)
                out += QStringLiteral(" \"%1\"").arg(i.text);
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace ReportLayout
