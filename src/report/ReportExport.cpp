/*
 * Exports a laid-out report as a PDF, as page pictures, as an xlsx workbook or as RTF. TextRows
 * groups the absolutely placed texts of a page into rows, and AsNumber decides which cell values
 * are numbers; the spreadsheet and RTF writers share both. Columns come from left edges that lie
 * within kColumnTolerance of each other. WritePdf paints each page with ReportRender, then
 * rewrites the PDF's text maps in place so that copied CJK text maps to ideographs. Every writer
 * builds its bytes in memory and hands them to TableExport for the file.
 */
#include "report/ReportExport.h"

#include "data/TableExport.h"

#include "report/ReportRender.h"
#include "data/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <xlsxwriter.h>

namespace ReportExport {

namespace {

// Both helpers forward to TableExport, so every format writes and reports failures through it.
[[noreturn]] void failWrite(const QString &path, const QString &reason) { TableExport::FailWrite(path, reason); }

void saveBytes(const QString &path, const QByteArray &bytes) { TableExport::SaveBytes(path, bytes); }

// Texts whose tops differ by less than this share a row (points).
constexpr double kRowTolerance = 1.0;
// Left edges closer than this share a column (points).
constexpr double kColumnTolerance = 2.0;

} // namespace

QList<QList<const TReportItem *>> TextRows(const TReportPageOut &page)
{
    // Only text items take part; items of any other kind are left out.
    QList<const TReportItem *> texts;
    for (const TReportItem &i : page.items) {
        if (i.kind == TReportItem::Text)
            texts << &i;
    }
    // stable_sort keeps the page order among texts with equal tops, and later among texts with
    // equal lefts.
    std::stable_sort(texts.begin(), texts.end(), [](const TReportItem *a, const TReportItem *b) {
        return a->rect.top() < b->rect.top();
    });
    QList<QList<const TReportItem *>> rows;
    double rowTop = 0;
    for (const TReportItem *i : texts) {
        // A row is measured from its first top, not from the previous text. Tops 10, 10.6 and 11.2
        // give the rows {10, 10.6} and {11.2}, because 11.2 - 10 reaches 1.0.
        if (rows.isEmpty() || i->rect.top() - rowTop >= kRowTolerance) {
            rows << QList<const TReportItem *>();
            rowTop = i->rect.top();
        }
        rows.last() << i;
    }
    for (auto &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const TReportItem *a, const TReportItem *b) {
            return a->rect.left() < b->rect.left();
        });
    }
    return rows;
}

bool AsNumber(const QString &text, double *value)
{
    // Accepts an optional minus, then an integer that is either plain without leading zeros or
    // grouped by commas in threes, then an optional fraction. "1,234.5" and "-0.25" pass; "01",
    // "1,23" and "1e3" stay text.
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]{0,2}(,[0-9]{3})+|[1-9][0-9]*)(\\.[0-9]+)?$"));
    const QString t = text.trimmed();
    // A text over 17 characters stays text even when it fits the pattern.
    if (t.size() > 17 || !number.match(t).hasMatch())
        return false;
    bool ok = false;
    // The commas are removed before conversion, so "1,234.5" becomes 1234.5. value may be null
    // when only the test is wanted.
    const double v = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// ---- PDF --------------------------------------------------------------------

