// A 10,000-row, 10-column list laid out and written to PDF, against a plain
// loop that draws the same texts at fixed positions with the same painter on
// the same kind of PDF writer.  Prints the ratio and pages per second.
//
//   QT_QPA_PLATFORM=offscreen bench_report [rows] [folder]
//
// With a folder, both PDFs and the layout's text dump are kept there.

#include "report/ReportExport.h"
#include "report/ReportLayout.h"
#include "report/ReportRender.h"
#include "report/Reports.h"
#include "data/RecordSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of the process so far, in milliseconds: steadier than the
// clock on a machine others share.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int columns = 10;

    TQxClientDataSet set;
    QList<TField *> fields;
    for (int c = 0; c < columns; ++c)
        fields << set.AddField(c % 3 == 2 ? TFloatField : TWideStringField, QStringLiteral("F%1").arg(c), true,
                               QStringLiteral("列%1").arg(c));
    set.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
        set.DataSet()->Append();
        for (int c = 0; c < columns; ++c) {
            if (c % 3 == 2)
                fields[c]->SetAsFloat(r * 1.5 + c);
            else
                fields[c]->SetAsString(QStringLiteral("数据%1-%2").arg(r).arg(c));
        }
        set.DataSet()->Post();
    }
    TReportData data;
    data.dataSets.insert(QStringLiteral("d0"), set.DataSet());
    data.AddVariable(QStringLiteral("u_Company"), QStringLiteral("博凡科技有限公司"));
    const TReportTemplate t = AutoTemplate(data);
    QTemporaryDir temporary;
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    ReportRender::EnsureFonts();

    // Ours: layout, then the one paint routine into a PDF.
    QElapsedTimer timer;
    const double cpu0 = cpuMs();
    timer.start();
    const TLaidOutReport laid = ReportLayout::Run(t, data);
    const double layoutMs = timer.nsecsElapsed() / 1e6;
    const double layoutCpu = cpuMs() - cpu0;
    ReportExport::WritePdf(laid, dir.filePath(QStringLiteral("ours.pdf")));
    const double oursMs = timer.nsecsElapsed() / 1e6;
    const double oursCpu = cpuMs() - cpu0;

    // The floor: the same texts at the same positions, drawn directly.
    const double cpu1 = cpuMs();
    timer.restart();
    {
        QPdfWriter pdf(dir.filePath(QStringLiteral("floor.pdf")));
        pdf.setPageSize(QPageSize(laid.pages.first().size, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        QPainter p(&pdf);
        const double scale = 300.0 / 72.0;
        bool first = true;
        for (const TReportPageOut &page : laid.pages) {
            if (!first)
                pdf.newPage();
            first = false;
            for (const TReportItem &i : page.items) {
                if (i.kind != TReportItem::Text)
                    continue;
                p.setFont(ReportRender::Font(i.font));
                const QRectF r(i.rect.x() * scale, i.rect.y() * scale, i.rect.width() * scale, i.rect.height() * scale);
                p.drawText(r, i.alignment, i.text);
            }
        }
    }
    const double floorMs = timer.nsecsElapsed() / 1e6;
    const double floorCpu = cpuMs() - cpu1;
    if (!keep.isEmpty()) {
        QFile dump(dir.filePath(QStringLiteral("layout.txt")));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(ReportLayout::Dump(laid).toUtf8());
    }
    std::printf("%d rows x %d columns, %lld pages\n", rows, columns, qlonglong(laid.pages.size()));
    std::printf("layout %.0f ms, layout + PDF %.0f ms, plain drawing loop %.0f ms, ratio %.2f, %.1f pages per second\n",
                layoutMs, oursMs, floorMs, oursMs / floorMs, laid.pages.size() / (oursMs / 1000.0));
    std::printf("processor time: layout %.0f ms, layout + PDF %.0f ms, plain drawing loop %.0f ms, ratio %.2f\n",
                layoutCpu, oursCpu, floorCpu, oursCpu / floorCpu);
    return 0;
}
