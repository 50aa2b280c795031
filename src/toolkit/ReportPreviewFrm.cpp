/*
 * Builds the preview window: a toolbar of print, export, zoom and page buttons above a scroll area
 * whose label shows one page drawn as an image. The window holds its own copy of the laid-out
 * report, along with the current page and zoom. SetPage and SetZoom clamp their input and then
 * call render, which redraws that page and sets the page label and which buttons are enabled.
 * Print, PrintTo and the exports always work on the whole stored report. Install makes Show the
 * report's preview handler.
 */
#include "toolkit/ReportPreviewFrm.h"

#include "report/ReportExport.h"
#include "report/ReportRender.h"
#include "report/Reports.h"
#include "data/Errors.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a text-only button whose object name lets it be found by name, and adds it to the bar,
// which becomes its parent.
QToolButton *button(QToolBar *bar, const QString &name, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}
} // namespace

TReportPreviewFrm::TReportPreviewFrm(const TLaidOutReport &report, const QString &title, QWidget *parent)
    : TaFrm(parent, QStringLiteral("ReportPreviewFrm")), m_report(report), m_title(title)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("预览") : QStringLiteral("预览 - ") + title);
    setPosition(Position::CenterScreen);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 700);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QToolBar(this);
    outer->addWidget(bar);
    PrintBtn1 = button(bar, QStringLiteral("PrintBtn1"), QStringLiteral("打印"));
    bar->addSeparator();
    PdfBtn1 = button(bar, QStringLiteral("PdfBtn1"), QStringLiteral("PDF"));
    XlsBtn1 = button(bar, QStringLiteral("XlsBtn1"), QStringLiteral("Excel"));
    PictureBtn1 = button(bar, QStringLiteral("PictureBtn1"), QStringLiteral("图片"));
    RtfBtn1 = button(bar, QStringLiteral("RtfBtn1"), QStringLiteral("RTF"));
    bar->addSeparator();
    ZoomBox1 = new QComboBox(bar);
    ZoomBox1->setObjectName(QStringLiteral("ZoomBox1"));
    // Each entry keeps its factor as item data (50 gives 0.5), and SetZoom later looks the entry
    // up by that value.
    for (int z : {50, 75, 100, 125, 150, 200})
        ZoomBox1->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is the 100% entry; it is set before the combo's signal is connected below, so no
    // extra render runs here.
    ZoomBox1->setCurrentIndex(2);
    bar->addWidget(ZoomBox1);
    bar->addSeparator();
    FirstBtn1 = button(bar, QStringLiteral("FirstBtn1"), QStringLiteral("首页"));
    PriorBtn1 = button(bar, QStringLiteral("PriorBtn1"), QStringLiteral("上一页"));
    PageLabel1 = new QLabel(bar);
    PageLabel1->setObjectName(QStringLiteral("PageLabel1"));
    PageLabel1->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(PageLabel1);
    NextBtn1 = button(bar, QStringLiteral("NextBtn1"), QStringLiteral("下一页"));
    LastBtn1 = button(bar, QStringLiteral("LastBtn1"), QStringLiteral("末页"));
    bar->addSeparator();
    CloseBtn1 = button(bar, QStringLiteral("CloseBtn1"), QStringLiteral("关闭"));

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label is created without a parent; setWidget makes the scroll area its owner.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PageView1"));
    m_view->setContentsMargins(12, 12, 12, 12);
    m_scroll->setWidget(m_view);
    outer->addWidget(m_scroll, 1);

    // Wraps each command in RunCommand, so an exception such as the EError from PrintTo ends there
    // instead of leaving the click handler.
    auto guarded = [](const std::function<void()> &f) { return [f] { RunCommand(f); }; };
    connect(PrintBtn1, &QToolButton::clicked, this, guarded([this] { Print(); }));
    connect(PdfBtn1, &QToolButton::clicked, this, guarded([this] { ExportPdf(); }));
    connect(XlsBtn1, &QToolButton::clicked, this, guarded([this] { ExportXlsx(); }));
    connect(PictureBtn1, &QToolButton::clicked, this, guarded([this] { ExportPictures(); }));
    connect(RtfBtn1, &QToolButton::clicked, this, guarded([this] { ExportRtf(); }));
    // No guard is needed here, because SetPage clamps the index: Prior on page 0 or Next on the
    // last page leaves the page unchanged.
    connect(FirstBtn1, &QToolButton::clicked, this, [this] { SetPage(0); });
    connect(PriorBtn1, &QToolButton::clicked, this, [this] { SetPage(m_page - 1); });
    connect(NextBtn1, &QToolButton::clicked, this, [this] { SetPage(m_page + 1); });
    connect(LastBtn1, &QToolButton::clicked, this, [this] { SetPage(PageCount() - 1); });
    connect(CloseBtn1, &QToolButton::clicked, this, &QDialog::reject);
    // The chosen entry's stored factor goes to SetZoom; SetZoom blocks this signal while it moves
    // the combo itself.
    connect(ZoomBox1, &QComboBox::currentIndexChanged, this,
            [this](int i) { SetZoom(ZoomBox1->itemData(i).toDouble()); });
    // Draws the first page, or the empty state, before the window is shown.
    render();
}

