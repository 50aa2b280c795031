#pragma once
// Routines that build context menus: they work on any menu, so the menus of
// the system need no class of their own.

#include <QMenu>
#include <functional>

using TqxPopupMenu = QMenu;
using TqxMenuItem = QAction;

// An item bound to the action, inserted at the index under the parent item
// (a submenu) or at the menu's top level; -1 appends.  Returns the action.
QAction *AddActionItem(QMenu *menu, QAction *action, int index = -1, QMenu *parentItem = nullptr);
// A new item with the caption and click handler, as the first item when
// atTop is set, otherwise appended.
QAction *AddMenuItem(QMenu *menu, const QString &caption, bool atTop, const std::function<void()> &onClick);
// A separator inserted at the index under the parent item or at the top
// level; -1 appends.
QAction *AddSeparator(QMenu *menu, int index = -1, QMenu *parentItem = nullptr);
// Deletes every top-level item, last first.
void ClearMenu(QMenu *menu);
