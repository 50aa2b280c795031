/*
 * Reads and writes report templates as XML. Save writes a report element carrying the format
 * version, then one page element and one band element per band, each band holding its object
 * elements. Load hands the bytes to Reader, which walks them with a stream reader and rebuilds the
 * template. Reader throws EReportFormat, with the reader's current line and column, on malformed
 * XML, a missing or too-new version, an unknown band or object kind, a bad number or colour, or a
 * truncated document. The two name tables serve both directions, so the kind names Save writes are
 * the ones Load accepts.
 */
#include "report/ReportTemplate.h"

#include <QRegularExpression>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

// The message is kept twice: as the std::runtime_error text, converted to a std::string, and as
// the QString, next to the position where reading stopped.
EReportFormat::EReportFormat(const QString &message, qint64 line, qint64 column)
    : std::runtime_error(message.toStdString()), m_message(message), m_line(line), m_column(column)
{
}

namespace ReportXml {

namespace {

// Save and BandKindName look these up by kind, and readBand looks them up by name. A kind not
// listed here is saved with an empty kind, which Load then refuses.
const QList<QPair<TBandKind, QString>> kBandNames = {
    {TBandKind::ReportTitle, QStringLiteral("ReportTitle")},     {TBandKind::PageHeader, QStringLiteral("PageHeader")},
    {TBandKind::GroupHeader, QStringLiteral("GroupHeader")},     {TBandKind::MasterData, QStringLiteral("MasterData")},
    {TBandKind::DataFooter, QStringLiteral("DataFooter")},       {TBandKind::GroupFooter, QStringLiteral("GroupFooter")},
    {TBandKind::ReportSummary, QStringLiteral("ReportSummary")}, {TBandKind::PageFooter, QStringLiteral("PageFooter")},
};
// For a kind not listed here, Save writes no kind attribute at all, and readObject refuses an
// object without one.
const QList<QPair<TReportObjectKind, QString>> kObjectNames = {
    {TReportObjectKind::Text, QStringLiteral("Text")},
    {TReportObjectKind::Line, QStringLiteral("Line")},
    {TReportObjectKind::Rect, QStringLiteral("Rect")},
    {TReportObjectKind::Picture, QStringLiteral("Picture")},
};

// Bound on the absolute value of every numeric attribute, checked in number().
constexpr double kLargestNumber = 1e6;

// Ten significant digits: 210 is written as "210" and 12.5 as "12.5". A value with more digits is
// rounded when saved.
QString num(double v) { return QString::number(v, 'g', 10); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    [[noreturn]] void fail(const QString &what) const
    {
        throw EReportFormat(QStringLiteral("报表模板格式错误(第 %1 行, 第 %2 列): %3")
                                .arg(m_xml.lineNumber())
                                .arg(m_xml.columnNumber())
                                .arg(what),
                            m_xml.lineNumber(), m_xml.columnNumber());
    }

    // A missing or empty attribute gives def. Otherwise the text must parse as a double, and its
    // absolute value must be at most kLargestNumber.
    double number(const QXmlStreamAttributes &a, const char *name, double def) const
    {
        const QStringView v = a.value(QLatin1String(name));
        if (v.isEmpty())
            return def;
        bool ok = false;
        // The range check is written as a negated <=, so NaN, for which every comparison is false,
        // is refused as well.
        const double d = v.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("属性 %1 不是数字").arg(QLatin1String(name)));
        // Sizes are millimetres and points: anything beyond a kilometre is
        // damage, and would overflow the layout's integer arithmetic.
        if (!(std::fabs(d) <= kLargestNumber))
            fail(QStringLiteral("属性 %1 的数值超出范围").arg(QLatin1String(name)));
        return d;
    }
    // Goes through number(), so the same range applies and the result always fits in an int. "3"
    // and "3.0" give 3, while "3.5" is refused.
    int integer(const QXmlStreamAttributes &a, const char *name, int def) const
    {
        const double d = number(a, name, def);
        if (d != std::trunc(d))
            fail(QStringLiteral("属性 %1 不是整数").arg(QLatin1String(name)));
        return int(d);
    }
    // Colours are "#RRGGBB" or "#AARRGGBB", as they are saved; anything else
    // is refused (a name or "#RRRGGGBBB" would be saved as another colour).
    QColor colour(const QXmlStreamAttributes &a, const char *name) const
    {
        // An optional pair of hex digits for alpha, then six for RGB. "#80FF0000" passes; "red"
        // and "#FFF" do not. QColor must also accept the text.
        static const QRegularExpression form(QStringLiteral("^#([0-9A-Fa-f]{2})?[0-9A-Fa-f]{6}$"));
        const QString text = a.value(QLatin1String(name)).toString();
        const QColor c(text);
        if (!form.match(text).hasMatch() || !c.isValid())
            fail(QStringLiteral("属性 %1 不是颜色").arg(QLatin1String(name)));
        return c;
    }
    // Only "1" is true. "true" or "yes" read as false, and an absent or empty attribute gives def.
    bool boolean(const QXmlStreamAttributes &a, const char *name, bool def) const
    {
        const QStringView v = a.value(QLatin1String(name));
        return v.isEmpty() ? def : v == u"1";
    }

