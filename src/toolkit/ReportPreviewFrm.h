#pragma once
// The preview of a laid-out report: its pages at a zoom, page navigation,
// printing and the exports to PDF, pictures, Excel and RTF.

#include "report/ReportLayout.h"
#include "toolkit/BaseWindows.h"

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;
class TRep;

class TReportPreviewFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TReportPreviewFrm(const TLaidOutReport &report, const QString &title = QString(), QWidget *parent = nullptr);

    int PageCount() const { return int(m_report.pages.size()); }
    int CurrentPage() const { return m_page; }   // 0-based
    void SetPage(int page);
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    const TLaidOutReport &Report() const { return m_report; }

    // Every page on the printer, each in its own page size.
    void PrintTo(QPrinter &printer) const;

    // The commands of the buttons.
    void Print();
    void ExportPdf();
    void ExportPictures();
    void ExportXlsx();
    void ExportRtf();

    QToolButton *FirstBtn1 = nullptr;
    QToolButton *PriorBtn1 = nullptr;
    QToolButton *NextBtn1 = nullptr;
    QToolButton *LastBtn1 = nullptr;
    QComboBox *ZoomBox1 = nullptr;
    QToolButton *PrintBtn1 = nullptr;
    QToolButton *PdfBtn1 = nullptr;
    QToolButton *PictureBtn1 = nullptr;
    QToolButton *XlsBtn1 = nullptr;
    QToolButton *RtfBtn1 = nullptr;
    QToolButton *CloseBtn1 = nullptr;
    QLabel *PageLabel1 = nullptr;

    // Shows the report's preview modally (the preview of TRep).
    static void Show(TRep &rep, QWidget *parent = nullptr);
    // Makes TRep::Preview open this window.
    static void Install();

private:
    void render();
    QString askFile(const QString &caption, const QString &filter, const QString &suffix) const;

    TLaidOutReport m_report;
    QString m_title;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
};
