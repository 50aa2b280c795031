#pragma once
// Report templates as plain values: the page, its bands in order, and the
// objects on each band, with positions and sizes in millimetres.  Stored as
// versioned XML of our own (the bytes of report.Fr3File and of *.fr3 files).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <stdexcept>

struct TReportFont {
    QString family = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TReportFont &) const = default;
};

enum class TReportObjectKind { Text, Line, Rect, Picture };

// Frame lines of an object, combinable.
enum TReportFrame { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct TReportObject {
    TReportObjectKind kind = TReportObjectKind::Text;
    QString name;
    QRectF geometry;            // mm, relative to the band's top-left corner
    QString text;               // literal text with [expression] segments
    TReportFont font;
    int alignment = 0x0001 | 0x0080;   // Qt::AlignLeft | Qt::AlignVCenter
    bool wordWrap = false;
    bool stretch = false;       // grows with its text, and the band with it
    int frame = FrameNone;
    double frameWidth = 0.2;    // mm
    QColor color = Qt::black;
    QColor fill;                // invalid: transparent
    QString format;             // "#,##0.00", "yyyy-mm-dd" ...
    QString pictureField;       // "d0.Photo" for a picture bound to a field
    QByteArray pictureData;     // an embedded picture
    bool operator==(const TReportObject &) const = default;
};

enum class TBandKind { ReportTitle, PageHeader, GroupHeader, MasterData, DataFooter, GroupFooter, ReportSummary, PageFooter };

struct TReportBand {
    TBandKind kind = TBandKind::MasterData;
    QString name;
    double height = 8;          // mm
    bool stretch = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;
    QString dataSet;            // master data: "d0", "d1" ...
    QString groupCondition;     // group header: the expression whose change starts a group
    QList<TReportObject> objects;
    bool operator==(const TReportBand &) const = default;
};

struct TReportPage {
    double width = 210;         // mm (A4)
    double height = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    bool operator==(const TReportPage &) const = default;
};

struct TReportTemplate {
    static constexpr int FormatVersion = 1;
    TReportPage page;
    QList<TReportBand> bands;
    bool operator==(const TReportTemplate &) const = default;
};

// A template that cannot be read: the reason with its line and column.
class EReportFormat : public std::runtime_error {
public:
    EReportFormat(const QString &message, qint64 line, qint64 column);
    const QString &message() const { return m_message; }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }

private:
    QString m_message;
    qint64 m_line;
    qint64 m_column;
};

namespace ReportXml {
QByteArray Save(const TReportTemplate &report);
// Throws EReportFormat for text that is not a template of this or an older
// format version.
TReportTemplate Load(const QByteArray &bytes);
QString BandKindName(TBandKind kind);
}
