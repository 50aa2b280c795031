// Record sets, filter objects, the data-class conventions and the item model
// over the cache, on both engines.

#include "RecordingSink.h"
#include "SampleTools.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "data/RecordSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
// Builds a record with Id left at the type's default. Save picks the key and writes it back into
// the record.
RSampleTool tool(const QString &code, const QString &name, double price)
{
    RSampleTool r;
    r.Code = code;
    r.Name = name;
    r.Price = price;
    return r;
}
} // namespace

class TestRecordSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The global data rows from TestDb::addEngines repeat each function per engine. init opens a
    // fresh database before every function, so keys start at 1 each time.
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    void saveInsertsThenUpdates()
    {
        RSampleTool r = tool("P1", "钢笔", 12.5);
        // Save inserts a record that has no key and stores the new key in r. Saving r again
        // updates the same row, and a second new record gets key 2.
        QVERIFY(TSampleToolSet::Save(r));
        QCOMPARE(r.Id, 1);   // the first key of an empty table
        r.Name = "圆珠笔";
        QVERIFY(TSampleToolSet::Save(r));
        QCOMPARE(r.Id, 1);
        RSampleTool second = tool("P2", "铅笔", 1);
        QVERIFY(TSampleToolSet::Save(second));
        QCOMPARE(second.Id, 2);
        // Search loads both rows with the first row current, so AsData reads the updated name of
        // key 1.
        TSampleToolSet set;
        set.Search();
        QCOMPARE(set.RecordCount(), 2);
        QCOMPARE(set.AsData().Name, QStringLiteral("圆珠笔"));

        // A key that no longer exists: no row affected, the record unchanged.
        RSampleTool gone = r;
        QVERIFY(TSampleToolSet::Remove(1));
        QVERIFY(!TSampleToolSet::Remove(1));
        gone.Name = "changed";
        QVERIFY(!TSampleToolSet::Save(gone));
        QCOMPARE(gone.Id, 1);
    }

    // The six rows saved in searchBuildsConditions get ids 1 to 6. The keyword is matched against
    // code and name without regard to case, so "pen" finds PEN-1 and "pen and ink". The quotes in
    // O'Brien and in the injection row match only as text, and "_" matches any single character,
    // so "p_n" finds the same two rows as "pen".
    void searchBuildsConditions_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expectedIds");
        QTest::newRow("empty") << "" << "1,2,3,4";
        QTest::newRow("apostrophe") << "O'Brien" << "2";
        QTest::newRow("injection") << "%' or '1'='1" << "4";
        QTest::newRow("case") << "pen" << "1,3";
        QTest::newRow("contains and") << " and " << "3";
        // A backslash is a backslash on both engines; % and _ stay wildcards.
        QTest::newRow("backslash path") << "C:\\temp" << "5";
        QTest::newRow("lone backslash") << "\\" << "5,6";
        QTest::newRow("backslash before quote") << "\\'" << "6";
        QTest::newRow("wildcard") << "p_n" << "1,3";
    }
    void searchBuildsConditions()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expectedIds);
        // The empty row lists only the first four ids. With no condition every row comes back, the
        // two backslash rows included.
        if (keyword.isEmpty())
            expectedIds += ",5,6";
        for (RSampleTool r : {tool("PEN-1", "钢笔", 10), tool("B", "O'Brien 的锤子", 20), tool("C", "pen and ink", 30),
                              tool("D", "x%' or '1'='1", 40), tool("E", "C:\\temp\\a.txt", 50),
                              tool("F", "\\'x", 60)}) {
            QVERIFY(TSampleToolSet::Save(r));
        }
        TSampleToolSet set;
        set.Where()->KeywordFld->SetAsString(keyword);
        const QString sql = set.Search();
        QCOMPARE(set.DataSet()->JoinValues(set.FieldByName("Id"), ","), expectedIds);
        // The escape clause is cut out before the check, so its own characters cannot be taken for
        // the keyword. The rest of the statement must not contain the keyword verbatim, except for
        // " and ", which the statement uses as a word of its own.
        const QString bare = QString(sql).remove(TDialect::LikeEscapeClause());
        QVERIFY(!bare.contains(keyword) || keyword.isEmpty() || keyword == QLatin1String(" and "));
        // Without a keyword there is no where clause, only the ordering by key; both forms have
        // two spaces after the alias.
        if (keyword.isEmpty())
            QCOMPARE(sql, QStringLiteral("select * from tools t  order by t.Id"));
        else
            QVERIFY(sql.startsWith(QStringLiteral("select * from tools t  where (t.Code ")));
    }

    void searchTextWithNulIsRefused()
    {
        TSampleToolSet set;
        // A QChar(0) inside the keyword must make Search throw EError with this text instead of
        // running; QFAIL catches a search that went through.
        set.Where()->KeywordFld->SetAsString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        try {
            set.Search();
            QFAIL("searched");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("查询的文字中含有无效的字符(NUL),请重新输入."));
        }
    }

    void searchNumberBoundsAndClear()
    {
        for (RSampleTool r : {tool("A", "a", 9.99), tool("B", "b", 10), tool("C", "c", 20.005)})
            QVERIFY(TSampleToolSet::Save(r));
        TSampleToolSet set;
        // Price 10 at the lower bound is found, while 9.99 below and 20.005 above are not, so only
        // row 2 passes.
        set.Where()->Price1Fld->SetAsFloat(10);
        set.Where()->Price2Fld->SetAsFloat(20);
        set.Search();
        QCOMPARE(set.DataSet()->JoinValues(set.FieldByName("Id"), ","), QStringLiteral("2"));
        // After Clear, Price1Fld is null and Search builds the statement without a where clause,
        // loading all three rows. SumField then adds the Price column, 39.995; QCOMPARE on doubles
        // allows for rounding.
        set.Where()->Clear();
        QVERIFY(set.Where()->Price1Fld->IsNull());
        QCOMPARE(set.Search(), QStringLiteral("select * from tools t  order by t.Id"));
        QCOMPARE(set.RecordCount(), 3);
        QCOMPARE(set.SumField(set.FieldByName("Price")), 9.99 + 10 + 20.005);
    }

    void fetchAtBothEnds()
    {
        for (RSampleTool r : {tool("A", "a", 1), tool("B", "b", 2), tool("C", "c", 3)})
            QVERIFY(TSampleToolSet::Save(r));
        RSampleTool r;
        // FetchThis reads the given key, FetchNext the next higher key and FetchPrior the next
        // lower one. At either end, or for a key such as 99 that does not exist, Fetch returns
        // false.
        QVERIFY(TSampleToolSet::Fetch(2, FetchThis, r));
        QCOMPARE(r.Code, QStringLiteral("B"));
        QVERIFY(TSampleToolSet::Fetch(2, FetchNext, r));
        QCOMPARE(r.Id, 3);
        QVERIFY(!TSampleToolSet::Fetch(3, FetchNext, r));
        QCOMPARE(r.Id, 3);   // untouched
        QVERIFY(TSampleToolSet::Fetch(2, FetchPrior, r));
        QCOMPARE(r.Id, 1);
        QVERIFY(!TSampleToolSet::Fetch(1, FetchPrior, r));
        QVERIFY(!TSampleToolSet::Fetch(99, FetchThis, r));
    }

    void invalidStatementShowsMessageAndStops()
    {
        RecordingSink sink;
        TRecordSet rs;
        const QString sql = "select * from no_such_table";
        // The message frames the statement and the driver's error text between fixed headings and
        // ends with a tab.
        QVERIFY_THROWS_EXCEPTION(EAbort, rs.Open(sql));
        QVERIFY(!rs.Active());
        QCOMPARE(sink.messages().size(), 1);
        const QString text = sink.lastText();
        QVERIFY2(text.startsWith("\r\nSQL语句错误,原文如下:\r\n" + sql + "\r\n\r\n错误提示:\r\n"), qPrintable(text));
        QVERIFY(text.contains("no_such_table"));
        QVERIFY(text.endsWith("\t"));
        // The session is still usable, also inside a transaction on the server.
        gDatabase->BeginTrans();
        // After a failed statement inside the transaction, a following insert must still run and
        // commit, which the count of 1 on reopening proves.
        QVERIFY_THROWS_EXCEPTION(EAbort, rs.Open(sql));
        gDatabase->ExecSQL("insert into tools (Id) values (1)");
        gDatabase->CommitTrans();
        QCOMPARE(rs.Open("select * from tools"), 1);
    }

    // Every cell of a loaded result is the value the driver itself gives
    // for it (type and value), whatever path the load takes.
    void cellsAsTheDriverGivesThem()
    {
        // The same blob value written in each engine's literal syntax: a bytea cast on the server
        // and an x'' literal on SQLite.
        const QString blob = TestDb::isServer() ? QStringLiteral("cast('\\x00ff41' as bytea)") : QStringLiteral("x'00ff41'");
        // Row 1 covers an integer, a real, text with a doubled quote and a character outside the
        // basic plane, NULL, an empty string, 9007199254740993 (2^53 + 1, which a double cannot
        // hold exactly) and a blob. Row 2 changes the signs and puts text into the null column.
        // Row 3 is all NULL apart from the key.
        const QString sql = QStringLiteral(
            "select 1 as K, 7 as I, 2.5 as R, '汉字 😀 a''b' as T, null as N, '' as E, 9007199254740993 as Big, %1 as B "
            "union all select 2, -3, -0.125, 'x', 'not null', 'e', -1, %1 "
            "union all select 3, null, null, null, null, null, null, null order by K").arg(blob);
        // There are three statements: the typed union, a whole table, and the union with limit 0,
        // whose empty result must give RecordCount 0.
        for (const QString &statement : QStringList{sql, QStringLiteral("select * from operator"), sql + QStringLiteral(" limit 0")}) {
            TRecordSet rs;
            rs.Open(statement);
            // RunQuery gives the driver's own values to compare against; each cell must match in
            // type, in being null and in value.
            QSqlQuery q = gDatabase->RunQuery(statement, {});
            int row = 0;
            while (q.next()) {
                for (int c = 0; c < q.record().count(); ++c) {
                    const QVariant want = q.value(c);
                    const QVariant got = rs.DataSet()->RawValue(row, rs.DataSet()->Fields().at(c));
                    QVERIFY2(got.metaType() == want.metaType() && got.isNull() == want.isNull() && got == want,
                             qPrintable(QStringLiteral("%1 row %2 column %3: %4 %5 / %6 %7").arg(statement.left(20)).arg(row).arg(c)
                                            .arg(got.typeName(), got.toString(), want.typeName(), want.toString())));
                }
                ++row;
            }
            QCOMPARE(rs.RecordCount(), row);
        }
        TRecordSet rs;
        rs.Open(sql);
        QCOMPARE(rs.RecordCount(), 3);
        QVERIFY(!rs.FieldByName("T")->IsNumeric());   // judged by the first value on SQLite
        QCOMPARE(rs.FieldByName("R")->Kind(), TFieldKind::Float);
        // The doubled quote in the literal loads as a single quote, and the character outside the
        // basic plane survives.
        QCOMPARE(rs.DataSet()->Value(0, rs.FieldByName("T")).toString(), QStringLiteral("汉字 😀 a'b"));
    }

    void persistentFieldsBindByName()
    {
        TRecordSet rs;
        // A declared field binds to the returned column whose name differs only in case, LOGINID
        // here, and keeps its display label; FieldByName also ignores case.
        rs.AddField(TWideStringField, "LoginId", 50, true, "登陆名");
        rs.Open("select LOGINID, Name from operator");
        QCOMPARE(rs.DataSet()->Fields().size(), 2);
        QCOMPARE(rs.DataSet()->Fields().first()->DisplayLabel(), QStringLiteral("登陆名"));
        QVERIFY(!rs.FieldByName("name")->Visible());   // undeclared columns are hidden
        QCOMPARE(rs.FieldByName("loginid")->AsString(), QStringLiteral("sa"));
        // A declared field the statement does not return is an error.
        TRecordSet bad;
        bad.AddField(TWideStringField, "Missing", 10, true, "x");
        QVERIFY_THROWS_EXCEPTION(EError, bad.Open("select LoginId from operator"));
    }

    void modelFollowsCacheMirroring()
    {
        for (RSampleTool r : {tool("A", "a", 1), tool("B", "b", 2), tool("C", "c", 3)})
            QVERIFY(TSampleToolSet::Save(r));
        TSampleToolSet set;
        set.Search();
        // The model is built on the data set after Search. The tester checks every model signal
        // for consistency during the edits below.
        TRecordSetModel model(set.DataSet());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The statement count taken here must not change: each edit below reaches the model
        // without a query to the database.
        const qint64 statements = gDatabase->StatementCount();
        TDataSet *ds = set.DataSet();
        ds->SetRecNo(1);

        // Insert mirrored: appended, shown, no reload, the current row stays.
        ds->Append();
        ds->FieldByName("Id")->SetAsInteger(4);
        ds->FieldByName("Name")->SetAsString("d");
        ds->Post();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(3, model.columnOf("Name"))).toString(), QStringLiteral("d"));

        // Update mirrored.
        QVERIFY(ds->Locate("Id", 2));
        ds->Edit();
        ds->FieldByName("Name")->SetAsString("bb");
        ds->Post();
        QCOMPARE(model.data(model.index(1, model.columnOf("Name"))).toString(), QStringLiteral("bb"));
        // Locate leaves the edited row current: Id 2 sits at row 1, counting from 0.
        QCOMPARE(ds->RecNo(), 1);

        // Delete mirrored.
        QVERIFY(ds->Locate("Id", 1));
        ds->Delete();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0, model.columnOf("Id"))).toInt(), 2);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(gDatabase->StatementCount(), statements);
    }
};