void TReportPreviewFrm::SetPage(int page)
{
    // Keeps the index inside the pages. With 5 pages, 7 becomes 4 and -1 becomes 0; with no pages
    // the upper bound is 0, so m_page stays 0.
    m_page = qBound(0, page, qMax(0, PageCount() - 1));
    render();
}

void TReportPreviewFrm::SetZoom(double zoom)
{
    // Limits the zoom to 10%–800%. A factor with no combo entry, such as 0.3, leaves the combo on
    // its old entry while the page renders at 0.3.
    m_zoom = qBound(0.1, zoom, 8.0);
    const int i = ZoomBox1->findData(m_zoom);
    if (i >= 0 && i != ZoomBox1->currentIndex()) {
        // Without the blocker, setCurrentIndex would emit currentIndexChanged and call SetZoom
        // again.
        const QSignalBlocker block(ZoomBox1);
        ZoomBox1->setCurrentIndex(i);
    }
    render();
}

void TReportPreviewFrm::render()
{
    const int count = PageCount();
    // With no pages the label reads page 0 of 0 rather than 1 of 0.
    PageLabel1->setText(QStringLiteral("第 %1 页 共 %2 页").arg(count ? m_page + 1 : 0).arg(count));
    FirstBtn1->setEnabled(m_page > 0);
    PriorBtn1->setEnabled(m_page > 0);
    NextBtn1->setEnabled(m_page + 1 < count);
    LastBtn1->setEnabled(m_page + 1 < count);
    for (QToolButton *b : {PrintBtn1, PdfBtn1, XlsBtn1, PictureBtn1, RtfBtn1})
        b->setEnabled(count > 0);
    // With no pages, the pixmap is cleared and pages.at is never reached.
    if (!count) {
        m_view->setPixmap(QPixmap());
        m_view->adjustSize();
        return;
    }
    // A screen of 96 dots per inch at 100%.
    const QImage page = ReportRender::ToImage(m_report.pages.at(m_page), 96.0 * m_zoom);
    // The canvas is 4 pixels wider and taller than the page and filled grey. The page is drawn at
    // the top-left, so a grey strip 4 pixels wide stays along the right and bottom edges.
    QImage framed(page.width() + 4, page.height() + 4, QImage::Format_RGB32);
    framed.fill(QColor(96, 96, 96));
    QPainter p(&framed);
    p.drawImage(0, 0, page);
    // The painter is ended before the image is turned into a pixmap.
    p.end();
    m_view->setPixmap(QPixmap::fromImage(framed));
    m_view->adjustSize();
}

