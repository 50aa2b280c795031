/*
 * Shows the report templates of one group in a list and runs the new, delete, rename, design and
 * preview commands on the selected one through the caller's TRep. Each command is wrapped in
 * RunCommand; the ones that act on a template first check for a selection through needSelection.
 * After a change, Reload rebuilds the list and selects the affected Id. PrintGrid and PrintReport
 * check the print right, set up the report's data sets, run the window modally and allow design
 * only with right 10003.
 */
#include "toolkit/ReporterFrm.h"

#include "data/AppIdentity.h"
#include "admin/Operator.h"
#include "report/Reports.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReportDesignerFrm.h"
#include "toolkit/ReportPreviewFrm.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The message shown when a command needs a selected template and none is selected.
const QString kSelectFirst = QStringLiteral("请先从左框列表中选中您要操作的项目.");

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

TReporterFrm::TReporterFrm(TRep *rep, QWidget *parent) : TaFrm(parent, QStringLiteral("ReporterFrm")), m_rep(rep)
{
    setWindowTitle(QStringLiteral("打印"));
    resize(360, 300);
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    tbNew1 = toolButton(bar, QStringLiteral("tbNew1"), QStringLiteral("新建"));
    tbDelete1 = toolButton(bar, QStringLiteral("tbDelete1"), QStringLiteral("删除"));
    tbRename1 = toolButton(bar, QStringLiteral("tbRename1"), QStringLiteral("重命名"));
    tbDesign1 = toolButton(bar, QStringLiteral("tbDesign1"), QStringLiteral("设计"));
    outer->addWidget(bar);
    auto *row = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    row->addWidget(ListBox1, 1);
    auto *side = new QVBoxLayout;
    Button4 = new QPushButton(QStringLiteral("预览"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setDefault(true);
    side->addWidget(Button4);
    side->addStretch(1);
    row->addLayout(side);
    outer->addLayout(row, 1);

    // Each command runs inside RunCommand, so an exception it throws ends there.
    connect(tbNew1, &QToolButton::clicked, this, [this] { RunCommand([this] { NewReport(); }); });
    connect(tbDelete1, &QToolButton::clicked, this, [this] { RunCommand([this] { DeleteReport(); }); });
    connect(tbRename1, &QToolButton::clicked, this, [this] { RunCommand([this] { RenameReport(); }); });
    connect(tbDesign1, &QToolButton::clicked, this, [this] { RunCommand([this] { DesignReport(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { RunCommand([this] { PreviewReport(); }); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { RunCommand([this] { PreviewReport(); }); });
    // Lets m_rep->Design and m_rep->Preview open the toolkit's designer and preview; a handler
    // that is already set is kept.
    TReportPreviewFrm::Install();
    TReportDesignerFrm::Install();
    updateButtons();
}

void TReporterFrm::updateButtons()
{
    // New, delete and rename depend only on the design right; design also needs
    // TRep::DesignerAvailable.
    for (QToolButton *b : {tbNew1, tbDelete1, tbRename1})
        b->setEnabled(m_designAllowed);
    tbDesign1->setEnabled(m_designAllowed && TRep::DesignerAvailable());
}

void TReporterFrm::SetDesignAllowed(bool allowed)
{
    m_designAllowed = allowed;
    updateButtons();
}

void TReporterFrm::SetGroup(int group)
{
    m_group = group;
    Reload();
}

void TReporterFrm::Reload(int selectId)
{
    // Rebuilds the whole list from the group's templates, with each item holding its Id as data.
    // Clearing drops any earlier selection, so selectId is the only way to keep one.
    TRepSet set;
    set.OpenGroup(m_group);
    ListBox1->clear();
    for (set.First(); !set.Eof(); set.Next()) {
        auto *item = new QListWidgetItem(set.TitleField()->AsString(), ListBox1);
        item->setData(Qt::UserRole, set.IdField()->AsInteger());
        // A selectId of 0 never matches, so without an Id the first row is selected below.
        if (selectId && set.IdField()->AsInteger() == selectId)
            ListBox1->setCurrentItem(item);
    }
    // An empty group leaves no current item, and SelectedId then returns 0.
    if (!ListBox1->currentItem() && ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

int TReporterFrm::SelectedId() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    // Being the current item is not enough: the item must also be selected, because a current item
    // can exist with its selection cleared.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

bool TReporterFrm::needSelection() const
{
    // Returns true after showing the message, so callers stop right away.
    if (SelectedId())
        return false;
    MessageSink().show(MsgKind::Information, AppIdentity::Title, kSelectFirst, MsgButtons::Ok);
    return true;
}

void TReporterFrm::NewReport()
{
    // A new template needs no selected one: an empty group starts here.
    QString title;
    if (!InputQuery(this, QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), title))
        return;
    // The new template's Id is passed on so that it is selected after the reload.
    const int id = TRep::NewTemplate(title, m_group);
    Reload(id);
}

void TReporterFrm::DeleteReport()
{
    if (needSelection())
        return;
    // After needSelection, the current item exists and has a nonzero Id.
    const QString title = ListBox1->currentItem()->text();
    if (MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("确定要删除") + title + QStringLiteral("吗?"),
                           MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    // Reloading without an Id selects the first row again.
    TRep::DeleteTemplate(SelectedId());
    Reload();
}

void TReporterFrm::RenameReport()
{
    if (needSelection())
        return;
    const int id = SelectedId();
    // The old title is the starting text; cancelling leaves the template unchanged.
    QString title = ListBox1->currentItem()->text();
    if (!InputQuery(this, QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"), title))
        return;
    TRep::RenameTemplate(id, title);
    Reload(id);
}

void TReporterFrm::DesignReport()
{
    if (needSelection())
        return;
    m_rep->Design(SelectedId());
}

void TReporterFrm::PreviewReport()
{
    if (needSelection())
        return;
    m_rep->Preview(SelectedId());
    // The list window closes once Preview returns.
    close();
}

// Example with a 360×300 window on a 1920×1080 screen: a cursor at (500,400) gives (320,325). A
// cursor at (1800,900) gives left 1620, and 1620+360 passes 1920, so the window is centred at
// (780,390). A negative coordinate becomes 10, not 0.
QPoint TReporterFrm::Placement(const QPoint &cursor, const QSize &window, const QSize &screen)
{
    const int w = window.width(), h = window.height();
    int left = cursor.x() - w / 2;
    int top = cursor.y() - h / 4;
    if (top + h > screen.height() || left + w > screen.width()) {
        left = (screen.width() - w) / 2;
        top = (screen.height() - h) / 2;
    }
    if (top < 0)
        top = 10;
    if (top > screen.height() - h)
        top = screen.height() - h;
    if (left < 0)
        left = 10;
    if (left > screen.width() - w)
        left = screen.width() - w;
    return QPoint(left, top);
}

void TReporterFrm::showEvent(QShowEvent *event)
{
    TaFrm::showEvent(event);
    // Places the window only on its first show; later shows keep wherever the user moved it.
    if (m_placedHere)
        return;
    m_placedHere = true;
    const QScreen *s = screen();
    // Placement works relative to the screen: the cursor is shifted by the screen's corner and the
    // result is shifted back, which suits screens not at the origin. Without a screen, 1024×768 is
    // assumed.
    const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
    move(area.topLeft() + Placement(QCursor::pos() - area.topLeft(), frameGeometry().size(), area.size()));
}

void PrintGrid(const TqxGridcx *grid, int group, QWidget *parent, const QString &title, const QList<TDataSet *> &more)
{
    gOperator.CheckRight(10002, true);
    // A list whose group has no template yet prints in the automatic layout
    // under the window's name, so that 打印 works without the designer.
    QString name = parent ? parent->window()->windowTitle().trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("列表");
    // Called before SetGroup, so the list that SetGroup reads already contains this template.
    TRep::EnsureTemplate(group, name);
    TProjRep rep;
    TReporterFrm frm(&rep, parent);
    frm.SetDesignAllowed(gOperator.HasRight(10003));
    // The grid's data set comes first so that it becomes d0, and the others follow as d1 and
    // onward.
    rep.AddDataSets(QList<TDataSet *>{grid->DataSet()} + more);
    QList<TReportColumn> columns;
    for (const TColumnState &c : grid->Columns()) {
        // Keeps only visible columns, in grid order. A column is summed when its field is among
        // the footer sum fields, compared without regard to case.
        if (c.visible)
            columns << TReportColumn{c.field, c.width, grid->FooterSumFields().contains(c.field, Qt::CaseInsensitive)};
    }
    rep.SetColumns(QStringLiteral("d0"), columns);
    if (!title.isEmpty())
        rep.AddVariable(QStringLiteral("u_Title"), title);
    // Fills the list just before the window runs modally, after the data sets and columns are on
    // the report.
    frm.SetGroup(group);
    frm.exec();
}

void PrintReport(const QList<TDataSet *> &dataSets, int group, QWidget *parent)
{
    gOperator.CheckRight(10002, true);
    TProjRep rep;
    TReporterFrm frm(&rep, parent);
    frm.SetDesignAllowed(gOperator.HasRight(10003));
    rep.AddDataSets(dataSets);
    frm.SetGroup(group);
    frm.exec();
}