namespace {

// CJK faces draw a radical and the ideograph it looks like with one glyph;
// Qt's PDF text map names such a glyph after the lower code, the radical
// (工 comes out of a PDF as ⼯, 页 as ⻚).  The ideograph is what is meant.
ushort ideographOf(ushort radical)
{
    // Built once, on the first call; only then are the fonts searched.
    static const QHash<ushort, ushort> table = [] {
        QHash<ushort, ushort> t;
        // Kangxi radicals decompose to their ideographs.
        for (ushort r = 0x2F00; r <= 0x2FDF; ++r) {
            // A Kangxi radical whose Unicode decomposition is a single character maps to that
            // ideograph; code points without one stay out of the table.
            const QString d = QChar(r).decomposition();
            if (d.size() == 1)
                t.insert(r, d.at(0).unicode());
        }
        // The supplement's radicals: the ideograph sharing the glyph in the
        // CJK face reports are drawn with.
        ReportRender::EnsureFonts();
        // The named face comes first, then its substitutes. The first face that is valid and has a
        // glyph for a supplement radical is used, and the remaining faces are not tried.
        QStringList faces = QFont::substitutes(QStringLiteral("宋体"));
        faces.prepend(QStringLiteral("宋体"));
        for (const QString &face : faces) {
            const QRawFont raw = QRawFont::fromFont(QFont(face));
            if (!raw.isValid() || !raw.supportsCharacter(QChar(0x2EDA)))
                continue;
            QString ideographs;
            // Each ideograph of the 4E00–9FFF block is mapped to its glyph index. Scanning upward
            // keeps the lowest code for each glyph, and glyph 0 (no glyph) is ignored.
            for (uint u = 0x4E00; u <= 0x9FFF; ++u)
                ideographs += QChar(ushort(u));
            const QList<quint32> glyphs = raw.glyphIndexesForString(ideographs);
            QHash<quint32, ushort> byGlyph;
            for (int i = 0; i < glyphs.size(); ++i) {
                if (glyphs.at(i) && !byGlyph.contains(glyphs.at(i)))
                    byGlyph.insert(glyphs.at(i), ideographs.at(i).unicode());
            }
            QString radicals;
            for (uint r = 0x2E80; r <= 0x2EFF; ++r)
                radicals += QChar(ushort(r));
            const QList<quint32> rg = raw.glyphIndexesForString(radicals);
            for (int i = 0; i < rg.size(); ++i) {
                // A supplement radical maps to the ideograph drawn with the same glyph. A radical
                // with no glyph, or with no ideograph sharing its glyph, stays unmapped.
                if (rg.at(i) && byGlyph.contains(rg.at(i)) && !t.contains(radicals.at(i).unicode()))
                    t.insert(radicals.at(i).unicode(), byGlyph.value(rg.at(i)));
            }
            break;
        }
        return t;
    }();
    // An unmapped code comes back unchanged, which fixHexCode takes as nothing to do.
    return table.value(radical, radical);
}

void fixHexCode(QByteArray &pdf, qsizetype at)
{
    // at: the '<' of a four-digit code "<XXXX>".
    if (at + 5 >= pdf.size() || pdf.at(at + 5) != '>')
        return;
    // Only exactly four hex digits followed by '>' are handled; a longer code, or a '<' too near
    // the end of the buffer, is skipped.
    bool ok = false;
    const uint code = pdf.mid(at + 1, 4).toUInt(&ok, 16);
    // Only the radical blocks 2E80–2FDF are looked up.
    if (!ok || code < 0x2E80 || code > 0x2FDF)
        return;
    const ushort u = ideographOf(ushort(code));
    if (u != code)
        pdf.replace(at + 1, 4, QByteArray::number(u, 16).toUpper().rightJustified(4, '0'));
}

// Rewrites the text maps of the PDF in place (same lengths: the offsets of
// the file stay valid).
void fixTextMaps(QByteArray &pdf)
{
    qsizetype from = 0;
    // Each bfrange section is scanned line by line up to its end marker; a missing end marker
    // stops the scan.
    while ((from = pdf.indexOf("beginbfrange", from)) >= 0) {
        const qsizetype end = pdf.indexOf("endbfrange", from);
        if (end < 0)
            break;
        // Scanning starts on the line after the marker.
        qsizetype line = pdf.indexOf('\n', from) + 1;
        while (line > 0 && line < end) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > end)
                next = end;
            const qsizetype bracket = pdf.indexOf('[', line);
            if (bracket >= 0 && bracket < next) {
                // "<first> <last> [<u> <u> ...]": every destination.
                for (qsizetype i = pdf.indexOf('<', bracket); i >= 0 && i < next; i = pdf.indexOf('<', i + 1))
                    fixHexCode(pdf, i);
            } else {
                // "<first> <last> <u>": a single code only (a longer range counts up from u).
                QList<qsizetype> codes;
                for (qsizetype i = pdf.indexOf('<', line); i >= 0 && i < next; i = pdf.indexOf('<', i + 1))
                    codes << i;
                // A line is rewritten only when its first and last codes are equal, as in "<0041>
                // <0041> <2F00>". Changing the start of a longer range would move every code after
                // it.
                if (codes.size() == 3 && pdf.mid(codes.at(0), 6) == pdf.mid(codes.at(1), 6))
                    fixHexCode(pdf, codes.at(2));
            }
            line = next + 1;
        }
        from = end;
    }
    from = 0;
    while ((from = pdf.indexOf("beginbfchar", from)) >= 0) {
        const qsizetype end = pdf.indexOf("endbfchar", from);
        if (end < 0)
            break;
        // "<cid> <u>" pairs: every second code.
        int n = 0;
        for (qsizetype i = pdf.indexOf('<', from); i >= 0 && i < end; i = pdf.indexOf('<', i + 1)) {
            // Only the second code of each pair, the Unicode value, is touched.
            if (n++ % 2 == 1)
                fixHexCode(pdf, i);
        }
        from = end;
    }
}

} // namespace

