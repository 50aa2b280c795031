/*
 * Lists the tools-menu entries and opens the editor for new and existing ones. Reload fills the
 * list from TLinkSet, keeping each entry's id in the item's UserRole data; properties and delete
 * read that id back from the current item. After the dialog closes, Open calls MenuChanged so the
 * menu can be built again.
 */
#include "windows/maintenance/ToolsFrm.h"

#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "maintenance/Links.h"
#include "windows/maintenance/ToolEditorFrm.h"
#include "toolkit/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::function<void()> TToolsFrm::MenuChanged;

TToolsFrm::TToolsFrm(QWidget *parent) : TAInfoDlgFrm(parent, QStringLiteral("ToolsFrm"))
{
    setWindowTitle(QStringLiteral("工具菜单设置"));
    setPosition(Position::CenterMainWindow);
    auto *layout = new QVBoxLayout(clientArea());
    auto *hint1 = new QLabel(QStringLiteral("要新建链接，请单击“创建新链接”按钮。"), clientArea());
    auto *hint2 = new QLabel(QStringLiteral("要删除或修改项目，请先选定列表中的项目，然后单击“删除”或“属性”按钮"), clientArea());
    hint2->setWordWrap(true);
    layout->addWidget(hint1);
    btnNew1 = new QPushButton(QStringLiteral("创建新链接..."), clientArea());
    btnNew1->setObjectName(QStringLiteral("btnNew1"));
    auto *newRow = new QHBoxLayout;
    newRow->addStretch(1);
    newRow->addWidget(btnNew1);
    layout->addLayout(newRow);
    layout->addWidget(hint2);
    ListBox1 = new QListWidget(clientArea());
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnProperties1 = new QPushButton(QStringLiteral("属性..."), clientArea());
    btnProperties1->setObjectName(QStringLiteral("btnProperties1"));
    btnDelete1 = new QPushButton(QStringLiteral("删除(&D)"), clientArea());
    btnDelete1->setObjectName(QStringLiteral("btnDelete1"));
    buttons->addWidget(btnProperties1);
    buttons->addWidget(btnDelete1);
    layout->addLayout(buttons);
    connect(btnNew1, &QPushButton::clicked, this, [this] { RunCommand([this] { NewClick(); }); });
    connect(btnProperties1, &QPushButton::clicked, this, [this] { RunCommand([this] { PropertiesClick(); }); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { RunCommand([this] { PropertiesClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteClick(); }); });
    Reload();
    resize(420, 360);
}

void TToolsFrm::Reload()
{
    ListBox1->clear();
    TLinkSet links;
    // Each row gives one item titled with the Title field and carrying the Id field.
    for (links.First(); !links.Eof(); links.Next()) {
        auto *item = new QListWidgetItem(links.FieldByName(QStringLiteral("Title"))->AsString(), ListBox1);
        item->setData(Qt::UserRole, links.FieldByName(QStringLiteral("Id"))->AsInteger());
    }
}

// Returns true when there is no selected current item, after showing the hint; callers stop on
// true.
bool TToolsFrm::needSelection() const
{
    if (ListBox1->currentItem() && ListBox1->currentItem()->isSelected())
        return false;
    MessageSink().show(MsgKind::Information, QStringLiteral("提示"), QStringLiteral("请先从列表中选中一个项目再操作."),
                       MsgButtons::Ok);
    return true;
}

void TToolsFrm::NewClick()
{
    // The new entry's id is only known in the database, so the whole list is read again.
    if (TToolEditorFrm::Edit(this, -1))
        Reload();
}

void TToolsFrm::PropertiesClick()
{
    if (needSelection())
        return;
    QListWidgetItem *item = ListBox1->currentItem();
    TLink stored;
    // Only the title can change what the list shows, so just the item text is updated.
    if (TToolEditorFrm::Edit(this, item->data(Qt::UserRole).toInt(), &stored))
        item->setText(stored.Title);
}

void TToolsFrm::DeleteClick()
{
    if (needSelection())
        return;
    QListWidgetItem *item = ListBox1->currentItem();
    if (!ConfirmDelete(item->text()))
        return;
    TLink link;
    // The item leaves the list even when the entry no longer loads.
    if (link.LoadLink(item->data(Qt::UserRole).toInt()))
        link.DeleteLink();
    delete item;
}

void TToolsFrm::Open(QWidget *owner)
{
    {
        TToolsFrm dlg(owner);
        dlg.exec();
    }
    if (MenuChanged)
        MenuChanged();
}
