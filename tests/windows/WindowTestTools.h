#pragma once
// Helpers of the window tests: typing any text (Chinese included) key by key,
// clicking buttons and list items, choosing from a context menu, and small
// look-ups straight against the database.

#include "QueryTools.h"
#include "UiTestTools.h"

#include "data/Database.h"
#include "data/RecordSet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace WinTest {

// Takes over a modal dialog that just opened: activates it (the keyboard
// focus is only seen in the active window) and closes it when the scope
// ends, so that a failed check inside its handler does not leave the
// window, and the test, hanging.
inline auto takeOver(QDialog *d)
{
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d))
        qWarning("%s did not become the active window", d->metaObject()->className());
    return qScopeGuard([d] {
        if (d->isVisible())
            d->reject();
    });
}

// Types the text into the widget as key presses; "\n" presses Enter.
inline void type(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(w, Qt::Key_Return);
            continue;
        }
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Selects everything in the field and types over it.
inline void retype(QWidget *w, const QString &text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    type(w, text);
}

inline void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

inline void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

inline void doubleClickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    const QPoint p = tree->visualItemRect(item).center();
    // A press and release, then the second press as a double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, p);
}

inline void doubleClickItem(QListWidget *list, QListWidgetItem *item)
{
    list->scrollToItem(item);
    // On the text, away from the check box.
    QRect r = list->visualItemRect(item);
    const QPoint p(r.left() + r.width() / 2, r.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, p);
}

// A click on the check box at the left of the item.
inline void clickCheckBox(QListWidget *list, QListWidgetItem *item)
{
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + r.height() / 2, r.center().y()));
}

inline QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline QStringList topTexts(const QTreeWidget *tree, int column = 0)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(column);
    return out;
}

// Opens the view's context menu over the item (as a right click does) and
// clicks the entry with the text.  False when there is no such entry.
inline bool chooseFromContextMenu(QAbstractItemView *view, const QRect &itemRect, QMenu *menu, const QString &text)
{
    const QPoint pos = itemRect.isValid() ? itemRect.center() : QPoint(5, 5);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &ev);
    if (!menu->isVisible())
        return false;
    for (QAction *a : menu->actions()) {
        if (a->text() == text && a->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    }
    menu->hide();
    return false;
}

using TestQuery::scalar;

using TestQuery::column;

// While it lives, closes any modal dialog that shows up and remembers that
// one did, so that a window that should not open cannot hang the test.
class ModalCatcher {
public:
    ModalCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
                m_opened << d->metaObject()->className();
                d->reject();
            }
        });
        m_timer.start(20);
    }
    const QStringList &Opened() const { return m_opened; }

private:
    QTimer m_timer;
    QStringList m_opened;
};

} // namespace WinTest