void WritePdf(const TLaidOutReport &report, const QString &path, const QString &title)
{
    ReportRender::EnsureFonts();
    QByteArray bytes;
    {
        // The buffer and writer live only in this block; bytes is used after they are gone.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("BROVAN"));
        if (!title.isEmpty())
            writer.setTitle(title);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        auto pageSize = [](const TReportPageOut &p) {
            // ExactMatch keeps the page at the report's point size instead of the nearest standard
            // size.
            return QPageSize(p.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
        };
        // A report without pages still gives a one-page PDF, blank and A4-sized in points.
        const QList<TReportPageOut> pages = report.pages.isEmpty() ? QList<TReportPageOut>{TReportPageOut{QSizeF(595.3, 841.9), {}}}
                                                                   : report.pages;
        // The first size is set before begin; each later page sets its size before newPage, so it
        // starts at its own size.
        writer.setPageSize(pageSize(pages.first()));
        QPainter painter;
        if (!painter.begin(&writer))
            failWrite(path, QStringLiteral("无法生成PDF"));
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageSize(pageSize(pages.at(i)));
                writer.newPage();
            }
            ReportRender::Paint(painter, pages.at(i));
        }
        painter.end();
    }
    // Empty output means nothing was produced, and it is reported as a failure.
    if (bytes.isEmpty())
        failWrite(path, QStringLiteral("无法生成PDF"));
    // Runs on the complete file, after painting has ended.
    fixTextMaps(bytes);
    saveBytes(path, bytes);
}

// ---- Pictures ---------------------------------------------------------------

QStringList PictureNames(const QString &path, int pageCount)
{
    // A single page, or none, keeps the given name.
    if (pageCount <= 1)
        return {path};
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
    const QString base = fi.suffix().isEmpty() ? path : path.left(path.size() - suffix.size());
    QStringList out;
    // "report.png" with three pages gives report_1.png, report_2.png and report_3.png; a name
    // without a suffix gets no dot.
    for (int i = 1; i <= pageCount; ++i)
        out << QStringLiteral("%1_%2%3").arg(base).arg(i).arg(suffix);
    return out;
}

QStringList WritePictures(const TLaidOutReport &report, const QString &path, double dpi)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only jpg and jpeg, in any case, give JPEG; every other suffix is written as PNG under the
    // given name.
    const QByteArray format = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG" : "PNG";
    const int count = int(report.pages.size());
    const QStringList names = PictureNames(path, count);
    for (int i = 0; i < count; ++i) {
        // dpi sets the pixel size of each page's image.
        const QImage img = ReportRender::ToImage(report.pages.at(i), dpi);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (format == "JPEG")
            writer.setQuality(90);
        // A failed encoding stops at that page with the writer's message; earlier pages are
        // already saved.
        if (!writer.write(img))
            failWrite(names.at(i), writer.errorString());
        buffer.close();
        saveBytes(names.at(i), bytes);
    }
    return names;
}

