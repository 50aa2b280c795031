// Entries of the tools menu: stored, changed and deleted on both engines,
// and opened without ever reaching a shell.

#include "TestDb.h"

#include "data/Errors.h"
#include "maintenance/Links.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Each test starts from the database that TestDb::openFresh prepares, and QtTest repeats every
// test once per data row.
class TestLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs every test function once for each global data row that TestDb::addEngines adds.
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    void storeChangeDelete()
    {
        TLink web;
        web.Title = QStringLiteral("公司网站");
        web.lpFile = TLink::kWebLink;
        // The quote and ampersands must survive the round trip unchanged; LoadLink is later
        // compared against this exact text.
        web.lpParameters = QStringLiteral("http://example.com/o'brien?a=1&b=2");
        web.Note = QStringLiteral("说明");
        QVERIFY(web.InsertLink());
        TLink doc;
        doc.Title = QStringLiteral("制度");
        doc.lpFile = QStringLiteral("/tmp/规章.pdf");
        QVERIFY(doc.InsertLink());
        TLinkSet set;
        QCOMPARE(set.RecordCount(), 2);
        // Titles come out in the set's row order, which here matches the insertion order.
        QCOMPARE(set.DataSet()->JoinValues(set.FieldByName("Title"), ","), QStringLiteral("公司网站,制度"));
        // The id is read from the set's current record; the checks that follow expect it to be the
        // web link.
        const int id = set.FieldByName("Id")->AsInteger();
        TLink loaded;
        QVERIFY(loaded.LoadLink(id));
        QCOMPARE(loaded.lpParameters, web.lpParameters);
        QVERIFY(loaded.IsWebLink());
        loaded.Title = QStringLiteral("新标题");
        QVERIFY(loaded.UpdateLink());
        QVERIFY(loaded.DeleteLink());
        // The row is already gone, so a second DeleteLink reports false.
        QVERIFY(!loaded.DeleteLink());   // gone already
        QVERIFY(!TLink().LoadLink(id));
    }

    void openingWithoutAShell()
    {
        QUrl opened;
        QString started;
        QStringList arguments;
        // The static hooks are saved so they can be restored at the end and later tests see the
        // real ones.
        const auto openUrl = TLink::OpenUrl;
        const auto startProgram = TLink::StartProgram;
        // The replacement records the address and reports success instead of opening anything.
        TLink::OpenUrl = [&](const QUrl &url) { opened = url; return true; };
        TLink web;
        web.lpFile = TLink::kWebLink;
        web.lpParameters = QStringLiteral("https://example.com/a b");
        web.RunLink();
        QCOMPARE(opened.scheme(), QStringLiteral("https"));
        web.lpParameters = QStringLiteral("javascript:alert(1)");
        // A javascript: address and a file: address are both refused with EError instead of being
        // passed to OpenUrl.
        QVERIFY_THROWS_EXCEPTION(EError, web.RunLink());
        web.lpParameters = QStringLiteral("file:///bin/sh");
        QVERIFY_THROWS_EXCEPTION(EError, web.RunLink());

        // A program gets its parameters as arguments: "; touch" is no command.
        QTemporaryDir dir;
        const QString marker = dir.filePath("x");
        TLink program;
        program.lpFile = QStringLiteral("/bin/echo");
        program.lpParameters = QStringLiteral("; touch %1 && touch %1 \"two words\"").arg(marker);
        // The wrapper records the program and argument list, then still calls the real starter so
        // /bin/echo actually runs.
        TLink::StartProgram = [&](const QString &p, const QStringList &a) {
            started = p;
            arguments = a;
            return startProgram(p, a);
        };
        program.RunLink();
        QCOMPARE(started, QStringLiteral("/bin/echo"));
        // The text is split on spaces with double quotes grouping "two words", so ";" and "&&"
        // arrive as plain arguments.
        QCOMPARE(arguments, (QStringList{";", "touch", marker, "&&", "touch", marker, "two words"}));
        // The pause gives a shell, had one been started, time to create the marker file.
        QThread::msleep(300);
        QVERIFY(!QFile::exists(marker));

        TLink missing;
        missing.lpFile = dir.filePath("nope.exe");
        // A program file that does not exist raises EError whose text names the path.
        try {
            missing.RunLink();
            QFAIL("ran a missing file");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("文件 %1 不存在").arg(missing.lpFile));
        }
        TLink::OpenUrl = openUrl;
        TLink::StartProgram = startProgram;
    }
};

// The test runs under QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
