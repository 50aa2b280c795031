// The export and import windows, driven as the operator drives them.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Errors.h"
#include "data/Importer.h"
#include "data/qxLib.h"
#include "data/RecordSet.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ExportWindow.h"
#include "toolkit/ImportWindow.h"
#include "toolkit/Shell.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct People {
    TQxClientDataSet set;
    People()
    {
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TWideStringField, "Tel", true, "电话");
        set.AddField(TFloatField, "Salary", true, "工资");
        set.CreateDataSet();
        for (const auto &[n, t, s] : QList<std::tuple<QString, QString, double>>{{"张三", "13800138000", 3000.5},
                                                                                  {"李四", "", 4200}}) {
            set.DataSet()->Append();
            set.FieldByName("Name")->SetAsString(n);
            // Tel is only assigned when the tuple's text is non-empty, so the second record's Tel
            // is never set.
            if (!t.isEmpty())
                set.FieldByName("Tel")->SetAsString(t);
            set.FieldByName("Salary")->SetAsFloat(s);
            set.DataSet()->Post();
        }
    }
};

// The result of open is not checked. An unopened QFile reads as empty, so a missing export file
// shows up as a failed comparison rather than a crash.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// An importer of names and salaries; saving fails for a name "坏" (all or nothing).
class TestImporter : public IImporter {
public:
    // The preview set has a Note field that no CSV column matches, so the mapping step can be
    // checked for a field it must leave unmapped.
    TestImporter()
    {
        name = preview.AddField(TWideStringField, "Name", true, "姓名");
        salary = preview.AddField(TFloatField, "Salary", true, "工资");
        note = preview.AddField(TWideStringField, "Note", true, "备注");
        preview.CreateDataSet();
    }
    QList<TField *> GetFields() override { return {name, salary, note}; }
    void SetFieldValue(TField *field, const QVariant &value) override { field->SetValue(value); }
    // Checks every preview row before storing anything. At the first name "坏" it shows a message
    // with the 1-based row number and returns false, leaving saved untouched. For example, rows
    // 张三, 坏, 李四 fail at index 1, so the message reads "第 2 行".
    bool SaveImported() override
    {
        TDataSet *ds = preview.DataSet();
        for (int r = 0; r < ds->RecordCount(); ++r) {
            if (ds->Value(r, name).toString() == QStringLiteral("坏")) {
                ShowInfo(QStringLiteral("第 %1 行: 姓名不合格").arg(r + 1));
                return false;
            }
        }
        // saved receives the names of all rows joined with commas, so the test can see exactly
        // which rows reached the save.
        saved = ds->JoinValues(name, ",");
        return true;
    }
    TDataSet *PreviewDataSet() override { return preview.DataSet(); }

    TQxClientDataSet preview;
    TField *name;
    TField *salary;
    TField *note;
    QString saved;
};

} // namespace

class TestExportImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test: a fresh SQLite database and an operator reset to "sa", so rights and
    // stored state do not leak between tests.
    void init()
    {
        TestDb::openFreshSqlite();
        gOperator.Clear();
        gOperator.LoginId = "sa";
    }

    void exportChosenColumnsToCsv()
    {
        People people;
        QTemporaryDir dir;
        TDataExporterFrm dlg(people.set.DataSet());
        dlg.show();
        // Name and salary, salary first.
        dlg.Available()->setCurrentRow(0);
        dlg.AddSelected();
        dlg.Available()->setCurrentRow(1);
        dlg.AddSelected();
        dlg.Chosen()->setCurrentRow(1);
        dlg.MoveChosen(-1);
        QCOMPARE(dlg.SelectedFields(), QStringLiteral("工资\n姓名"));
        // The first Next leaves the field page. The same button then reads "确定(&N)" and finishes
        // the export on the following clicks.
        QTest::mouseClick(dlg.NextButton(), Qt::LeftButton);
        QCOMPARE(dlg.NextButton()->text(), QStringLiteral("确定(&N)"));
        RecordingSink sink;
        // The sink records each message. The next two clicks are each refused, first for the
        // missing format and then for the missing file, and the dialog stays open.
        QTest::mouseClick(dlg.NextButton(), Qt::LeftButton);   // no format yet
        dlg.SetFormat(TDataExporterFrm::FormatCsv);
        QTest::mouseClick(dlg.NextButton(), Qt::LeftButton);   // no file yet
        dlg.FileEdit()->setText(dir.filePath("people.txt"));
        // Choosing the format again rewrites the file name's extension, so people.txt becomes
        // people.csv.
        dlg.SetFormat(TDataExporterFrm::FormatCsv);             // the extension follows the format
        QCOMPARE(dlg.FileEdit()->text(), dir.filePath("people.csv"));
        SaveScreenshot(&dlg, "export-window");
        // Cancel answers the "open now?" question after the export. The file is still written and
        // the dialog still ends accepted.
        sink.answer(MsgResult::Cancel);
        QTest::mouseClick(dlg.NextButton(), Qt::LeftButton);
        QCOMPARE(sink.texts(), (QStringList{"\r\n必须指定要导出的格式.\t", "\r\n必须指定要导出的文件位置.\t",
                                            "\r\n数据导出成功,共 2条记录,是否现在就打开?    "}));
        // The CSV starts with a UTF-8 byte order mark and ends lines with CR LF. The header uses
        // field titles in the chosen order.
        QCOMPARE(readFile(dir.filePath("people.csv")),
                 "\xEF\xBB\xBF" + QStringLiteral("工资,姓名\r\n3000.5,张三\r\n4200,李四\r\n").toUtf8());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // taken.html is created as a directory, so the export fails even after the overwrite question
    // is answered Yes. Exactly two messages follow, the question and the write error, and no
    // success message or accepted result.
    void failedExportNeverReportsSuccess()
    {
        People people;
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("taken.html");
        TDataExporterFrm dlg(people.set.DataSet());
        dlg.SetSelectedFields("姓名");
        dlg.Next();
        dlg.SetFormat(TDataExporterFrm::FormatHtml);
        dlg.FileEdit()->setText(dir.filePath("taken.html"));
        RecordingSink sink;
        sink.answer(MsgResult::Yes);   // overwrite
        QTest::mouseClick(dlg.NextButton(), Qt::LeftButton);
        QCOMPARE(sink.messages().size(), 2);
        QCOMPARE(sink.messages().at(0).text, QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"));
        QVERIFY2(sink.messages().at(1).text.contains(QStringLiteral("无法写入文件")), qPrintable(sink.lastText()));
        QVERIFY(!sink.lastText().contains(QStringLiteral("成功")));
        QVERIFY(dlg.result() != QDialog::Accepted);
    }

    // The CSV holds a header, then 张三, a row of only spaces and commas, 坏 and 李四. The blank row
    // must be skipped, and 部门 has no matching field.
    void importSkipsBlankRowsAndSavesAllOrNothing()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("staff.csv");
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("姓名,工资,部门\r\n张三,3000,生产部\r\n , ,\r\n坏,1,x\r\n李四,4200,财务部\r\n").toUtf8());
        }
        TestImporter importer;
        TDataImportFrm dlg(&importer);
        dlg.show();
        RecordingSink sink;
        // A file that does not exist is reported with its full path, and the window stays on the
        // workbook panel.
        dlg.FileEdit()->setText(dir.filePath("missing.xls"));
        dlg.WorkbookNext();
        QCOMPARE(sink.lastText(), "\r\n源文件" + dir.filePath("missing.xls") + "不存在,请检查.");
        QCOMPARE(dlg.CurrentPanel(), int(TDataImportFrm::PanelWorkbook));
        dlg.FileEdit()->setText(csv);
        dlg.WorkbookNext();
        QCOMPARE(dlg.CurrentPanel(), int(TDataImportFrm::PanelSheet));
        // A CSV offers one sheet, named after the file's base name, so staff.csv shows "staff".
        QCOMPARE(dlg.SheetBox()->currentText(), QStringLiteral("staff"));
        dlg.SheetNext();
        QCOMPARE(dlg.MappedColumn("姓名"), QStringLiteral("姓名"));   // preset by equal names
        QCOMPARE(dlg.MappedColumn("备注"), QString());               // no such column: unmapped
        SaveScreenshot(&dlg, "import-mapping");
        dlg.MappingNext();
        QCOMPARE(dlg.CurrentPanel(), int(TDataImportFrm::PanelPreview));
        QCOMPARE(importer.preview.DataSet()->JoinValues(importer.name, ","), QStringLiteral("张三,坏,李四"));
        QVERIFY(importer.preview.DataSet()->Value(0, importer.note).isNull());
        SaveScreenshot(&dlg, "import-preview");
        sink.clear();
        QVERIFY(!dlg.SaveClick());
        QCOMPARE(sink.texts(), QStringList{"\r\n第 2 行: 姓名不合格\t"});
        QVERIFY(importer.saved.isEmpty());
        // Delete the failing row and save.
        dlg.PreviewGrid()->View()->selectRow(1);
        sink.answer(MsgResult::Ok);
        dlg.DeleteSelectedRows();
        QVERIFY(dlg.SaveClick());
        QCOMPARE(importer.saved, QStringLiteral("张三,李四"));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n恭喜,数据导入成功.\t\t"));
    }

    // A file named .xls that holds 4096 bytes of one repeated value is not a workbook.
    // WorkbookNext throws EError, and the panel does not advance.
    void importRefusesWhatIsNoWorkbook()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.xls");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x07'));
        f.close();
        TestImporter importer;
        TDataImportFrm dlg(&importer);
        dlg.FileEdit()->setText(bad);
        QVERIFY_THROWS_EXCEPTION(EError, dlg.WorkbookNext());
        QCOMPARE(dlg.CurrentPanel(), int(TDataImportFrm::PanelWorkbook));
    }
};

QTEST_MAIN(TestExportImport)
#include "tst_exportimport.moc"