// ---- Spreadsheet ------------------------------------------------------------

void WriteXlsx(const TLaidOutReport &report, const QString &path)
{
    // The columns: every distinct left edge of a text, over all pages.
    QList<double> lefts;
    for (const TReportPageOut &page : report.pages) {
        for (const TReportItem &i : page.items) {
            if (i.kind == TReportItem::Text)
                lefts << i.rect.left();
        }
    }
    // The sorted lefts collapse into columns: a left at least 2 points past the last column's edge
    // starts a new column. Lefts 10, 11.5 and 40 give the columns 10 and 40.
    std::sort(lefts.begin(), lefts.end());
    QList<double> columns;
    for (double l : lefts) {
        if (columns.isEmpty() || l - columns.last() >= kColumnTolerance)
            columns << l;
    }
    auto columnOf = [&](double left) {
        int c = 0;
        for (int k = 0; k < columns.size(); ++k) {
            // The last column whose edge lies at most 1 point right of the text wins. With columns
            // 10 and 40, a left of 39.5 falls in the second column and 38 in the first.
            if (columns.at(k) <= left + kColumnTolerance / 2)
                c = k;
        }
        return c;
    };

    TableExport::TXlsxTarget target(path);
    lxw_workbook *book = target.Book();
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // Formats by (bold, right aligned, centred).
    std::map<int, lxw_format *> formats;
    auto formatFor = [&](const TReportItem &i) -> lxw_format * {
        const bool bold = i.font.bold;
        const int h = i.alignment & 0x000f;
        // Bit 1 is bold, 2 is right and 4 is centred (Qt's horizontal alignment values). Plain
        // left-aligned text gets no format, and each combination is created once per workbook.
        const int key = (bold ? 1 : 0) | (h == 0x0002 ? 2 : h == 0x0004 ? 4 : 0);
        if (key == 0)
            return nullptr;
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(book);
        if (bold)
            format_set_bold(f);
        if (key & 2)
            format_set_align(f, LXW_ALIGN_RIGHT);
        if (key & 4)
            format_set_align(f, LXW_ALIGN_CENTER);
        formats[key] = f;
        return f;
    };
    for (int c = 0; c < columns.size(); ++c) {
        // The width in characters is the gap to the next column, bounded to 2 to 100. The last
        // column assumes 60 points, about 10.7 characters.
        const double next = c + 1 < columns.size() ? columns.at(c + 1) : columns.at(c) + 60;
        // A character of the default font is about 5.6 points wide.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(2.0, (next - columns.at(c)) / 5.6, 100.0),
                             nullptr);
    }
    // Rows run on across pages with no gap; each text row of each page becomes one sheet row.
    lxw_row_t row = 0;
    for (const TReportPageOut &page : report.pages) {
        for (const auto &items : TextRows(page)) {
            QHash<int, QString> cells;
            QHash<int, const TReportItem *> first;
            for (const TReportItem *i : items) {
                const int c = columnOf(i->rect.left());
                // Texts falling into the same column are joined with a space, and the first of
                // them decides the cell's format.
                if (cells.contains(c))
                    cells[c] += QLatin1Char(' ') + i->text;
                else {
                    cells.insert(c, i->text);
                    first.insert(c, i);
                }
            }
            for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
                if (it.value().isEmpty())
                    continue;
                lxw_format *f = formatFor(*first.value(it.key()));
                double v = 0;
                // Number-like cells are written as numbers, the rest as UTF-8 strings.
                if (AsNumber(it.value(), &v))
                    worksheet_write_number(sheet, row, lxw_col_t(it.key()), v, f);
                else
                    worksheet_write_string(sheet, row, lxw_col_t(it.key()), it.value().toUtf8().constData(), f);
            }
            ++row;
        }
    }
    target.Finish();
}

// ---- RTF --------------------------------------------------------------------

namespace {

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // Backslash and braces are RTF control characters, so they are escaped.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            continue;
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // Any other control character is dropped.
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// A point is 20 twips.
int twips(double points) { return int(std::lround(points * 20)); }

} // namespace

