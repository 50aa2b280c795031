// Drawing laid-out pages and writing them to PDF, pictures, .xlsx and RTF,
// each file read back: pdftotext and pdffonts for the PDF, the workbook
// reader for the spreadsheet, a small RTF reader (and LibreOffice when it is
// installed) for the RTF.

#include "report/qxRep.h"
#include "data/Errors.h"
#include "data/RecordSet.h"
#include "data/Workbook.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

namespace {

// n employees with zero-padded three-digit codes ("001" to "045") and salary 1000 + i + 0.5, so
// the 45th earns 1045.5. The padded codes test that text which looks numeric stays text in the
// spreadsheet.
struct Staff {
    TQxClientDataSet set;
    explicit Staff(int n)
    {
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TWideStringField, "Code", true, "编号");
        set.AddField(TFloatField, "Salary", true, "工资");
        set.CreateDataSet();
        for (int i = 1; i <= n; ++i) {
            set.DataSet()->Append();
            set.FieldByName("Name")->SetAsString(QStringLiteral("职员%1").arg(i));
            set.FieldByName("Code")->SetAsString(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            set.FieldByName("Salary")->SetAsFloat(1000 + i + 0.5);
            set.DataSet()->Post();
        }
    }
};

// A list of 45 people: two pages of A4.
TLaidOutReport twoPageList(Staff &staff)
{
    TReportData data;
    // The company variable supplies the title that appears on page 1 only. AutoTemplate builds a
    // template from the registered data set, and Run lays it out into pages.
    data.AddVariable(QStringLiteral("u_Company"), QStringLiteral("博凡科技有限公司"));
    data.dataSets.insert(QStringLiteral("d0"), staff.set.DataSet());
    return ReportLayout::Run(AutoTemplate(data), data);
}

// Waits up to 60 s. On a timeout or a nonzero exit it returns a "<failed: ...>" text holding
// stderr instead of the output, so content checks fail and print why.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Converts a document to UTF-8 text beside it with LibreOffice, under a
// profile of its own in dir (never the user's) and in a process group of
// its own, which is ended afterwards: nothing it started outlives the test.
// Returns what it printed.
QString runOffice(const QString &office, const QString &dir, const QString &document)
{
    QProcess p;
    // Merged channels let readAll return both output and errors.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The child becomes leader of a new process group, so killing the negative pid below reaches
    // every process LibreOffice spawned.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir + QStringLiteral("/profile")).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir, document});
    const bool started = p.waitForStarted(10000);
    const qint64 group = p.processId();
    // Waits 10 s to start and 120 s to finish, then kills. The group is killed even after a normal
    // exit, to end any helpers still running.
    if (started && !p.waitForFinished(120000))
        p.kill();
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAll());
}

// Each channel above 240 counts as white, so antialiased edges and JPEG noise near white still
// pass.
bool isWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

