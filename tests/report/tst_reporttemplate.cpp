// Report templates stored as XML: round trip and refused input.

#include "report/ReportTemplate.h"

#include <QTest>

namespace {
// Builds one template that uses each saved form the round trip must keep: non-ASCII band names,
// text with the XML-special characters "<&>", fractional margins and geometry, a fill colour, a
// number format, a frame, and raw picture bytes. If any of these is lost or changed by a save and
// load, roundTripIsByteIdentical fails.
TReportTemplate sample()
{
    TReportTemplate t;
    t.page.landscape = true;
    t.page.marginLeft = 15.5;
    TReportBand title;
    title.kind = TBandKind::ReportTitle;
    title.name = "标题";
    title.height = 12;
    TReportObject company;
    company.name = "Company";
    company.geometry = QRectF(0, 0, 180, 10);
    company.text = "[u_Company] 职员名单 <&>";
    company.font.size = 16;
    company.font.bold = true;
    company.alignment = 0x0004 | 0x0080;
    title.objects << company;
    TReportBand data;
    data.name = "明细";
    data.dataSet = "d0";
    data.stretch = true;
    TReportObject name;
    name.name = "Name";
    name.geometry = QRectF(0, 0, 40.25, 6);
    name.text = "[d0.Name]";
    name.frame = FrameAll;
    name.wordWrap = true;
    name.stretch = true;
    name.format = "#,##0.00";
    name.fill = QColor(255, 251, 240);
    TReportObject photo;
    photo.kind = TReportObjectKind::Picture;
    photo.name = "Photo";
    photo.geometry = QRectF(150, 0, 20, 25);
    photo.pictureData = QByteArray("\x89PNG\r\n\x1a\n\x00\x01", 10);
    data.objects << name << photo;
    t.bands << title << data;
    return t;
}
} // namespace

class TestReportTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks two things: the loaded template equals the original, and saving it again gives the
    // same bytes. The second check fails if the output depends on anything other than the
    // template's values, such as attribute order or how numbers are formatted.
    void roundTripIsByteIdentical()
    {
        const TReportTemplate t = sample();
        const QByteArray bytes = ReportXml::Save(t);
        const TReportTemplate back = ReportXml::Load(bytes);
        QVERIFY(back == t);
        QCOMPARE(ReportXml::Save(back), bytes);
    }

    // Each row pairs refused bytes with an expected reason. refusedInput splits the reason at '|'
    // and requires each part to appear in the error message. A row can therefore demand a line and
    // a column word without fixing the column number.
    void refusedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not xml") << QByteArray("this is no template") << "第 1 行";
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4) << "报表模板格式错误";
        QTest::newRow("other document") << QByteArray("<html/>") << "不是报表模板";
        QTest::newRow("newer version") << QByteArray("<report version=\"9\"></report>") << "格式版本 9";
        QTest::newRow("truncated") << QByteArray("<report version=\"1\">\n<band kind=\"MasterData\">") << "第 2 行";
        QTest::newRow("bad number") << QByteArray("<report version=\"1\"><page width=\"wide\"/></report>") << "width";
        // The first number is too large for an integer version, and the second is not a whole
        // number. Both are refused with their own messages, so neither is rounded or cut to a
        // usable version.
        QTest::newRow("huge version") << QByteArray("<report version=\"99999999999999999999\"></report>") << "version 的数值超出范围";
        QTest::newRow("fractional version") << QByteArray("<report version=\"1.5\"></report>") << "version 不是整数";
        QTest::newRow("huge width") << QByteArray("<report version=\"1\"><page width=\"1e300\"/></report>") << "width 的数值超出范围";
        QTest::newRow("not a number") << QByteArray("<report version=\"1\"><page height=\"nan\"/></report>") << "height";
        QTest::newRow("bad colour") << QByteArray("<report version=\"1\"><band kind=\"MasterData\"><object kind=\"Text\" color=\"#tf000000\"/></band></report>") << "color 不是颜色";
        // Colours other than the saved forms: refused where they stand.
        for (const char *c : {"#ff0000000", "#fff", "red", "#ffff00000000", "#ff00000", " #ff0000", "#ff0000 "}) {
            QTest::newRow(qPrintable(QStringLiteral("colour %1").arg(QLatin1String(c))))
                << QByteArray("<report version=\"1\">\n<band kind=\"MasterData\">\n  <object kind=\"Text\" color=\"") + c
                       + QByteArray("\"/></band></report>")
                << "第 3 行, 第 |: 属性 color 不是颜色";
        }
        QTest::newRow("bad fill") << QByteArray("<report version=\"1\"><band kind=\"MasterData\"><object kind=\"Text\" fill=\"#ff0000000\"/></band></report>") << "fill 不是颜色";
        QTest::newRow("unknown band") << QByteArray("<report version=\"1\"><band kind=\"Sidebar\"/></report>") << "Sidebar";
    }
    // Load must throw EReportFormat for each row; returning normally fails the row through QFAIL.
    // Any other exception type is not caught here and ends the test function.
    void refusedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            ReportXml::Load(bytes);
            QFAIL("loaded");
        } catch (const EReportFormat &e) {
            for (const QString &part : reason.split('|'))   // every part of the reason
                QVERIFY2(e.message().contains(part), qPrintable(e.message()));
            // Every refusal must carry a line number of at least 1, including the binary row,
            // whose bytes contain no line breaks.
            QVERIFY(e.line() >= 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
