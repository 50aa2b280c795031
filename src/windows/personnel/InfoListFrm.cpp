/*
 * Shows a generic list window: a grid bound to the caller's rows with the caller's layout id, over
 * a toolbar whose actions forward to the IViewList's new, edit, delete and refresh. Each action
 * runs through CommandAction, and a double click on the grid runs the same edit as "修改". The
 * window does not own the list unless the caller passes ownList; that callback runs when the
 * window is destroyed.
 */
#include "windows/personnel/InfoListFrm.h"

#include "personnel/RecordLists.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TInfoListFrm::TInfoListFrm(const QString &caption, IViewList *list, TDataSet *rows, int layoutId, QWidget *parent,
                           std::function<void()> ownList)
    : TWinFrm(parent, QStringLiteral("InfoListFrm")), m_list(list), m_freeList(std::move(ownList))
{
    setWindowTitle(caption);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    // layoutId is passed straight to the grid; rows must stay alive as long as the window does.
    grdList1->Bind(rows, layoutId);
    box->addWidget(grdList1, 1);

    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        ToolBar1->addAction(a);
        return a;
    };
    actNew1 = act(QStringLiteral("添加"), "actNew1", [this] { m_list->ViewNew(); });
    actEdit1 = act(QStringLiteral("修改"), "actEdit1", [this] { m_list->ViewEdit(); });
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { m_list->ViewDelete(); });
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { m_list->ViewRefresh(); });
    ToolBar1->addSeparator();
    // The items have no import and no export of their own; after an import the list is read again.
    actImport1 = act(QStringLiteral("导入"), "actImport1", [this] { m_list->ViewRefresh(); });
    // Export, print and setup are given no command; setup only carries the grid's popup menu.
    actExport1 = act(QStringLiteral("导出"), "actExport1", {});
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", {});
    actSort1 = act(QStringLiteral("排序"), "actSort1", [this] { grdList1->SortClick(); });
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", {});
    actSetup1->setMenu(grdList1->PopupMenuQx());
    if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(actSetup1)))
        b->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addSeparator();
    actExit1 = act(QStringLiteral(" 退出 "), "actExit1", {});
    // Exit has no command of its own; closing comes from this connection.
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    // Wrapped in RunCommand like the toolbar actions, so a double click behaves exactly as "修改".
    connect(grdList1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { m_list->ViewEdit(); }); });
    resize(640, 460);
}

TInfoListFrm::~TInfoListFrm()
{
    // The grid is deleted before ownList runs, so it is already gone when the list is freed.
    delete grdList1;
    if (m_freeList)
        m_freeList();
}

