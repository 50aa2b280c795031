// Window placement, the borderless hit test, the real message boxes and the
// command guard.

#include "RecordingSink.h"
#include "UiTestTools.h"

#include "data/Errors.h"
#include "data/qxLib.h"
#include "toolkit/BaseWindows.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/WindowGeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTest>

using WindowGeometry::HitArea;

class TestWindowBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the placement rule by example: the window is centred on the cursor, e.g. (500 -
    // 400/2, 400 - 300/2) = (300, 250), then clamped. A result below 20 becomes 20 on either axis,
    // x stops at 604 = 1024 - 400 - 20, and y stops at 418 = 768 - 300 - 50.
    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        // A 400 x 300 window on a 1024 x 768 screen.
        QTest::newRow("centred on the cursor") << QPoint(500, 400) << QPoint(300, 250);
        QTest::newRow("too far left") << QPoint(100, 400) << QPoint(20, 250);
        QTest::newRow("too far right") << QPoint(1000, 400) << QPoint(604, 250);
        QTest::newRow("too high") << QPoint(500, 100) << QPoint(300, 20);
        QTest::newRow("too low") << QPoint(500, 700) << QPoint(300, 418);
    }
    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        QCOMPARE(WindowGeometry::PlaceAtCursor(cursor, QSize(400, 300), QSize(1024, 768)), expected);
    }

    // The rows pin an edge band five pixels wide: x 4 hits Left, x 5 is already Client, and x 196
    // in a 200-wide window hits Right. Corner regions are larger, since (9, 9) and (191, 91) still
    // count as corners although 9 lies outside the band.
    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("area");
        // A 200 x 100 window.
        QTest::newRow("top-left") << QPoint(9, 9) << int(HitArea::TopLeft);
        QTest::newRow("top-right") << QPoint(191, 9) << int(HitArea::TopRight);
        QTest::newRow("bottom-right") << QPoint(191, 91) << int(HitArea::BottomRight);
        QTest::newRow("bottom-left") << QPoint(9, 91) << int(HitArea::BottomLeft);
        QTest::newRow("left") << QPoint(4, 50) << int(HitArea::Left);
        QTest::newRow("top") << QPoint(100, 4) << int(HitArea::Top);
        QTest::newRow("right") << QPoint(196, 50) << int(HitArea::Right);
        QTest::newRow("bottom") << QPoint(100, 96) << int(HitArea::Bottom);
        QTest::newRow("inside") << QPoint(100, 50) << int(HitArea::Client);
        QTest::newRow("just inside the edge") << QPoint(5, 50) << int(HitArea::Client);
    }
    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, area);
        // HitArea is compared as int because the data column is declared as int.
        QCOMPARE(int(WindowGeometry::HitTest(point.x(), point.y(), 200, 100)), area);
    }

    void messageBoxesHaveChineseButtons()
    {
        InstallToolkit();
        QStringList seen;
        // Texts are collected before the Cancel click because the click closes the box. The
        // buttons come first, then the title and the message, which fixes the order of the
        // expected list.
        WhenModal<QMessageBox>([&](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                seen << b->text();
            seen << box->windowTitle() << box->text();
            SaveScreenshot(box, "message-box");
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QStringLiteral("取消"))
                    b->click();
            }
        });
        // Cancel makes ConfirmDelete return false.
        QVERIFY(!ConfirmDelete("张三"));
        QCOMPARE(seen, (QStringList{"确定", "取消", "警告", "\r您确定要删除 张三 吗?\t\t"}));
        // Removes the message sink again, so that later tests do not get the real boxes
        // InstallToolkit brought in.
        SetMessageSink(nullptr);
    }

    // A message shown while no window is active (a file dialog has just
    // closed) belongs to the record window that stays on top, and stays on
    // top with it: it never opens hidden behind the window.
    void messageBoxAboveAWindowThatStaysOnTop()
    {
        InstallToolkit();
        auto *frm = new TWinFrm(nullptr, QStringLiteral("OnTop"));
        frm->resize(400, 300);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm));
        // With no active window, the only way the box can find an owner is the visible stay-on-top
        // frame.
        QApplication::setActiveWindow(nullptr);
        QWidget *owner = nullptr;
        bool onTop = false, visible = false;
        // Owner, flags and visibility are read inside the handler, while the box is still open;
        // clicking its first button ends it.
        WhenModal<QMessageBox>([&](QMessageBox *box) {
            owner = box->parentWidget();
            onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            visible = box->isVisible() && box->isModal();
            box->buttons().first()->click();
        });
        ShowInfo(QStringLiteral("导出成功"));
        QCOMPARE(owner, static_cast<QWidget *>(frm));
        QVERIFY(onTop);
        QVERIFY(visible);
        frm->close();
        SetMessageSink(nullptr);
    }

    // Qt's standard dialogs speak Chinese once the toolkit is installed.
    void standardDialogsAreChinese()
    {
        InstallToolkit();
        // Only the translation is under test here, so the real message boxes are switched off
        // first.
        SetMessageSink(nullptr);
        QVERIFY2(InstallQtTranslation(), "Qt's Chinese translation (qt6-translations-l10n) is not installed");
        QFileDialog files;
        files.setAcceptMode(QFileDialog::AcceptSave);
        // Without this option no Qt-built dialog exists, and findChild would find no button box to
        // read.
        files.setOption(QFileDialog::DontUseNativeDialog);
        const auto *box = files.findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QStringList labels;
        for (QAbstractButton *b : box->buttons())
            labels << b->text();
        // Contains is used rather than an exact list because the set of buttons depends on the Qt
        // style; the joined labels are printed if the check fails.
        QVERIFY2(labels.join(' ').contains(QStringLiteral("保存")) && labels.join(' ').contains(QStringLiteral("取消")),
                 qPrintable(labels.join(' ')));
    }

    // The toolbar commands answer the usual keys; a key the window uses
    // itself stays with it.
    void toolbarCommandsHaveKeys()
    {
        TaFrm w;
        auto *layout = new QVBoxLayout(&w);
        QToolBar *bar = NewTextToolBar(&w, QStringLiteral("tb"));
        layout->addWidget(bar);
        auto *edit = new QLineEdit(&w);
        layout->addWidget(edit);
        auto *save = new QAction(QStringLiteral("保存"), &w);
        auto *fresh = new QAction(QStringLiteral("刷新"), &w);
        auto *print = new QAction(QStringLiteral("打印"), &w);
        auto *own = new QAction(QStringLiteral("预览"), &w);
        own->setShortcut(QKeySequence::Print);
        AddToolActions(bar, {save, fresh, print, own});
        QList<QString> fired;
        for (QAction *a : {save, fresh, print, own})
            connect(a, &QAction::triggered, &w, [&fired, a] { fired << a->text(); });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Focus sits in the line edit, so the keys must pass through a child widget to reach the
        // window's shortcuts.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_F5);
        QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
        // Ctrl+P reaches the preview action, which holds QKeySequence::Print itself, and not the
        // print command. AddToolActions therefore leaves print without a key, as the next check
        // confirms.
        QCOMPARE(fired, (QList<QString>{QStringLiteral("保存"), QStringLiteral("刷新"), QStringLiteral("预览")}));
        QVERIFY(print->shortcut().isEmpty());
    }

    // Esc closes a window as its close button does: a window that keeps
    // itself open (unsaved values) stays open.
    void escapeClosesThroughTheCloseEvent()
    {
        struct Guarded : TaFrm {
            bool allow = false;
            int asked = 0;
            // Counting calls proves that Esc goes through closeEvent rather than hiding the window
            // directly.
            void closeEvent(QCloseEvent *e) override
            {
                ++asked;
                if (!allow) {
                    e->ignore();
                    return;
                }
                TaFrm::closeEvent(e);
            }
        } w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.asked, 1);
        QVERIFY(w.isVisible());
        w.allow = true;
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.asked, 2);
        QVERIFY(!w.isVisible());
        // The window ends as Rejected, the same result a close-button close gives.
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void commandGuard()
    {
        RecordingSink sink;
        // RunCommand returns true only when the callable does not throw.
        QVERIFY(RunCommand([] {}));
        QVERIFY(!RunCommand([] { throw EError("保存失败"); }));
        QVERIFY(!RunCommand([] { throw EAbort(); }));
        QVERIFY(!RunCommand([] { throw std::runtime_error("boom"); }));
        // Only two messages appear: EAbort fails the command without a message, while EError and
        // std::runtime_error show their text.
        QCOMPARE(sink.texts(), (QStringList{"\r\n保存失败\t", "\r\nboom\t"}));
    }

    void dialogBasesAndHelpTopic()
    {
        TADlgFrm dlg(nullptr, "OperatorEditFrm");
        // The help topic is the object name with its "Frm" ending dropped: "OperatorEditFrm"
        // becomes "OperatorEdit".
        QCOMPARE(dlg.helpTopic(), QStringLiteral("OperatorEdit"));
        QCOMPARE(dlg.OkBtn1->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(dlg.CancelBtn1->text(), QStringLiteral("取消"));
        QCOMPARE(dlg.HelpBtn1->text(), QStringLiteral("帮助"));
        TAInfoDlgFrm info(nullptr, "OperatorsFrm");
        QCOMPARE(info.CloseBtn1->text(), QStringLiteral("关闭"));
        auto *win = new TWinFrm(nullptr, "EmponListFrm");
        QVERIFY(win->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(win->windowFlags() & Qt::WindowStaysOnTopHint);
        QPointer<TWinFrm> guard(win);
        win->show();
        win->close();
        // WA_DeleteOnClose deletes later from the event loop, so QTRY_VERIFY keeps polling until
        // the QPointer reads null.
        QTRY_VERIFY(guard.isNull());   // frees itself
    }
};

QTEST_MAIN(TestWindowBase)
#include "tst_windowbase.moc"