QByteArray RenderRtf(const TLaidOutReport &report)
{
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n";
    out += "{\\fonttbl{\\f0\\fnil\\fcharset134 " + rtfText(QStringLiteral("宋体")) + ";}}\n";
    if (!report.pages.isEmpty()) {
        const TReportPageOut &p = report.pages.first();
        // Paper size and orientation come from the first page only. The margins of 567 twips are 1
        // cm.
        out += "\\paperw" + QByteArray::number(twips(p.size.width())) + "\\paperh"
            + QByteArray::number(twips(p.size.height()));
        if (p.size.width() > p.size.height())
            out += "\\landscape";
        out += "\\margl567\\margr567\\margt567\\margb567\n";
    }
    for (int pi = 0; pi < report.pages.size(); ++pi) {
        const TReportPageOut &page = report.pages.at(pi);
        if (pi > 0)
            out += "\\page\n";
        // The page's left text edge is the table's left.
        double pageLeft = 1e9;
        // pageLeft becomes the smallest left of any text. Without any text it stays large, but
        // then no rows follow.
        for (const TReportItem &i : page.items) {
            if (i.kind == TReportItem::Text)
                pageLeft = qMin(pageLeft, i.rect.left());
        }
        for (const auto &items : TextRows(page)) {
            // Each text row becomes one RTF table row: defs collects the cell boundaries and cells
            // the contents, in the same order.
            QByteArray defs = "\\trowd\\trgaph60\\trleft0";
            QByteArray cells;
            double x = pageLeft;
            for (int k = 0; k < items.size(); ++k) {
                const TReportItem &i = *items.at(k);
                // A gap of more than 2 points before a text becomes an empty cell, so the text
                // keeps its horizontal place.
                if (i.rect.left() > x + kColumnTolerance) {
                    // An empty cell up to the text.
                    defs += "\\cellx" + QByteArray::number(twips(i.rect.left() - pageLeft));
                    cells += "\\pard\\intbl\\cell\n";
                }
                double right = i.rect.right();
                // A cell ends at its own right or at the next text's left, whichever comes first,
                // so a right of 100 with a next left of 90 ends at 90. It is still at least 10
                // points past the later of x and its own left.
                if (k + 1 < items.size())
                    right = qMin(right, items.at(k + 1)->rect.left());
                right = qMax(right, qMax(x, i.rect.left()) + 10);
                if (i.frame & FrameLeft)
                    defs += "\\clbrdrl\\brdrs\\brdrw10";
                if (i.frame & FrameTop)
                    defs += "\\clbrdrt\\brdrs\\brdrw10";
                if (i.frame & FrameRight)
                    defs += "\\clbrdrr\\brdrs\\brdrw10";
                if (i.frame & FrameBottom)
                    defs += "\\clbrdrb\\brdrs\\brdrw10";
                // The \cellx positions are measured from the table's left, which is pageLeft.
                defs += "\\cellx" + QByteArray::number(twips(right - pageLeft));
                const int h = i.alignment & 0x000f;
                QByteArray para = "\\pard\\intbl";
                para += h == 0x0002 ? "\\qr" : h == 0x0004 ? "\\qc" : "\\ql";
                // \fs counts half points. A 9-point font, also used when the size is unset, gives
                // \fs18, and the value is never below 2.
                QByteArray run = "{\\f0\\fs" + QByteArray::number(qMax(2, int(std::lround((i.font.size > 0 ? i.font.size : 9) * 2))));
                if (i.font.bold)
                    run += "\\b";
                if (i.font.italic)
                    run += "\\i";
                run += ' ';
                cells += para + run + rtfText(i.text) + "}\\cell\n";
                // The next cell starts where this one ended.
                x = right;
            }
            out += defs + "\n" + cells + "\\row\n";
        }
    }
    out += "\\pard\\par\n}\n";
    return out;
}

void WriteRtf(const TLaidOutReport &report, const QString &path) { saveBytes(path, RenderRtf(report)); }

}
