/*
 * Free functions for building a QMenu, all placing items through insertAt. The actions they create
 * are owned by the menu they go into, and ClearMenu removes the top-level items again, deleting
 * only what the menu owns.
 */
#include "toolkit/QxMenus.h"

namespace {

void insertAt(QMenu *target, QAction *action, int index)
{
    const QList<QAction *> items = target->actions();
    // An index that is negative or past the end appends: index 5 in a three-item menu adds the
    // action last.
    if (index < 0 || index >= items.size())
        target->addAction(action);
    else
        target->insertAction(items.at(index), action);
}

} // namespace

QAction *AddActionItem(QMenu *menu, QAction *action, int index, QMenu *parentItem)
{
    insertAt(parentItem ? parentItem : menu, action, index);
    return action;
}

QAction *AddMenuItem(QMenu *menu, const QString &caption, bool atTop, const std::function<void()> &onClick)
{
    auto *item = new QAction(caption, menu);
    if (onClick)
        QObject::connect(item, &QAction::triggered, menu, [onClick] { onClick(); });
    insertAt(menu, item, atTop ? 0 : -1);
    return item;
}

QAction *AddSeparator(QMenu *menu, int index, QMenu *parentItem)
{
    QMenu *target = parentItem ? parentItem : menu;
    auto *item = new QAction(QStringLiteral("-"), target);
    item->setSeparator(true);
    insertAt(target, item, index);
    return item;
}

void ClearMenu(QMenu *menu)
{
    // A copy of the list is walked, since removeAction changes the menu's own list.
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        QAction *item = items.at(i);
        menu->removeAction(item);
        // Items the menu owns go with it; shared actions stay with their owner.
        if (QMenu *sub = item->menu(); sub && sub->parent() == menu)
            delete sub;
        else if (item->parent() == menu)
            delete item;
    }
}
