// The report designer, driven offscreen: a field put on the master band and
// moved with the arrow keys is saved into the template's row and reads back
// at its new place; save errors, save as and open through the file dialogs,
// the property panel, copy, paste and delete, and opening it from the report
// window with stay-on-top windows lowered meanwhile.

#include "../toolkit/UiTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Company.h"
#include "admin/Operator.h"
#include "report/qxRep.h"
#include "report/Reports.h"
#include "data/RecordSet.h"
#include "toolkit/ReportDesignerFrm.h"
#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Builds a client data set with a Name field captioned 姓名 and a Salary field captioned 工资, holding
// three rows 职员1 to 职员3. The tests hand its DataSet to the report, and the designer tree then
// offers the fields as d0.Name and d0.Salary.
struct Staff {
    TQxClientDataSet set;
    Staff()
    {
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TFloatField, "Salary", true, "工资");
        // Rows are appended only after the set has been created from the declared fields.
        set.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            set.DataSet()->Append();
            set.FieldByName("Name")->SetAsString(QStringLiteral("职员%1").arg(i));
            // 3000 + i * 10 gives 3010, 3020 and 3030. The layout dumps look for 3010, the first
            // row, and 3020, the second row.
            set.FieldByName("Salary")->SetAsFloat(3000 + i * 10);
            set.DataSet()->Post();
        }
    }
};

// A page header with the company and a master band on d0 with the name.
TReportTemplate listTemplate()
{
    // Geometry is in millimetres. Later checks depend on these numbers: band 0 is the header with
    // Memo1 at left 0, and band 1 is the master with Memo2 at (0, 1), 40 wide and 6 high. Down
    // moves Memo2 to top 2, Shift+Right widens it to 41, and a 10 mm corner drag makes it 50 by 7.
    TReportTemplate t;
    TReportBand header;
    header.kind = TBandKind::PageHeader;
    header.name = QStringLiteral("PageHeader1");
    header.height = 12;
    TReportObject company;
    company.name = QStringLiteral("Memo1");
    company.text = QStringLiteral("[u_Company]");
    company.geometry = QRectF(0, 2, 120, 8);
    company.font.size = 14;
    company.font.bold = true;
    header.objects << company;
    TReportBand master;
    master.kind = TBandKind::MasterData;
    master.name = QStringLiteral("MasterData1");
    master.dataSet = QStringLiteral("d0");
    master.height = 8;
    TReportObject name;
    name.name = QStringLiteral("Memo2");
    name.text = QStringLiteral("[d0.Name]");
    name.geometry = QRectF(0, 1, 40, 6);
    // The property test unchecks the frame box and expects FrameNone, so the object must start
    // framed.
    name.frame = FrameAll;
    master.objects << name;
    t.bands << header << master;
    return t;
}

// Walks every item of the tree, nested ones included, and compares the expression kept under
// Qt::UserRole in column 0, not the caption shown. It returns the first match, so callers QVERIFY
// the result before using it.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QString &expression)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == expression)
            return *it;
    return nullptr;
}

} // namespace