// Reads the texts of an RTF document: the control words dropped, \uN?
// decoded, a cell or paragraph end as a new line.  Fails on unbalanced braces.
QString rtfPlainText(const QByteArray &rtf, bool *balanced)
{
    // depth counts open braces. A closing brace that takes it below zero marks the text unbalanced
    // even if the final count returns to zero.
    int depth = 0;
    bool ok = true;
    QString out;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                ok = false;
        } else if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf.at(i + 1) : 0;
            // An escaped backslash or brace is literal text, emitted without its backslash.
            if (n == '\\' || n == '{' || n == '}') {
                out += QLatin1Char(n);
                ++i;
                continue;
            }
            // A control word is a run of letters, optionally followed by a sign and digits. One
            // space after it is a delimiter and is consumed.
            int j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf.at(j))))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < rtf.size() && (rtf.at(k) == '-' || std::isdigit(uchar(rtf.at(k))))) {
                ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf.at(k))))
                    ++k;
            }
            const int number = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf.at(k) == ' ')
                ++k;
            if (word == "u") {
                out += QChar(ushort(qint16(number)));
                if (k < rtf.size() && rtf.at(k) == '?')
                    ++k;
            } else if (word == "cell" || word == "row" || word == "par" || word == "line") {
                out += QLatin1Char('\n');
            }
            // k-1 because the loop's ++i moves to k.
            i = k - 1;
        } else if (c != '\n' && c != '\r') {
            out += QLatin1Char(c);
        }
    }
    if (balanced)
        *balanced = ok && depth == 0;
    return out;
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 45 rows lay out on exactly two A4 pages.
    void listHasTwoPages()
    {
        Staff staff(45);
        const TLaidOutReport r = twoPageList(staff);
        QCOMPARE(r.pages.size(), 2);
    }

    // The page is 144 points square, 2 inches. The square spans points 72 to 108, which is pixels
    // 100 to 150 at 100 dpi and pixels 200 to 300 at 200 dpi. The test probes just inside and just
    // outside those edges.
    void paintScalesPointsToTheDevice()
    {
        TReportPageOut page;
        page.size = QSizeF(144, 144);
        TReportItem fill;
        fill.kind = TReportItem::Rect;
        fill.rect = QRectF(72, 72, 36, 36);
        fill.fill = QColor(255, 0, 0);
        fill.frameWidth = 0;
        page.items << fill;
        // 2 inches at 100 dpi: the red square begins at pixel 100.
        const QImage img = ReportRender::ToImage(page, 100);
        QCOMPARE(img.size(), QSize(200, 200));
        QCOMPARE(img.pixel(110, 110), qRgb(255, 0, 0));
        QVERIFY(isWhite(img.pixel(90, 90)));
        QVERIFY(isWhite(img.pixel(160, 160)));
        const QImage big = ReportRender::ToImage(page, 200);
        QCOMPARE(big.pixel(220, 220), qRgb(255, 0, 0));
        QVERIFY(isWhite(big.pixel(190, 190)));
    }

    // At 72 dpi one point is one pixel. The valid PNG fills its box with green. The second box
    // holds bytes that are no image and gets a placeholder: (136,36) is the centre where the cross
    // lines meet, (136,10) lies between them, and (100,20) is on the left edge.
    void picturesAndPlaceholders()
    {
        QImage green(10, 10, QImage::Format_RGB32);
        green.fill(QColor(0, 200, 0));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        green.save(&buf, "PNG");
        TReportPageOut page;
        page.size = QSizeF(200, 100);
        TReportItem pic;
        pic.kind = TReportItem::Picture;
        pic.rect = QRectF(0, 0, 72, 72);
        pic.picture = png;
        TReportItem bad = pic;
        bad.rect = QRectF(100, 0, 72, 72);
        bad.picture = QByteArray("no picture at all");
        page.items << pic << bad;
        const QImage img = ReportRender::ToImage(page, 72);
        QCOMPARE(img.pixel(36, 36), qRgb(0, 200, 0));
        // The placeholder: a box with a cross, white between its lines.
        QVERIFY(!isWhite(img.pixel(136, 36)));
        QVERIFY(isWhite(img.pixel(136, 10)));
        QVERIFY(!isWhite(img.pixel(100, 20)));
    }

    void textIsDrawn()
    {
        TReportPageOut page;
        page.size = QSizeF(200, 40);
        TReportItem t;
        t.rect = QRectF(0, 0, 200, 40);
        t.text = QStringLiteral("博凡");
        t.font.size = 20;
        t.frame = FrameAll;
        page.items << t;
        const QImage img = ReportRender::ToImage(page, 72);
        // Counts non-white pixels where the first glyphs sit; more than 30 shows text was drawn,
        // not just the frame.
        int dark = 0;
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 60; ++x)
                dark += isWhite(img.pixel(x, y)) ? 0 : 1;
        QVERIFY2(dark > 30, qPrintable(QString::number(dark)));
        QVERIFY(!isWhite(img.pixel(100, 0)));   // the frame's top line
    }

    // Every character of a report can be copied out of its PDF: codes and ID
    // numbers with letters before digits, Chinese, punctuation.
    void pdfTextIsExtractableExactly()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Each line is a left-aligned item 30 points below the last. After trimming and dropping
        // blank and form-feed lines, pdftotext must return them unchanged and in order, so no
        // character may be lost, replaced or reordered.
        const QStringList lines{"E000001", "33011019870602492X", "张三 E000002 工资 1045.5", "AB12cd34 (ok) - x/y",
                                "Rm 3B, No.12 路", "部门: 销售部 V2"};
        TLaidOutReport report;
        TReportPageOut page;
        page.size = QSizeF(595, 842);
        double y = 40;
        for (const QString &text : lines) {
            TReportItem item;
            item.kind = TReportItem::Text;
            item.rect = QRectF(40, y, 480, 20);
            item.text = text;
            item.alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
            page.items << item;
            y += 30;
        }
        report.pages << page;
        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.pdf");
        ReportExport::WritePdf(report, path, QStringLiteral("mixed"));
        QStringList got = run("pdftotext", {"-layout", path, "-"}).split('\n');
        for (QString &l : got)
            l = l.trimmed();
        got.removeAll(QString());
        got.removeAll(QStringLiteral("\f"));
        QCOMPARE(got, lines);
    }

    void pdfOfTwoPageChineseList()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        Staff staff(45);
        const TLaidOutReport r = twoPageList(staff);
        QTemporaryDir dir;
        // A Chinese file name also exercises writing to such a path.
        const QString path = dir.filePath("名单.pdf");
        ReportExport::WritePdf(r, path, QStringLiteral("名单"));
        const QString info = run("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595")), qPrintable(info));
        const QString p1 = run("pdftotext", {"-f", "1", "-l", "1", "-layout", path, "-"});
        const QString p2 = run("pdftotext", {"-f", "2", "-l", "2", "-layout", path, "-"});
        QVERIFY2(p1.contains(QStringLiteral("博凡科技有限公司")), qPrintable(p1));
        QVERIFY(p1.contains(QStringLiteral("姓名")));
        QVERIFY(p1.contains(QStringLiteral("职员1 ")) || p1.contains(QStringLiteral("职员1\n")));
        QVERIFY(p1.contains(QStringLiteral("工资")));
        // pdftotext drops the blanks between the characters of the footer.
        const QString foot1 = QString(p1).remove(QLatin1Char(' '));
        QVERIFY(foot1.contains(QStringLiteral("第1")) && foot1.contains(QStringLiteral("共2")));
        // Ideographs whose glyph a radical shares (页 and ⻚, 工 and ⼯)
        // come out as the ideographs.
        QVERIFY2(foot1.contains(QStringLiteral("第1页共2页")), qPrintable(p1.right(120)));
        QVERIFY(!p1.contains(QStringLiteral("职员45")));
        QVERIFY2(p2.contains(QStringLiteral("职员45")), qPrintable(p2));
        QVERIFY(p2.contains(QStringLiteral("姓名")));
        QVERIFY(p2.contains(QStringLiteral("1045.5")));
        QVERIFY(QString(p2).remove(QLatin1Char(' ')).contains(QStringLiteral("第2页共2页")));
        // The radical forms named above must not appear anywhere on page 1.
        QVERIFY(!p1.contains(QChar(0x2EDA)) && !p1.contains(QChar(0x2F2F)));
        // The company title belongs to page 1 only.
        QVERIFY(!p2.contains(QStringLiteral("博凡科技有限公司")));
        const QString fonts = run("pdffonts", {path});
        bool embeddedCjk = false;
        for (const QString &line : fonts.split('\n')) {
            // Columns are read from the end, because font names may contain spaces. The object id
            // takes two fields, so the fifth from last is the embedded column.
            const QStringList cols = line.simplified().split(' ');
            if (line.contains("CJK", Qt::CaseInsensitive) && cols.size() >= 5 && cols.at(cols.size() - 5) == "yes")
                embeddedCjk = true;
        }
        QVERIFY2(embeddedCjk, qPrintable(fonts));
        // A picture of the first page beside the window screenshots, to look at.
        if (!QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
            // Pictures go to the folder named by BROVAN_SCREENSHOTS, or to a folder in the temp
            // path.
            QString shots = qEnvironmentVariable("BROVAN_SCREENSHOTS");
            if (shots.isEmpty())
                shots = QDir::tempPath() + QStringLiteral("/brovan-screenshots");
            QDir().mkpath(shots);
            run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path, shots + "/report-pdf-page1"});
        }
    }

    // Boxes come out of a PDF as they are drawn on a picture: full boxes
    // with square corners (the ends of their lines), partial ones with only
    // their lines.
    void pdfBoxesAsOnPictures()
    {
        // At 72 dpi pdftoppm yields a 200x100 gray image, one pixel per point. With a frame width
        // of 4, lines reach 2 points past the box: corners at 18 and 81 are dark, while 16 and 83
        // are white. The partial box has only its left and bottom lines, so its top (150,20) and
        // right (180,40) stay white. Both images must pass the same lists.
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        TLaidOutReport report;
        TReportPageOut page;
        page.size = QSizeF(200, 100);
        TReportItem full;
        full.rect = QRectF(20, 20, 60, 40);
        full.text = QStringLiteral("全");
        full.frame = FrameAll;
        full.frameWidth = 4;
        TReportItem part = full;
        part.rect = QRectF(120, 20, 60, 40);
        part.frame = FrameLeft | FrameBottom;
        page.items << full << part;
        report.pages << page;
        QTemporaryDir dir;
        const QString path = dir.filePath("boxes.pdf");
        ReportExport::WritePdf(report, path);
        run("pdftoppm", {"-gray", "-r", "72", "-singlefile", path, dir.filePath("boxes")});
        const QImage pdf(dir.filePath("boxes.pgm"));
        QCOMPARE(pdf.size(), QSize(200, 100));
        const QImage picture = ReportRender::ToImage(page, 72);
        // Dark: the corners out to half the width, the lines; white: inside,
        // beyond the corners, where a partial box has no line.
        const QList<QPoint> dark{{18, 18}, {81, 18}, {18, 61}, {81, 61}, {50, 20}, {20, 40}, {79, 40}, {50, 59},
                                 {118, 40}, {150, 59}, {181, 61}, {118, 61}};
        const QList<QPoint> white{{16, 16}, {83, 16}, {50, 30}, {30, 50}, {150, 20}, {180, 40}, {183, 18}};
        for (const QImage &img : {pdf, picture}) {
            for (const QPoint &p : dark)
                QVERIFY2(qGray(img.pixel(p)) < 100, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            for (const QPoint &p : white)
                QVERIFY2(isWhite(img.pixel(p)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
    }

    // Each page gets a file named with _1, _2 before the suffix. 595.3 points at 96 dpi gives
    // qRound(793.7) = 794 pixels wide. The first bytes FF D8 FF are the JPEG signature. A one-page
    // report keeps the name as given, with no number added.
    void picturesOnePerPage()
    {
        Staff staff(45);
        const TLaidOutReport r = twoPageList(staff);
        QTemporaryDir dir;
        const QStringList files = ReportExport::WritePictures(r, dir.filePath("名单.jpg"), 96);
        QCOMPARE(files, (QStringList{dir.filePath("名单_1.jpg"), dir.filePath("名单_2.jpg")}));
        for (const QString &f : files) {
            QImage img;
            QVERIFY(img.load(f, "JPEG"));
            QCOMPARE(img.width(), qRound(595.3 * 96 / 72));
        }
        QFile head(files.first());
        QVERIFY(head.open(QIODevice::ReadOnly));
        QVERIFY(head.read(3) == QByteArray("\xFF\xD8\xFF"));
        const QStringList single = ReportExport::WritePictures(TLaidOutReport{{r.pages.first()}, {}}, dir.filePath("一页.png"));
        QCOMPARE(single, QStringList{dir.filePath("一页.png")});
        QImage img;
        QVERIFY(img.load(single.first(), "PNG"));
    }

    void xlsxRowsAndNumbers()
    {
        Staff staff(45);
        const TLaidOutReport r = twoPageList(staff);
        QTemporaryDir dir;
        const QString path = dir.filePath("名单.xlsx");
        ReportExport::WriteXlsx(r, path);
        const Workbook book = Workbook::open(path);
        // The title is the header row of the sheet, so rows starts with the captions.
        const WorkbookSheet &sheet = book.sheet(book.sheetNames().first());
        // The first row is the title; the captions and the rows follow.
        QCOMPARE(sheet.columns.first(), QStringLiteral("博凡科技有限公司"));
        QCOMPARE(sheet.columns.size(), 3);
        QList<QVariantList> rows = sheet.rows;
        QCOMPARE(rows.at(0), (QVariantList{QStringLiteral("姓名"), QStringLiteral("编号"), QStringLiteral("工资")}));
        QCOMPARE(rows.at(1).at(0), QVariant(QStringLiteral("职员1")));
        QCOMPARE(rows.at(1).at(1), QVariant(QStringLiteral("001")));   // a code stays text
        QCOMPARE(rows.at(1).at(2).toDouble(), 1001.5);
        QCOMPARE(rows.at(1).at(2).typeId(), QMetaType::Double);
        // Every band instance is a row: title, captions, 45 people, two
        // footers and the captions repeated on page 2.
        int people = 0, footers = 0, captions = 0;
        for (const QVariantList &row : rows) {
            const QString first = row.at(0).toString();
            people += first.startsWith(QStringLiteral("职员")) ? 1 : 0;
            footers += first.startsWith(QStringLiteral("第 ")) ? 1 : 0;
            captions += first == QStringLiteral("姓名") ? 1 : 0;
        }
        QCOMPARE(people, 45);
        QCOMPARE(footers, 2);
        QCOMPARE(captions, 2);
        // 45 people, two caption rows and two footers make 49; the title is not counted among the
        // rows.
        QCOMPARE(rows.size(), 45 + 2 + 2);
        QCOMPARE(rows.last().at(0), QVariant(QStringLiteral("第 2 页 共 2 页")));
    }

    void rtfIsReadable()
    {
        Staff staff(45);
        const TLaidOutReport r = twoPageList(staff);
        QTemporaryDir dir;
        const QString path = dir.filePath("名单.rtf");
        ReportExport::WriteRtf(r, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        // Every byte must be ASCII, so Chinese text must come out as escapes that rtfPlainText
        // decodes.
        QVERIFY(rtf.startsWith("{\\rtf1"));
        for (char c : rtf)
            QVERIFY(uchar(c) < 0x80);   // everything else escaped
        bool balanced = false;
        const QString text = rtfPlainText(rtf, &balanced);
        QVERIFY(balanced);
        for (const QString &s : {QStringLiteral("博凡科技有限公司"), QStringLiteral("姓名"), QStringLiteral("职员1"),
                                 QStringLiteral("职员45"), QStringLiteral("1045.5"), QStringLiteral("第 2 页 共 2 页")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // One page break separates the two pages. There are 50 \row words: the 49 band rows plus
        // the title.
        QCOMPARE(rtf.count("\\page\n"), 1);
        QCOMPARE(rtf.count("\\row"), 45 + 2 + 2 + 1);   // rows and the title
        // An empty one-page report must still open and close the same number of braces.
        QCOMPARE(ReportExport::RenderRtf(TLaidOutReport{{TReportPageOut{QSizeF(100, 100), {}}}, {}}).count('{'),
                 ReportExport::RenderRtf(TLaidOutReport{{TReportPageOut{QSizeF(100, 100), {}}}, {}}).count('}'));
    }

    void rtfOpensInLibreOffice()
    {
        // Prefers libreoffice and falls back to soffice.
        const QString office = QStandardPaths::findExecutable("libreoffice").isEmpty()
            ? QStandardPaths::findExecutable("soffice")
            : QStandardPaths::findExecutable("libreoffice");
        if (office.isEmpty())
            QSKIP("LibreOffice is not installed: the RTF is checked by the reader above only");
        QTemporaryDir dir;
        // A small document every RTF reader takes tells whether this
        // installation converts RTF at all (Calc alone does not).
        {
            QFile probe(dir.filePath("probe.rtf"));
            QVERIFY(probe.open(QIODevice::WriteOnly));
            probe.write("{\\rtf1\\ansi probe\\par}");
        }
        // Converting writes probe.txt next to the probe; if it is missing, this installation
        // cannot read RTF and the test is skipped.
        const QString probeRun = runOffice(office, dir.path(), dir.filePath("probe.rtf"));
        if (!QFile::exists(dir.filePath("probe.txt")))
            QSKIP(qPrintable(QStringLiteral("LibreOffice here cannot convert RTF (Writer missing?): %1").arg(probeRun.left(200))));
        Staff staff(45);
        const QString path = dir.filePath("list.rtf");
        ReportExport::WriteRtf(twoPageList(staff), path);
        const QString out = runOffice(office, dir.path(), path);
        QFile txt(dir.filePath("list.txt"));
        QVERIFY2(txt.open(QIODevice::ReadOnly), qPrintable(out));
        const QString text = QString::fromUtf8(txt.readAll());
        QVERIFY2(text.contains(QStringLiteral("职员45")), qPrintable(text.left(400)));
    }

    // Grouped thousands and signs are numbers. A leading zero such as "007" is not, which is why
    // the code "001" stays text. Malformed grouping, words and the empty string are rejected too.
    void numbersInCells()
    {
        double v = 0;
        QVERIFY(ReportExport::AsNumber("1,234.50", &v));
        QCOMPARE(v, 1234.5);
        QVERIFY(ReportExport::AsNumber("-17", &v));
        QCOMPARE(v, -17.0);
        QVERIFY(ReportExport::AsNumber("0.5", &v));
        QVERIFY(!ReportExport::AsNumber("007", &v));
        QVERIFY(!ReportExport::AsNumber("1,23", &v));
        QVERIFY(!ReportExport::AsNumber("第 1 页", &v));
        QVERIFY(!ReportExport::AsNumber("", &v));
    }

    void failuresNameTheFile()
    {
        Staff staff(3);
        const TLaidOutReport r = twoPageList(staff);
        const QString missing = QStringLiteral("/nonexistent-folder/报表");
        // Each writer must throw EError whose text names the path, and leave no file behind. QFAIL
        // runs only when no exception was thrown.
        for (const char *suffix : {".pdf", ".png", ".xlsx", ".rtf"}) {
            const QString path = missing + suffix;
            try {
                if (suffix == QLatin1String(".pdf"))
                    ReportExport::WritePdf(r, path);
                else if (suffix == QLatin1String(".png"))
                    ReportExport::WritePictures(r, path);
                else if (suffix == QLatin1String(".xlsx"))
                    ReportExport::WriteXlsx(r, path);
                else
                    ReportExport::WriteRtf(r, path);
                QFAIL(qPrintable("no error for " + path));
            } catch (const EError &e) {
                QVERIFY2(e.text().contains(path), qPrintable(e.text()));
            }
            QVERIFY(!QFile::exists(path));
        }
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