// The cache itself, without a database.
class TestDataSetCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The field's size is not always the declared one: 10 gives 20, 50 stays 50 and 200 gives 140,
    // while FieldDefSize keeps reporting the declared number.
    void fieldDefSizes_data()
    {
        QTest::addColumn<int>("defSize");
        QTest::addColumn<int>("fieldSize");
        QTest::newRow("10") << 10 << 20;
        QTest::newRow("50") << 50 << 50;
        QTest::newRow("200") << 200 << 140;
    }
    void fieldDefSizes()
    {
        QFETCH(int, defSize);
        QFETCH(int, fieldSize);
        TQxClientDataSet ds;
        TField *f = ds.AddFieldDef(TWideStringField, "Name", defSize, true, "名称");
        QCOMPARE(f->Size(), fieldSize);
        QCOMPARE(ds.FieldDefSize("Name"), defSize);
    }

    void sortFilterBookmarks()
    {
        TQxClientDataSet c;
        TField *id = c.AddField(TIntegerField, "Id", true, "编号");
        TField *name = c.AddField(TWideStringField, "Name", true, "名称");
        TField *when = c.AddField(TDateTimeField, "When", true, "日期");
        c.CreateDataSet();
        TDataSet *ds = c.DataSet();
        // The rows go in out of key order. The row with key 4 gets a null QString, so its name is
        // never set and stays null.
        const QList<QPair<int, QString>> rows = {{3, "c"}, {1, "a"}, {2, "b"}, {4, {}}};
        for (const auto &[i, n] : rows) {
            ds->Append();
            id->SetAsInteger(i);
            if (!n.isNull())
                name->SetAsString(n);
            when->SetAsDateTime(QDateTime(QDate(2013, 3, i), QTime(0, 0)));
            ds->Post();
        }
        QVERIFY(ds->Locate("Id", 2));
        const TBookmark b = ds->GetBookmark();
        // The second member of each sort key is the descending flag: false sorts names upward with
        // the null name first, and true sorts keys downward. The bookmark taken at key 2 survives
        // both sorts.
        ds->Sort({{"Name", false}});
        QCOMPARE(ds->JoinValues(id, ","), QStringLiteral("4,1,2,3"));   // NULL first
        QCOMPARE(id->AsInteger(), 2);                                   // current row kept
        ds->Sort({{"Id", true}});
        QCOMPARE(ds->JoinValues(id, ","), QStringLiteral("4,3,2,1"));
        // The filter sees positions in the sorted order 4,3,2,1. Odd rows 1 and 3 hold keys 3 and
        // 1, so the bookmarked key 2 is hidden until ClearFilter.
        ds->SetFilter([](const TDataSet &, int row) { return row % 2 == 1; });
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(ds->JoinValues(id, ","), QStringLiteral("3,1"));
        QVERIFY(!ds->GotoBookmark(b));   // hidden by the filter
        ds->ClearFilter();
        QVERIFY(ds->GotoBookmark(b));
        QCOMPARE(id->AsInteger(), 2);
        QCOMPARE(when->DisplayText(), QStringLiteral("2013-03-02"));
        // After sorting, row 0 holds key 4, whose date is the 4th; only the date part of the
        // joined text is checked.
        QCOMPARE(ds->JoinValues(when, "|").left(10), QStringLiteral("2013-03-04"));
    }

    void filterTextAndSortString_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ids");
        // The rows are (1, AbX, x1, 1), (2, O'Brien, y, 2), (3, z, px, 3) and (4, w, null, 4).
        // like ignores case, so '%X%' finds the X of AbX and the x of px. Row 4 passes not (Code =
        // 'px') even though its Code is null.
        QTest::newRow("like or like") << "Name like '%X%' or Code like '%X%'" << "1,3";
        QTest::newRow("case and underscore") << "Name like 'a_x%'" << "1";
        QTest::newRow("comparison and not") << "Qty >= 2 and not (Code = 'px')" << "2,4";
        QTest::newRow("is null") << "Code is null" << "4";
        QTest::newRow("quote in literal") << "Name = 'O''Brien'" << "2";
        // Numbers beyond int and beyond 64 bits still compare as numbers.
        QTest::newRow("id below huge") << "Id < 99999999999999999999" << "1,2,3,4";
        QTest::newRow("id above huge negative") << "Id > -99999999999999999999" << "1,2,3,4";
        // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1 and match row 1, so the empty
        // result shows that the full value is compared.
        QTest::newRow("id equal beyond int") << "Id = 4294967297" << "";
    }
    void filterTextAndSortString()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ids);
        TQxClientDataSet c;
        TField *id = c.AddField(TIntegerField, "Id", true, "");
        TField *name = c.AddField(TWideStringField, "Name", true, "");
        TField *code = c.AddField(TWideStringField, "Code", true, "");
        TField *qty = c.AddField(TFloatField, "Qty", true, "");
        c.CreateDataSet();
        const QList<std::tuple<int, QString, QString, double>> rows = {
            {1, "AbX", "x1", 1}, {2, "O'Brien", "y", 2}, {3, "z", "px", 3}, {4, "w", {}, 4}};
        for (const auto &[i, n, k, q] : rows) {
            c.DataSet()->Append();
            id->SetAsInteger(i);
            name->SetAsString(n);
            if (!k.isNull())
                code->SetAsString(k);
            qty->SetAsFloat(q);
            c.DataSet()->Post();
        }
        TDataSet *ds = c.DataSet();
        // Setting the filter text does not filter until SetFiltered(true). The sort string then
        // reverses the filtered order, and an empty filter text brings back all four rows.
        ds->SetFilterText(filter);
        QCOMPARE(ds->RecordCount(), 4);   // not yet switched on
        ds->SetFiltered(true);
        QCOMPARE(ds->JoinValues(id, ","), ids);
        ds->SetSortString("Id DESC");
        QCOMPARE(ds->SortString(), QStringLiteral("Id DESC"));
        QStringList reversed = ids.split(',');
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(ds->JoinValues(id, ","), reversed.join(','));
        ds->SetFilterText(QString());
        QCOMPARE(ds->RecordCount(), 4);
        // An unknown field, a like with no pattern and an unknown sort direction are each refused
        // with EError when they are set.
        QVERIFY_THROWS_EXCEPTION(EError, ds->SetFilterText("Nope like 'x'"));
        QVERIFY_THROWS_EXCEPTION(EError, ds->SetFilterText("Name like"));
        QVERIFY_THROWS_EXCEPTION(EError, ds->SetSortString("Name SIDEWAYS"));
    }

    void filterNesting_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ids");   // empty: refused for its depth
        // Parentheses and not count toward a depth limit of 64 levels. Long flat chains of or and
        // and are accepted, so the limit is on depth, not on length.
        QTest::newRow("64 parentheses") << QString(64, '(') + "Id = 2" + QString(64, ')') << "2";
        QTest::newRow("65 parentheses") << QString(65, '(') + "Id = 2" + QString(65, ')') << "";
        QTest::newRow("200,000 parentheses") << QString(200000, '(') + "Id = 2" << "";
        QTest::newRow("64 not") << QString("not ").repeated(64) + "Id = 2" << "2";
        QTest::newRow("100,000 not") << QString("not ").repeated(100000) + "Id = 2" << "";
        QTest::newRow("100,000 or, flat") << QString("Id = 9 or ").repeated(100000) + "Id = 3" << "3";
        QTest::newRow("100,000 and, flat") << QString("Id > 1 and ").repeated(100000) + "Id < 3" << "2";
    }
    void filterNesting()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ids);
        TQxClientDataSet c;
        TField *id = c.AddField(TIntegerField, "Id", true, "");
        c.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            c.DataSet()->Append();
            id->SetAsInteger(i);
            c.DataSet()->Post();
        }
        TDataSet *ds = c.DataSet();
        if (ids.isEmpty()) {
            try {
                ds->SetFilterText(filter);
                QFAIL("accepted");
            } catch (const EError &e) {
                // The refusal must name the depth in its text and stay under 400 characters, even
                // though the filter runs to 200,000.
                QVERIFY2(e.text().contains(QStringLiteral(": 嵌套超过 64 层\r\n")), qPrintable(e.text().left(300)));
                QVERIFY(e.text().size() < 400);   // the expression is shown by its start only
            }
            return;
        }
        ds->SetFilterText(filter);
        ds->SetFiltered(true);
        QCOMPARE(ds->JoinValues(id, ","), ids);
    }

    void joinValuesAndFilterObject()
    {
        TQxClientDataSet c;
        TField *name = c.AddField(TWideStringField, "Name", true, "");
        c.CreateDataSet();
        // An empty set joins to an empty string, and a single value comes back with no separator.
        QCOMPARE(c.DataSet()->JoinValues(name, ","), QString());
        c.DataSet()->Append();
        name->SetAsString("only");
        c.DataSet()->Post();
        QCOMPARE(c.DataSet()->JoinValues(name, ","), QStringLiteral("only"));

        TSampleToolWhere where;
        // The filter object's data set starts in Insert state, and Clear returns it there with the
        // keyword null; Commit keeps the value that was set.
        QCOMPARE(where.DataSet()->State(), TDataSetState::Insert);
        where.KeywordFld->SetAsString("x");
        where.Commit();
        QCOMPARE(where.KeywordFld->AsString(), QStringLiteral("x"));
        where.Clear();
        QVERIFY(where.KeywordFld->IsNull());
        QCOMPARE(where.DataSet()->State(), TDataSetState::Insert);
    }

    // A cell editor committing the value that stands (the cursor passed
    // through it) writes nothing; a changed value is written.
    void unchangedCellWritesNothing()
    {
        TQxClientDataSet c;
        c.AddField(TFloatField, "Amount", true, "");
        c.AddField(TWideStringField, "Note", true, "");
        c.CreateDataSet();
        TDataSet *ds = c.DataSet();
        ds->Append();
        ds->FieldByName("Amount")->SetValue(2308.45);
        ds->FieldByName("Note")->SetAsString("a");
        ds->Post();
        // Row 1 is appended and posted with both cells null.
        ds->Append();
        ds->Post();
        TRecordSetModel model(ds);
        model.setEditable(true);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const int amount = model.columnOf("Amount"), note = model.columnOf("Note");
        // "2308.450" parses to the stored 2308.45, and the empty string matches a null cell, so
        // none of these five writes emits dataChanged.
        QVERIFY(model.setData(model.index(0, amount), QStringLiteral("2308.45")));
        QVERIFY(model.setData(model.index(0, amount), QStringLiteral("2308.450")));
        QVERIFY(model.setData(model.index(0, note), QStringLiteral("a")));
        QVERIFY(model.setData(model.index(1, amount), QString()));
        QVERIFY(model.setData(model.index(1, note), QString()));
        QCOMPARE(changed.count(), 0);
        // Two real changes give exactly two dataChanged signals, and the data set holds the new
        // values.
        QVERIFY(model.setData(model.index(0, amount), QStringLiteral("2308.46")));
        QVERIFY(model.setData(model.index(1, note), QStringLiteral("b")));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(ds->Value(0, ds->FieldByName("Amount")).toDouble(), 2308.46);
        QCOMPARE(ds->Value(1, ds->FieldByName("Note")).toString(), QStringLiteral("b"));
    }

    // Bulk writes into a row: typed as an edit would store them, the row's
    // calculated field worked out, one change signalled on the right row
    // (the current row stays), refused while a row is edited.
    void writeRowWithoutEdit()
    {
        TQxClientDataSet c;
        TField *qty = c.AddField(TIntegerField, "Qty", true, "");
        TField *price = c.AddField(TFloatField, "Price", true, "");
        TField *note = c.AddField(TWideStringField, "Note", true, "");
        TField *fund = c.AddField(TFloatField, "Fund", true, "");
        fund->SetCalculated(true);
        c.DataSet()->OnCalcFields = [&](TDataSet &) { fund->SetAsFloat(qty->AsInteger() * price->AsFloat()); };
        c.CreateDataSet();
        TDataSet *ds = c.DataSet();
        for (int i = 0; i < 3; ++i) {
            ds->Append();
            qty->SetAsInteger(1);
            price->SetAsFloat(1);
            note->SetAsString("n");
            ds->Post();
        }
        ds->SetRecNo(0);
        TRecordSetModel model(ds);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // WriteRow converts the text "4" to the field's integer type, recomputes Fund as 4 × 2.5 =
        // 10 and writes NULL into Note, while row 1 keeps Fund 1.
        ds->WriteRow(2, {{qty, QStringLiteral("4")}, {price, 2.5}, {note, QVariant()}});
        QCOMPARE(ds->RawValue(2, qty).metaType().id(), QMetaType::Int);   // typed as the field
        QCOMPARE(ds->Value(2, fund).toDouble(), 10.0);
        QVERIFY(ds->RawValue(2, note).isNull());
        QCOMPARE(ds->Value(1, fund).toDouble(), 1.0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(ds->RecNo(), 0);
        // WriteRow is refused while a row is being edited, for row 3 past the last row (rows run
        // from 0 to 2), and for a field of another data set. After these refusals, row 1's Qty is
        // still 1.
        ds->Edit();
        QVERIFY_THROWS_EXCEPTION(EError, ds->WriteRow(1, {{qty, 9}}));
        ds->Cancel();
        QVERIFY_THROWS_EXCEPTION(EError, ds->WriteRow(3, {{qty, 9}}));
        TQxClientDataSet other;
        TField *foreign = other.AddField(TIntegerField, "Qty", true, "");
        other.CreateDataSet();
        QVERIFY_THROWS_EXCEPTION(EError, ds->WriteRow(1, {{foreign, 9}}));
        QCOMPARE(ds->Value(1, qty).toInt(), 1);
    }

    // Rows spread over many storage blocks (the last ones mapped on their
    // own): appended, edited, deleted and sorted, every value stays with
    // its row.
    void manyRowsAcrossBlocks()
    {
        TQxClientDataSet c;
        TField *id = c.AddField(TIntegerField, "Id", true, "");
        TField *name = c.AddField(TWideStringField, "Name", true, "");
        TField *amount = c.AddField(TFloatField, "Amount", true, "");
        c.CreateDataSet();
        TDataSet *ds = c.DataSet();
        const int rows = 90000;   // 270,000 cells
        ds->DisableControls();
        for (int i = 0; i < rows; ++i) {
            ds->Append();
            id->SetAsInteger(i);
            name->SetAsString(QStringLiteral("名%1").arg(i));
            amount->SetAsFloat(i * 0.5);
            ds->Post();
        }
        // Every 1000th row, starting at row 0, gets a new name; these are the keys with i % 1000
        // == 0 checked below.
        for (int r = 0; r < rows; r += 1000) {
            ds->SetRecNo(r);
            ds->Edit();
            name->SetAsString(QStringLiteral("改%1").arg(r));
            ds->Post();
        }
        // Deleting from the last row down leaves the lower positions unchanged while the loop
        // runs. Starting at 89999, which is 2 mod 3, and stepping by 3, the loop removes exactly
        // the keys with i % 3 == 2: 30,000 of them, leaving 60,000.
        for (int r = ds->RecordCount() - 1; r >= 0; r -= 3) {
            ds->SetRecNo(r);
            ds->Delete();
        }
        ds->EnableControls();
        QCOMPARE(ds->RecordCount(), rows - rows / 3);
        ds->Sort({{QStringLiteral("Id"), true}});
        // After the descending sort, each key must be below the one before it; the first
        // comparison is against 90000, above the highest key 89999.
        int previous = rows;
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const int i = ds->Value(r, id).toInt();
            QVERIFY(i < previous);
            QVERIFY2(i % 3 != 2, "a deleted row came back");
            previous = i;
            const QString want = i % 1000 == 0 ? QStringLiteral("改%1").arg(i) : QStringLiteral("名%1").arg(i);
            if (ds->Value(r, name).toString() != want || ds->Value(r, amount).toDouble() != i * 0.5)
                QFAIL(qPrintable(QStringLiteral("row %1 holds %2").arg(i).arg(ds->Value(r, name).toString())));
        }
        // The bound counts three QVariant cells for each of the original 90,000 rows.
        QVERIFY(ds->CacheBytes() >= qint64(rows) * 3 * qint64(sizeof(QVariant)));
        // After Close, CreateDataSet on the same object gives an empty set through the same data
        // set pointer.
        ds->Close();
        c.CreateDataSet();
        QCOMPARE(ds->RecordCount(), 0);
    }

    void disabledControlsResetOnce()
    {
        TQxClientDataSet c;
        TField *id = c.AddField(TIntegerField, "Id", true, "");
        c.CreateDataSet();
        TRecordSetModel model(c.DataSet());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        // While controls are disabled, the model keeps reporting 0 rows. EnableControls then sends
        // a single modelReset and no rowsInserted.
        c.DataSet()->DisableControls();
        for (int i = 0; i < 100; ++i) {
            c.DataSet()->Append();
            id->SetAsInteger(i);
            c.DataSet()->Post();
        }
        QCOMPARE(model.rowCount(), 0);
        c.DataSet()->EnableControls();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(model.rowCount(), 100);
    }
};

int main(int argc, char *argv[])
{
    // QCoreApplication exists before qExec. Each class object is gone before the next one runs,
    // and the ORed statuses make any failure nonzero.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestRecordSet t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestDataSetCache t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_recordset.moc"