    // A second page element overwrites the first one's values. Children other than page and band
    // are skipped with their whole subtree.
    TReportTemplate read()
    {
        TReportTemplate t;
        // Skips the XML declaration, comments and any text before the first element.
        if (!nextElement() || m_xml.name() != u"report")
            fail(QStringLiteral("不是报表模板"));
        // A missing version reads as 0 and is reported as missing.
        const int version = integer(m_xml.attributes(), "version", 0);
        if (version < 1)
            fail(QStringLiteral("缺少格式版本"));
        if (version > TReportTemplate::FormatVersion)
            fail(QStringLiteral("模板的格式版本 %1 比本程序新,请升级程序").arg(version));
        while (nextChild(u"report")) {
            if (m_xml.name() == u"page") {
                const QXmlStreamAttributes a = m_xml.attributes();
                // When attributes are absent, the page defaults to 210 by 297 mm, portrait, with
                // 10 mm margins.
                t.page.width = number(a, "width", 210);
                t.page.height = number(a, "height", 297);
                t.page.landscape = boolean(a, "landscape", false);
                t.page.marginLeft = number(a, "left", 10);
                t.page.marginTop = number(a, "top", 10);
                t.page.marginRight = number(a, "right", 10);
                t.page.marginBottom = number(a, "bottom", 10);
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == u"band") {
                t.bands << readBand();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Catches a reader error left after the last child has been read.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return t;
    }

private:
    // Moves to the next start element anywhere in the document. It returns false only at the end
    // of input without an error.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() == QXmlStreamReader::StartElement)
                return true;
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return false;
    }
    // The next child element of the current one, false at its end.
    bool nextChild(QStringView parent)
    {
        // Each child is read or skipped up to its own end tag before this runs again. So the next
        // start element is a sibling, and the first end tag named parent is the parent's own.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement && m_xml.name() == parent)
                return false;
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Input ran out before the parent's end tag. fail() never returns, so no return value is
        // needed here.
        fail(QStringLiteral("模板不完整"));
    }

    TReportBand readBand()
    {
        TReportBand b;
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString kind = a.value(QLatin1String("kind")).toString();
        bool known = false;
        // The loop checks every entry; names in the table are distinct, so at most one of them
        // matches.
        for (const auto &[k, name] : kBandNames) {
            if (name == kind) {
                b.kind = k;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("未知的区域类型 %1").arg(kind));
        b.name = a.value(QLatin1String("name")).toString();
        // If the attributes are absent, the band is 8 high and prints on the first page; every
        // other flag defaults to false.
        b.height = number(a, "height", 8);
        b.stretch = boolean(a, "stretch", false);
        b.startNewPage = boolean(a, "newPage", false);
        b.printOnFirstPage = boolean(a, "firstPage", true);
        b.dataSet = a.value(QLatin1String("dataSet")).toString();
        b.groupCondition = a.value(QLatin1String("condition")).toString();
        while (nextChild(u"band")) {
            if (m_xml.name() == u"object")
                b.objects << readObject();
            else
                m_xml.skipCurrentElement();
        }
        return b;
    }

    TReportObject readObject()
    {
        TReportObject o;
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString kind = a.value(QLatin1String("kind")).toString();
        bool known = false;
        for (const auto &[k, name] : kObjectNames) {
            if (name == kind) {
                o.kind = k;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("未知的对象类型 %1").arg(kind));
        o.name = a.value(QLatin1String("name")).toString();
        o.geometry = QRectF(number(a, "x", 0), number(a, "y", 0), number(a, "w", 0), number(a, "h", 0));
        // The family is replaced only when the attribute is present, even when it is empty. Save
        // always writes it, so an empty family survives a round trip.
        o.font.family = a.hasAttribute(QLatin1String("font")) ? a.value(QLatin1String("font")).toString() : o.font.family;
        o.font.size = number(a, "size", 9);
        o.font.bold = boolean(a, "bold", false);
        o.font.italic = boolean(a, "italic", false);
        o.font.underline = boolean(a, "underline", false);
        // A missing align keeps the object's default alignment rather than 0.
        o.alignment = integer(a, "align", o.alignment);
        o.wordWrap = boolean(a, "wrap", false);
        o.stretch = boolean(a, "stretch", false);
        o.frame = integer(a, "frame", 0);
        o.frameWidth = number(a, "frameWidth", 0.2);
        // Colours are parsed only when present. Save always writes color but writes fill only when
        // it is valid, so an invalid fill stays invalid after reloading.
        if (a.hasAttribute(QLatin1String("color")))
            o.color = colour(a, "color");
        if (a.hasAttribute(QLatin1String("fill")))
            o.fill = colour(a, "fill");
        o.format = a.value(QLatin1String("format")).toString();
        o.pictureField = a.value(QLatin1String("field")).toString();
        // The picture child holds base64 text, decoded with fromBase64's default options. Other
        // children are skipped.
        while (nextChild(u"object")) {
            if (m_xml.name() == u"text")
                o.text = m_xml.readElementText();
            else if (m_xml.name() == u"picture")
                o.pictureData = QByteArray::fromBase64(m_xml.readElementText().toLatin1());
            else
                m_xml.skipCurrentElement();
        }
        return o;
    }

    // Reads the bytes given at construction, once, from start to end.
    QXmlStreamReader m_xml;
};

} // namespace

// A linear search of the table; it returns an empty string for a kind not listed.
QString BandKindName(TBandKind kind)
{
    for (const auto &[k, name] : kBandNames) {
        if (k == kind)
            return name;
    }
    return {};
}

// Writes the current FormatVersion, so read() accepts the output of this same build.
QByteArray Save(const TReportTemplate &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(TReportTemplate::FormatVersion));
    // The writer keeps this empty tag open until the next element is written, so the page
    // attributes that follow land on it.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(t.page.width));
    w.writeAttribute(QStringLiteral("height"), num(t.page.height));
    w.writeAttribute(QStringLiteral("landscape"), flag(t.page.landscape));
    w.writeAttribute(QStringLiteral("left"), num(t.page.marginLeft));
    w.writeAttribute(QStringLiteral("top"), num(t.page.marginTop));
    w.writeAttribute(QStringLiteral("right"), num(t.page.marginRight));
    w.writeAttribute(QStringLiteral("bottom"), num(t.page.marginBottom));
    for (const TReportBand &b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), BandKindName(b.kind));
        w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        w.writeAttribute(QStringLiteral("stretch"), flag(b.stretch));
        w.writeAttribute(QStringLiteral("newPage"), flag(b.startNewPage));
        w.writeAttribute(QStringLiteral("firstPage"), flag(b.printOnFirstPage));
        // An empty data set or condition is left out; Load reads an absent attribute back as the
        // same empty string.
        if (!b.dataSet.isEmpty())
            w.writeAttribute(QStringLiteral("dataSet"), b.dataSet);
        if (!b.groupCondition.isEmpty())
            w.writeAttribute(QStringLiteral("condition"), b.groupCondition);
        for (const TReportObject &o : b.objects) {
            w.writeStartElement(QStringLiteral("object"));
            for (const auto &[k, name] : kObjectNames) {
                if (k == o.kind)
                    w.writeAttribute(QStringLiteral("kind"), name);
            }
            w.writeAttribute(QStringLiteral("name"), o.name);
            w.writeAttribute(QStringLiteral("x"), num(o.geometry.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.geometry.y()));
            w.writeAttribute(QStringLiteral("w"), num(o.geometry.width()));
            w.writeAttribute(QStringLiteral("h"), num(o.geometry.height()));
            w.writeAttribute(QStringLiteral("font"), o.font.family);
            w.writeAttribute(QStringLiteral("size"), num(o.font.size));
            w.writeAttribute(QStringLiteral("bold"), flag(o.font.bold));
            w.writeAttribute(QStringLiteral("italic"), flag(o.font.italic));
            w.writeAttribute(QStringLiteral("underline"), flag(o.font.underline));
            w.writeAttribute(QStringLiteral("align"), QString::number(o.alignment));
            w.writeAttribute(QStringLiteral("wrap"), flag(o.wordWrap));
            w.writeAttribute(QStringLiteral("stretch"), flag(o.stretch));
            w.writeAttribute(QStringLiteral("frame"), QString::number(o.frame));
            w.writeAttribute(QStringLiteral("frameWidth"), num(o.frameWidth));
            // HexArgb gives "#AARRGGBB", the eight-digit form that colour() accepts on load.
            w.writeAttribute(QStringLiteral("color"), o.color.name(QColor::HexArgb));
            if (o.fill.isValid())
                w.writeAttribute(QStringLiteral("fill"), o.fill.name(QColor::HexArgb));
            if (!o.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), o.format);
            if (!o.pictureField.isEmpty())
                w.writeAttribute(QStringLiteral("field"), o.pictureField);
            if (!o.text.isEmpty())
                w.writeTextElement(QStringLiteral("text"), o.text);
            if (!o.pictureData.isEmpty())
                w.writeTextElement(QStringLiteral("picture"), QString::fromLatin1(o.pictureData.toBase64()));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Either returns the whole template or throws EReportFormat; it never returns a partly read
// template.
TReportTemplate Load(const QByteArray &bytes)
{
    Reader r(bytes);
    return r.read();
}

} // namespace ReportXml