class TestReportDesigner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. It opens a fresh SQLite database and empties the report table so
    // templates from one test never show in another. It also sets the company name that
    // [u_Company] shows and replaces the logged-in operator.
    void init()
    {
        TestDb::openFreshSqlite();
        gDatabase->Execute(QStringLiteral("delete from report"));
        gCompany = TCompany();
        gCompany.CompanyName = QStringLiteral("博凡科技有限公司");
        gOperator.Clear();
        gOperator.LoginId = QStringLiteral("zhang");
        gOperator.Rights = QStringLiteral(",10002,10003,");
    }

    // Covers the full round trip: a drop, key moves, a save into the template's row, a reload, and
    // a layout of the reloaded template with the data.
    void fieldMovedWithKeysIsSavedAndReadBack()
    {
        Staff staff;
        TProjRep rep;
        // The data set is added before the designer is built, because the field tree is filled
        // from the report's data sets.
        rep.AddDataSets({staff.set.DataSet()});
        const int id = TRep::NewTemplate(QStringLiteral("员工名单"), 1);
        // The new row first receives the XML of listTemplate, so the later Load reads a known
        // template.
        TRep::SaveTemplate(id, ReportXml::Save(listTemplate()));
        QVERIFY(rep.Load(id));
        TReportDesignerFrm frm(rep);
        frm.show();
        // Waits until the window is exposed, so the key clicks and the screenshot reach a shown
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&frm));

        // The tree shows the fields by caption and the variables.
        QTreeWidgetItem *salary = treeItem(frm.FieldTree1, QStringLiteral("[d0.Salary]"));
        QVERIFY(salary);
        QCOMPARE(salary->text(0), QStringLiteral("工资"));
        QVERIFY(treeItem(frm.FieldTree1, QStringLiteral("[u_Company]")));

        // A drop onto the master band at 50 mm, 1 mm.
        QCOMPARE(frm.Template().bands[1].kind, TBandKind::MasterData);
        // Takes a band index, the expression and a position in mm. The new object lands in band 1
        // after Memo2, which is why the selected object is 1.
        frm.DropField(1, salary->data(0, Qt::UserRole).toString(), QPointF(50, 1));
        QCOMPARE(frm.SelectedBand(), 1);
        QCOMPARE(frm.SelectedObject(), 1);
        QCOMPARE(frm.SelectedObjectPtr()->text, QStringLiteral("[d0.Salary]"));
        QCOMPARE(frm.SelectedObjectPtr()->geometry.topLeft(), QPointF(50, 1));

        // Three to the right, one down: 1 mm each.
        frm.View1->setFocus();
        // Each arrow moves the object by 1 mm: three Rights and one Down take (50, 1) to (53, 2).
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(frm.View1, Qt::Key_Right);
        QTest::keyClick(frm.View1, Qt::Key_Down);
        QCOMPARE(frm.SelectedObjectPtr()->geometry.topLeft(), QPointF(53, 2));
        QVERIFY(frm.Modified());
        // The property panel follows the selection.
        QCOMPARE(frm.LeftSpin1->value(), 53.0);
        QCOMPARE(frm.TextEdit1->text(), QStringLiteral("[d0.Salary]"));

        // SaveScreenshot returns the path it wrote, and a non-empty file proves the window
        // painted.
        const QString shot = SaveScreenshot(&frm, QStringLiteral("report-designer"));
        QVERIFY(QFileInfo(shot).size() > 0);

        // Collects every message shown during the save. If any appears, the failure text lists
        // them joined by '|'.
        RecordingSink sink;
        frm.SaveBtn1->click();
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!frm.Modified());
        // Reads the bytes back from the template's row and compares the whole template before
        // checking its details.
        const TReportTemplate stored = ReportXml::Load(TRep::TemplateBytes(id));
        QCOMPARE(stored, frm.Template());
        QCOMPARE(stored.bands[1].objects.size(), 2);
        QCOMPARE(stored.bands[1].objects[1].text, QStringLiteral("[d0.Salary]"));
        QCOMPARE(stored.bands[1].objects[1].geometry.topLeft(), QPointF(53, 2));
        // The unchanged parts stay as they were.
        QCOMPARE(stored.bands[0], listTemplate().bands[0]);
        QCOMPARE(stored.bands[1].objects[0], listTemplate().bands[1].objects[0]);

        // The stored template lays out with the data: the salary of each row.
        TProjRep again;
        again.AddDataSets({staff.set.DataSet()});
        QVERIFY(again.Load(id));
        const QString dump = ReportLayout::Dump(again.Run());
        QVERIFY2(dump.contains(QStringLiteral("3010")), qPrintable(dump));
    }

    // Starts from a template with no bands and builds one through the designer.
    void bandAddedOnD0ThenFieldDroppedOntoIt()
    {
        Staff staff;
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        const int id = TRep::NewTemplate(QStringLiteral("空白"), 1);
        TRep::SaveTemplate(id, ReportXml::Save(TReportTemplate()));
        QVERIFY(rep.Load(id));
        TReportDesignerFrm frm(rep);
        frm.show();
        QVERIFY(frm.Template().bands.isEmpty());
        frm.InsertBand(TBandKind::PageFooter);
        // The master band goes ahead of the footer at index 0 and takes d0, the only data set
        // added.
        frm.InsertBand(TBandKind::MasterData);   // placed before the footer
        QCOMPARE(frm.Template().bands.size(), 2);
        QCOMPARE(frm.Template().bands[0].kind, TBandKind::MasterData);
        QCOMPARE(frm.Template().bands[0].dataSet, QStringLiteral("d0"));
        QCOMPARE(frm.SelectedBand(), 0);
        // One Right moves the dropped field from left 10 to 11, which the save must store.
        frm.DropField(0, QStringLiteral("[d0.Name]"), QPointF(10, 1));
        frm.View1->setFocus();
        QTest::keyClick(frm.View1, Qt::Key_Right);
        RecordingSink sink;
        frm.SaveBtn1->click();
        QVERIFY(sink.messages().isEmpty());
        const TReportTemplate stored = ReportXml::Load(TRep::TemplateBytes(id));
        QCOMPARE(stored, frm.Template());
        QCOMPARE(stored.bands[0].objects[0].geometry.topLeft(), QPointF(11, 1));
        // A group header takes its condition from the band panel.
        frm.InsertBand(TBandKind::GroupHeader);
        QCOMPARE(frm.SelectedBand(), 0);
        QVERIFY(frm.GroupEdit1->isEnabled());
        frm.GroupEdit1->setText(QStringLiteral("d0.Dept"));
        // setText alone does not emit editingFinished, so the signal is raised by hand for the
        // panel to write the condition.
        Q_EMIT frm.GroupEdit1->editingFinished();
        QCOMPARE(frm.Template().bands[0].groupCondition, QStringLiteral("d0.Dept"));
        // Three bands exist here, and deleting the one selected at index 2 leaves two.
        frm.Select(2);
        frm.DeleteBand();
        QCOMPARE(frm.Template().bands.size(), 2);
    }

    // The window is never shown. Emitting the tree's double-click signal directly is enough to add
    // the item.
    void doubleClickAddsToTheMasterBand()
    {
        Staff staff;
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        rep.SetTemplate(listTemplate());
        TReportDesignerFrm frm(rep);
        QTreeWidgetItem *company = treeItem(frm.FieldTree1, QStringLiteral("[u_Company]"));
        QVERIFY(company);
        Q_EMIT frm.FieldTree1->itemDoubleClicked(company, 0);
        QCOMPARE(frm.Template().bands[1].objects.size(), 2);
        // The variable goes to band 1, the master band, as its second object, even though the
        // header comes first.
        QCOMPARE(frm.Template().bands[1].objects[1].text, QStringLiteral("[u_Company]"));
    }

    // Memo2 is moved down from top 1 to 2 first. The report table is dropped after loading, so
    // only the save fails.
    void saveErrorIsShownAndChangesStay()
    {
        TProjRep rep;
        const int id = TRep::NewTemplate(QStringLiteral("名单"), 1);
        TRep::SaveTemplate(id, ReportXml::Save(listTemplate()));
        QVERIFY(rep.Load(id));
        TReportDesignerFrm frm(rep);
        frm.show();
        frm.Select(1, 0);
        QTest::keyClick(frm.View1, Qt::Key_Down);
        const TReportTemplate edited = frm.Template();
        // Dropping the table makes the save fail. The designer must then show one message, stay
        // open and modified, and keep the moved object.
        gDatabase->Execute(QStringLiteral("drop table report"));
        RecordingSink sink;
        frm.SaveBtn1->click();
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY(frm.isVisible());
        QVERIFY(frm.Modified());
        QCOMPARE(frm.Template(), edited);
        QCOMPARE(frm.Template().bands[1].objects[0].geometry.top(), 2.0);
    }

    // The two file dialogs are replaceable function objects in Shell. The test swaps them for
    // lambdas that record their arguments and return a path in a temporary directory.
    void saveAsAndOpenKeepTheId()
    {
        TProjRep rep;
        const int id = TRep::NewTemplate(QStringLiteral("名单"), 1);
        TRep::SaveTemplate(id, ReportXml::Save(listTemplate()));
        QVERIFY(rep.Load(id));
        TReportDesignerFrm frm(rep);
        frm.show();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("名单.fr3"));
        QString filter, suffix, initial, openFilter;
        // The originals are kept so they can be put back before the last checks.
        const auto savedSave = Shell::AskSaveFileName;
        const auto savedOpen = Shell::AskOpenFileName;
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &f, const QString &s, const QString &i) {
            filter = f;
            suffix = s;
            initial = i;
            return path;
        };
        Shell::AskOpenFileName = [&](QWidget *, const QString &, const QString &f, const QString &) {
            openFilter = f;
            return path;
        };
        RecordingSink sink;
        frm.SaveAsBtn1->click();
        // The filter uses '|' between the label and the pattern, the suffix has no dot, and the
        // initial name is the template's name plus .fr3.
        QCOMPARE(filter, QStringLiteral("Fr3文件|*.Fr3|所有文件|*.*"));
        QCOMPARE(suffix, QStringLiteral("fr3"));
        QCOMPARE(initial, QStringLiteral("名单.fr3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file holds the template as it was loaded, since nothing was edited before the
        // save.
        QCOMPARE(ReportXml::Load(file.readAll()), listTemplate());
        file.close();

        // Changed, then the file opened: the file's template, under the same Id.
        frm.Select(1, 0);
        // Memo2 is deleted first, so the open has a change to replace.
        frm.DeleteSelected();
        QCOMPARE(frm.Template().bands[1].objects.size(), 0);
        frm.OpenBtn1->click();
        QCOMPARE(openFilter, QStringLiteral("Fr3文件|*.Fr3|所有文件|*.*"));
        QCOMPARE(frm.Template(), listTemplate());
        // Opening a file replaces the template but keeps the Id, so the following save writes into
        // the same row.
        QCOMPARE(frm.TemplateId(), id);
        frm.Select(0, 0);
        // Select(0, 0) picks Memo1 at left 0. Left cannot go below 0, then Right takes it to 1,
        // which is read back from the row.
        QTest::keyClick(frm.View1, Qt::Key_Left);   // already at the left edge: stays
        QTest::keyClick(frm.View1, Qt::Key_Right);
        frm.SaveBtn1->click();
        QCOMPARE(ReportXml::Load(TRep::TemplateBytes(id)).bands[0].objects[0].geometry.left(), 1.0);

        // A file that is no template: shown, the template stays.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Overwrites the file with cut-off XML, which cannot load as a template.
        file.write("<report><band");
        file.close();
        const TReportTemplate before = frm.Template();
        frm.OpenBtn1->click();
        // The fakes are put back before the last checks, so a failing comparison does not leave
        // them in place for later tests.
        Shell::AskSaveFileName = savedSave;
        Shell::AskOpenFileName = savedOpen;
        // The sink has recorded since the save as, so this single message comes from the broken
        // file. The save as and the first open showed nothing.
        QCOMPARE(sink.messages().size(), 1);
        QCOMPARE(frm.Template(), before);
    }

    // Each panel control writes straight into the selected object, which is Memo2 of band 1.
    void propertiesCopyPasteDelete()
    {
        TProjRep rep;
        rep.SetTemplate(listTemplate());
        TReportDesignerFrm frm(rep);
        frm.show();
        frm.Select(1, 0);
        frm.BoldCheck1->setChecked(true);
        frm.FontSizeSpin1->setValue(12);
        frm.AlignBox1->setCurrentIndex(2);
        frm.WrapCheck1->setChecked(true);
        frm.StretchCheck1->setChecked(true);
        frm.FrameCheck1->setChecked(false);
        frm.FormatEdit1->setText(QStringLiteral("#,##0.00"));
        // As with the group condition, the format is stored only on editingFinished, which setText
        // does not emit.
        Q_EMIT frm.FormatEdit1->editingFinished();
        TReportObject o = frm.Template().bands[1].objects[0];
        QVERIFY(o.font.bold);
        QCOMPARE(o.font.size, 12.0);
        // Alignment index 2 is stored as right horizontally and vertically centred, checked
        // separately through the two masks.
        QCOMPARE(o.alignment & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        QCOMPARE(o.alignment & Qt::AlignVertical_Mask, int(Qt::AlignVCenter));
        QVERIFY(o.wordWrap);
        QVERIFY(o.stretch);
        QCOMPARE(o.frame, int(FrameNone));
        QCOMPARE(o.format, QStringLiteral("#,##0.00"));

        // Shift with an arrow resizes by 1 mm.
        QTest::keyClick(frm.View1, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(frm.Template().bands[1].objects[0].geometry.size(), QSizeF(41, 6));

        // Copy then paste puts a second object with the same text but a new name into the same
        // band and selects it. Delete then removes only that object.
        QTest::keyClick(frm.View1, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(frm.View1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(frm.Template().bands[1].objects.size(), 2);
        const TReportObject pasted = frm.Template().bands[1].objects[1];
        QCOMPARE(pasted.text, o.text);
        QVERIFY(pasted.name != o.name);
        QCOMPARE(frm.SelectedObject(), 1);
        QTest::keyClick(frm.View1, Qt::Key_Delete);
        QCOMPARE(frm.Template().bands[1].objects.size(), 1);

        // The new line is appended at the end of the selected band's objects.
        frm.InsertObject(TReportObjectKind::Line);
        QCOMPARE(frm.Template().bands[1].objects.last().kind, TReportObjectKind::Line);

        // The band and the page.
        frm.Select(1);
        frm.BandHeightSpin1->setValue(10);
        QCOMPARE(frm.Template().bands[1].height, 10.0);
        QCOMPARE(frm.DataSetBox1->currentText(), QStringLiteral("d0"));
        frm.OrientationBox1->setCurrentIndex(1);
        frm.MarginLeftSpin1->setValue(15);
        QVERIFY(frm.Template().page.landscape);
        // Landscape flips only the page flag. The stored width stays 210, while the scene is drawn
        // turned: 297 mm wide plus 40 pixels, in scene units of Scale each.
        QCOMPARE(frm.Template().page.width, 210.0);   // the paper stays; laying out turns it
        QCOMPARE(frm.View1->scene()->sceneRect().width(), (297 + 40 / TReportDesignerFrm::Scale) * TReportDesignerFrm::Scale);
        QCOMPARE(frm.Template().page.marginLeft, 15.0);
        QVERIFY(frm.Modified());
    }

    // Drives the scene with real mouse events: a drag moves, a corner drag resizes, and
    // ObjectDragged decides the band on release.
    void mouseDragMovesAnObject()
    {
        TProjRep rep;
        rep.SetTemplate(listTemplate());
        TReportDesignerFrm frm(rep);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.Select(1, 0);
        const QList<QGraphicsItem *> selected = frm.View1->scene()->selectedItems();
        QCOMPARE(selected.size(), 1);
        QWidget *viewport = frm.View1->viewport();
        const QPoint from = frm.View1->mapFromScene(selected.first()->sceneBoundingRect().center());
        // 10 mm to the right, turned into pixels through Scale and rounded.
        const QPoint to = from + QPoint(qRound(10 * TReportDesignerFrm::Scale), 0);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i) {
            // Move events are built by hand so each one carries the held left button. Five steps
            // of a fifth each reach the target.
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 5, viewport->mapToGlobal(from + (to - from) * i / 5),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        // QTRY_COMPARE lets the event loop run until the release has been written into the
        // template.
        QTRY_COMPARE(frm.Template().bands[1].objects[0].geometry.left(), 10.0);
        QCOMPARE(frm.Template().bands[1].objects[0].geometry.top(), 1.0);

        // The corner handle resizes: 10 mm wider, 1 mm lower.
        {
            const QRectF r = frm.View1->scene()->selectedItems().first()->sceneBoundingRect();
            // The press lands 1 unit inside the bottom-right corner so it hits the resize handle
            // and not the body.
            const QPoint corner = frm.View1->mapFromScene(r.bottomRight() - QPointF(1, 1));
            const QPoint end = corner + QPoint(qRound(10 * TReportDesignerFrm::Scale), qRound(1 * TReportDesignerFrm::Scale));
            QTest::mousePress(viewport, Qt::LeftButton, {}, corner);
            QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
            // Within the pixel the handle was taken at.
            QTRY_VERIFY(qAbs(frm.Template().bands[1].objects[0].geometry.width() - 50) <= 0.5);
            QVERIFY(qAbs(frm.Template().bands[1].objects[0].geometry.height() - 7) <= 0.5);
            QCOMPARE(frm.Template().bands[1].objects[0].geometry.topLeft(), QPointF(10, 1));
        }

        // Let go outside every band: it stays where it was.
        frm.ObjectDragged(1, 0, QPointF(0, 0));
        QCOMPARE(frm.Template().bands[1].objects[0].geometry.topLeft(), QPointF(10, 1));
        // Let go over the page header: it moves to that band.
        const QRectF item = frm.View1->scene()->selectedItems().first()->sceneBoundingRect();
        QPointF header = item.topLeft();
        QPointF inHeader;
        // Steps up from the object's top-left one unit at a time until BandAt reports band 0, or
        // until y reaches 0.
        while (header.y() > 0 && frm.BandAt(header, &inHeader) != 0)
            header.ry() -= 1;
        QCOMPARE(frm.BandAt(header, &inHeader), 0);
        // Releasing over the header moves the object out of band 1 into band 0 as its second
        // object, and the selection follows it.
        frm.ObjectDragged(1, 0, header);
        QCOMPARE(frm.Template().bands[1].objects.size(), 0);
        QCOMPARE(frm.Template().bands[0].objects.size(), 2);
        QCOMPARE(frm.Template().bands[0].objects[1].text, QStringLiteral("[d0.Name]"));
        QCOMPARE(frm.SelectedBand(), 0);
        QCOMPARE(frm.SelectedObject(), 1);
    }

    // The preview must show the designer's unsaved template, with the dropped salary field, while
    // the report itself stays unchanged.
    void previewShowsTheDesignedTemplate()
    {
        Staff staff;
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        rep.SetTemplate(listTemplate());
        TReportDesignerFrm frm(rep);
        frm.DropField(1, QStringLiteral("[d0.Salary]"), QPointF(60, 1));
        QString dump;
        TReportTemplate previewed;
        // The handler captures by reference and is cleared right after the click, so later tests
        // use the normal preview.
        TRep::PreviewHandler = [&](TRep &r) {
            previewed = r.Template();
            dump = ReportLayout::Dump(r.Run());
        };
        frm.PreviewBtn1->click();
        TRep::PreviewHandler = nullptr;
        QCOMPARE(previewed, frm.Template());
        // 3020 is the second row's salary, so the dropped field was laid out for every row and not
        // only the first.
        QVERIFY2(dump.contains(QStringLiteral("3020")), qPrintable(dump));
        // Only a save hands the design over to the report.
        QCOMPARE(rep.Template(), listTemplate());
    }

    // On an 800x600 screen the designer and the preview open inside the
    // screen with every setting reachable (the settings panel scrolls).
    void designerAndPreviewFitASmallScreen()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect avail = screen->availableGeometry();
        // 800x800 by default offscreen; 800x600 in the run with the small screen.
        QVERIFY2(avail.width() <= 800 && avail.height() <= 800, "the offscreen screen is expected to be small");
        Staff staff;
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        rep.SetTemplate(listTemplate());
        TReportDesignerFrm frm(rep);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        // The window must fit both by its minimum size hint and by its frame, including the title
        // bar.
        QVERIFY2(frm.minimumSizeHint().height() <= avail.height(), qPrintable(QString::number(frm.minimumSizeHint().height())));
        QVERIFY2(avail.contains(frm.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frm.x()).arg(frm.y())
                                                                   .arg(frm.frameGeometry().width()).arg(frm.frameGeometry().height())));
        // The last page setting can be scrolled into view.
        auto *scroll = frm.findChild<QScrollArea *>(QStringLiteral("PanelScroll1"));
        QVERIFY(scroll);
        // After scrolling the bottom margin spin into view, its whole rectangle, mapped into the
        // window, must lie inside the window.
        scroll->ensureWidgetVisible(frm.MarginBottomSpin1);
        const QPoint at = frm.MarginBottomSpin1->mapTo(&frm, QPoint(0, 0));
        QVERIFY(frm.rect().contains(QRect(at, frm.MarginBottomSpin1->size())));
        SaveScreenshot(&frm, QStringLiteral("report-designer-800"));

        // The preview is built from the laid-out report and must also fit the small screen.
        TReportPreviewFrm preview(rep.Run(), QStringLiteral("预览"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(avail.contains(preview.frameGeometry()));
    }

    void openedFromTheReportWindow()
    {
        const int id = TRep::NewTemplate(QStringLiteral("名单"), 1);
        TRep::SaveTemplate(id, ReportXml::Save(listTemplate()));
        TProjRep rep;
        TReporterFrm frm(&rep);
        // SetDesignAllowed switches the design button on and off.
        frm.SetDesignAllowed(false);
        QVERIFY(!frm.tbDesign1->isEnabled());
        frm.SetDesignAllowed(true);
        QVERIFY(TRep::DesignerAvailable());
        QVERIFY(frm.tbDesign1->isEnabled());
        // SetGroup takes the same 1 that was passed to NewTemplate above. The designer's title
        // later names 名单.
        frm.SetGroup(1);
        frm.show();

        // A stay-on-top window opens before the designer. The callback checks that its flag is
        // removed while the designer is up, and the lines after the click check it is restored
        // with the window still visible.
        QWidget onTop(nullptr, Qt::WindowStaysOnTopHint);
        onTop.show();
        bool seen = false, lowered = false;
        TReportTemplate shown;
        QString title;
        // The callback runs once the modal designer appears. It records what the designer shows
        // and closes it through CloseBtn1, so the click on tbDesign1 returns.
        WhenModal<TReportDesignerFrm>([&](TReportDesignerFrm *designer) {
            seen = true;
            shown = designer->Template();
            title = designer->windowTitle();
            lowered = !(onTop.windowFlags() & Qt::WindowStaysOnTopHint);
            designer->CloseBtn1->click();
        });
        frm.tbDesign1->click();
        QVERIFY(seen);
        QCOMPARE(shown, listTemplate());
        QCOMPARE(title, QStringLiteral("报表设计 - 名单"));
        QVERIFY(lowered);
        QVERIFY(onTop.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(onTop.isVisible());
    }
};

// QTEST_MAIN, not the GUI-less form, because the tests create and show widgets.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