void TReportPreviewFrm::PrintTo(QPrinter &printer) const
{
    // In full-page mode the painter's origin is the corner of the paper, not of the printable
    // area.
    printer.setFullPage(true);
    QPainter painter;
    for (int i = 0; i < PageCount(); ++i) {
        const TReportPageOut &page = m_report.pages.at(i);
        // Each page carries its own size in points; FuzzyMatch lets a size close to a standard
        // paper become that paper.
        const QPageSize size(page.size, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
        // A page takes the size that is set when it starts: for the first page that is before
        // begin, and for later pages before newPage.
        if (i == 0) {
            printer.setPageSize(size);
            // Throws when painting on the printer cannot start, so the wrapping RunCommand ends
            // the command.
            if (!painter.begin(&printer))
                throw EError(QStringLiteral("无法开始打印."));
        } else {
            printer.setPageSize(size);
            printer.newPage();
        }
        ReportRender::Paint(painter, page);
    }
    // With no pages begin never ran, so end is called only on an active painter.
    if (painter.isActive())
        painter.end();
}

void TReportPreviewFrm::Print()
{
    // Uses the printer's own resolution rather than the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title.isEmpty() ? QStringLiteral("报表") : m_title);
    QPrintDialog dialog(&printer, this);
    // Lets the dialog offer page numbers from 1 up to the report's page count.
    dialog.setMinMax(1, PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

// Proposes the title, or a default name, plus the suffix. Because this is a bare name, Shell puts
// it in the last-used or documents folder. The const_cast is there because the dialog needs a
// non-const parent.
QString TReportPreviewFrm::askFile(const QString &caption, const QString &filter, const QString &suffix) const
{
    const QString initial = (m_title.isEmpty() ? QStringLiteral("报表") : m_title) + QLatin1Char('.') + suffix;
    return Shell::AskSaveFileName(const_cast<TReportPreviewFrm *>(this), caption, filter, suffix, initial);
}

void TReportPreviewFrm::ExportPdf()
{
    // The filter is written as label|pattern pairs, which Shell::QtFilter converts. An empty path
    // means the user cancelled, and nothing is written.
    const QString path = askFile(QStringLiteral("输出为PDF文件"), QStringLiteral("PDF文件|*.pdf|所有文件|*.*"), QStringLiteral("pdf"));
    if (!path.isEmpty())
        ReportExport::WritePdf(m_report, path, m_title);
}

void TReportPreviewFrm::ExportPictures()
{
    const QString path = askFile(QStringLiteral("输出为图片"), QStringLiteral("PNG图片|*.png|JPEG图片|*.jpg;*.jpeg|所有文件|*.*"),
                                 QStringLiteral("png"));
    if (!path.isEmpty())
        ReportExport::WritePictures(m_report, path);
}

void TReportPreviewFrm::ExportXlsx()
{
    const QString path = askFile(QStringLiteral("输出为Excel文件"), QStringLiteral("Excel文件|*.xlsx|所有文件|*.*"), QStringLiteral("xlsx"));
    if (!path.isEmpty())
        ReportExport::WriteXlsx(m_report, path);
}

void TReportPreviewFrm::ExportRtf()
{
    const QString path = askFile(QStringLiteral("输出为RTF文件"), QStringLiteral("RTF文件|*.rtf|所有文件|*.*"), QStringLiteral("rtf"));
    if (!path.isEmpty())
        ReportExport::WriteRtf(m_report, path);
}

void TReportPreviewFrm::Show(TRep &rep, QWidget *parent)
{
    // Runs the report and previews the result. Without a parent, the active window becomes the
    // parent, so the modal window opens over it.
    TReportPreviewFrm frm(rep.Run(), rep.Title(), parent ? parent : QApplication::activeWindow());
    frm.exec();
}

void TReportPreviewFrm::Install()
{
    // Installs only when no handler is set yet, so a handler set earlier stays and repeated calls
    // change nothing.
    if (!TRep::PreviewHandler)
        TRep::PreviewHandler = [](TRep &rep) { Show(rep); };
}
