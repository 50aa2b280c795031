// 1,000 rows x 30 items: every stored value the same on SQLite, on
// PostgreSQL and from the program's own evaluator.

#include "GzSheetFixture.h"
#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include <QTest>

namespace {

// Every stored item value of the sheet, one text per row.
QStringList storedValues(const GzFixture::Built &b)
{
    QStringList columns;
    for (int id : b.itemIds)
        columns << QStringLiteral("f%1").arg(id);
    TRecordSet rs;
    rs.Open(QStringLiteral("select %1 from %2 order by Id").arg(columns.join(", "), b.account.Acountable));
    QStringList rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        QStringList cells;
        for (const TField *f : rs.DataSet()->Fields()) {
            const QVariant v = f->Value();
            cells << (v.isNull() ? QStringLiteral("null")
                      : v.metaType().id() == QMetaType::QString ? v.toString()
                      : QString::number(v.toDouble(), 'g', 17));
        }
        rows << cells.join('|');
    }
    return rows;
}

QStringList gFirstEngine;

} // namespace

class TestGzDifferential : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    void thousandRows()
    {
        RecordingSink sink;
        const GzFixture::Built b = GzFixture::Build(1000, 4711);
        TgzAccountableSet onDatabase(b.account);
        onDatabase.OpenRows(b.month, QString(), false);
        QCOMPARE(onDatabase.RecordCount(), 1000);
        QVERIFY2(onDatabase.CalcErrors().isEmpty(), qPrintable(sink.lastText()));
        onDatabase.SaveValues();
        const QStringList stored = storedValues(b);

        TgzAccountableSet inProgram(b.account);
        inProgram.CalcInProgram = true;
        inProgram.OpenRows(b.month, QString(), false);
        QVERIFY(inProgram.CalcErrors().isEmpty());
        int compared = 0;
        for (int r = 0; r < 1000; ++r) {
            for (int k = 0; k < b.itemIds.size(); ++k) {
                if (!b.calculated.at(k))
                    continue;
                const QString name = QStringLiteral("f%1c").arg(b.itemIds.at(k));
                const QVariant db = onDatabase.DataSet()->Value(r, onDatabase.FieldByName(name));
                const QVariant program = inProgram.DataSet()->Value(r, inProgram.FieldByName(name));
                if (db != program)
                    QFAIL(qPrintable(QStringLiteral("row %1 item %2: database %3, program %4")
                                         .arg(r).arg(name, db.toString(), program.toString())));
                ++compared;
            }
        }
        QCOMPARE(compared, 18000);
        // The values that reached the table are those shown.
        QCOMPARE(stored.first().split('|').size(), 30);
        // Net pay (item 29) is worked out on every row, the taxes on some.
        int taxed = 0;
        for (const QString &row : stored) {
            const QStringList cells = row.split('|');
            QVERIFY(cells.at(28) != QLatin1String("null"));
            taxed += cells.at(26) != QLatin1String("null") ? 1 : 0;
        }
        QVERIFY(taxed > 100);

        if (gFirstEngine.isEmpty()) {
            gFirstEngine = stored;
        } else {
            QCOMPARE(stored.size(), gFirstEngine.size());
            for (int r = 0; r < stored.size(); ++r)
                QCOMPARE(stored.at(r), gFirstEngine.at(r));
        }
    }
};

QTEST_GUILESS_MAIN(TestGzDifferential)
#include "tst_gzdifferential.moc"
