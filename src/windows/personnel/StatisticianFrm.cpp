/*
 * Implements the statistics window and the age-band settings dialog. The window hands an employee
 * set to a TEmployeeCount and lists the attribute names it offers. Choosing an attribute counts by
 * it, which refills the count data set. That set feeds both the grid, with a summed footer, and
 * the pie series, which is rebuilt from the same rows. The age-band dialog loads the bands into an
 * edit grid, adds and removes rows, and saves all of them when it closes. If that save fails, the
 * dialog stays open.
 */
#include "windows/personnel/StatisticianFrm.h"

#include "data/MessageSink.h"
#include "personnel/AgeBands.h"
#include "personnel/EmployeeCount.h"
#include "personnel/Employees.h"
#include "personnel/Registers.h"
#include "data/RecordSetModel.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Captions are decoded as UTF-8; object names in toolButton use Latin-1.
QString S(const char *text) { return QString::fromUtf8(text); }

// Adds a text-only button to the bar. When a menu is given, a press pops the menu up at once
// instead of needing a separate arrow.
QToolButton *toolButton(QToolBar *bar, const char *caption, const char *name, QMenu *menu = nullptr)
{
    auto *b = new QToolButton(bar);
    b->setText(S(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    if (menu) {
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
    }
    bar->addWidget(b);
    return b;
}
} // namespace

// ============================================================================
// TStatisticianFrm
// ============================================================================

TStatisticianFrm::TStatisticianFrm(QWidget *parent) : TWinFrm(parent, QStringLiteral("StatisticianFrm"))
{
    setWindowTitle(S("统计"));
    // The window deletes itself when closed, so its destructor frees the count object.
    setAttribute(Qt::WA_DeleteOnClose);
    m_count = new TEmployeeCount;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    box->addWidget(bar);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    ListBox1 = new QListWidget(splitter);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *gridPage = new QWidget(PageControl1);
    auto *gridBox = new QVBoxLayout(gridPage);
    gridBox->setContentsMargins(0, 0, 0, 0);
    Grid1 = new TDBGrid(gridPage);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The grid shows the count set's rows with layout 14. Its footer puts "合计:" under Itm and the
    // sum under Cnt.
    Grid1->Bind(m_count->DataSet(), 14);
    Grid1->SetFooterCaption(QStringLiteral("Itm"), S("合计:"));
    Grid1->AddFooterSum(QStringLiteral("Cnt"));
    gridBox->addWidget(Grid1);
    // The tab caption stays empty until ChooseAttribute sets it to the chosen attribute.
    PageControl1->addTab(gridPage, QString());
    m_chart = new QChart;
    m_series = new QPieSeries(m_chart);
    m_chart->addSeries(m_series);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    ChartView1 = new QChartView(m_chart, PageControl1);
    ChartView1->setObjectName(QStringLiteral("ChartView1"));
    ChartView1->setRenderHint(QPainter::Antialiasing);
    PageControl1->addTab(ChartView1, S("图示"));
    splitter->addWidget(ListBox1);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({140, 560});
    box->addWidget(splitter, 1);

    auto *exportMenu = new QMenu(this);
    exportMenu->addAction(S("导出到Excel..."), Grid1, [this] { RunCommand([this] { Grid1->SaveToExcelClick(); }); });
    exportMenu->addAction(S("导出到Html..."), Grid1, [this] { RunCommand([this] { Grid1->SaveToHtmlClick(); }); });
    tbExport1 = toolButton(bar, "导出", "tbExport1", exportMenu);
    auto *printMenu = new QMenu(this);
    printMenu->addAction(S("打印..."), this, [this] { RunCommand([this] { PrintDataSets({m_count->DataSet()}, 38); }); });
    printMenu->addAction(S("打印图片"), this, [this] {
        RunCommand([this] {
            QPrinter printer(QPrinter::HighResolution);
            QPrintDialog dialog(&printer, this);
            // The chart is printed only if the print dialog is accepted.
            if (dialog.exec() == QDialog::Accepted)
                PrintChart(printer);
        });
    });
    tbPrint1 = toolButton(bar, "打印", "tbPrint1", printMenu);
    tbSetup1 = toolButton(bar, "设置", "tbSetup1");
    connect(tbSetup1, &QToolButton::clicked, this, [this] {
        RunCommand([this] {
            TAgecountFrm frm(this);
            frm.exec();
        });
    });
    bar->addSeparator();
    tbExit1 = toolButton(bar, "退出", "tbExit1");
    connect(tbExit1, &QToolButton::clicked, this, &QWidget::close);

    // Clearing the list reports row -1, which is ignored.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            RunCommand([this, row] { ChooseAttribute(row); });
    });
    // A click on the attribute already chosen counts it again.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = ListBox1->row(item);
        // A click that changes the row is already handled by currentRowChanged, so only a click on
        // the chosen row is handled here; otherwise each change would be counted twice.
        if (row == m_chosen)
            RunCommand([this, row] { ChooseAttribute(row); });
    });
    resize(720, 480);
}

TStatisticianFrm::~TStatisticianFrm()
{
    // The grid is bound to the count's data set, so the grid is deleted before the count that owns
    // the set.
    delete Grid1;
    Grid1 = nullptr;
    delete m_count;
}

void TStatisticianFrm::SetSource(TEmployeeSet *list)
{
    m_count->SetSourceSet(list);
    QStringList names;
    m_count->AttributeNames(names);
    // With signals blocked, clear and setCurrentRow do not reach ChooseAttribute, so the first
    // attribute is counted only once, by the direct call below.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(names);
    if (!names.isEmpty()) {
        ListBox1->setCurrentRow(0);
        ChooseAttribute(0);
    }
}

void TStatisticianFrm::ChooseAttribute(int index)
{
    QListWidgetItem *item = ListBox1->item(index);
    // An index outside the list has no item, and nothing changes.
    if (!item)
        return;
    const QString caption = item->text();
    m_chosen = index;
    m_count->CountBy(caption);
    TDataSet *ds = m_count->DataSet();
    ds->DisableControls();
    m_series->clear();
    for (int row = 0; row < ds->RecordCount(); ++row) {
        const QString label = ds->Value(row, m_count->ItemField()).toString();
        const int count = ds->Value(row, m_count->CountField()).toInt();
        m_series->append(label, count);
    }
    ds->EnableControls();
    // Labels outside with their lines, none for the thinnest slices (the
    // legend names them): labels of small neighbours would overlap.
    const double total = m_series->sum();
    for (QPieSlice *slice : m_series->slices()) {
        slice->setLabelPosition(QPieSlice::LabelOutside);
        // The total > 0 check avoids dividing by zero. With a total of 100, a slice of 2 (0.02)
        // has no label and a slice of 3 (0.03) has one.
        slice->setLabelVisible(slice->value() > 0 && total > 0 && slice->value() / total >= 0.03);
    }
    m_chart->setTitle(caption);
    // An empty result for an age attribute means no bands exist yet, so the title tells the user
    // to add some under "设置".
    if (ds->IsEmpty() && m_count->IsAgeAttribute(caption))
        m_chart->setTitle(S("还没有年龄段: 请点击工具栏上的\"设置\", 添加年龄段后再统计."));
    PageControl1->setTabText(0, caption);
    // The cursor goes to the first row so the grid starts at the top.
    if (!ds->IsEmpty())
        ds->First();
}

void TStatisticianFrm::PrintChart(QPrinter &printer)
{
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // A view that has no size yet counts as 640×480. For example, a 700×400 view on a 4800×6000
    // page scales to 4800×2742.
    QSize size = ChartView1->size().isEmpty() ? QSize(640, 480) : ChartView1->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // The window maps the view's own coordinates onto that viewport, so render draws the whole
    // view, scaled to fit.
    painter.setWindow(ChartView1->rect().isEmpty() ? QRect(0, 0, 640, 480) : ChartView1->rect());
    ChartView1->render(&painter);
}

// ============================================================================
// TAgecountFrm
// ============================================================================

TAgecountFrm::TAgecountFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("AgecountFrm"))
{
    setWindowTitle(S("年龄段设置"));
    setPosition(Position::CenterOwner);
    m_bands = new TAgecountSet;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    box->addWidget(bar);
    tbAdd1 = toolButton(bar, "  添加  ", "tbAdd1");
    tbDelete1 = toolButton(bar, "删除", "tbDelete1");
    bar->addSeparator();
    tbExit1 = toolButton(bar, "退出", "tbExit1");
    Grid1 = new TEditGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    box->addWidget(Grid1, 1);
    RunCommand([this] { m_bands->Load(); });
    Grid1->Bind(m_bands->DataSet(), 10);
    // Qty cannot be edited in the grid; AddBand starts it at 0.
    Grid1->SetColumnEditable(QStringLiteral("Qty"), false);
    connect(tbAdd1, &QToolButton::clicked, this, [this] { RunCommand([this] { AddBand(); }); });
    connect(tbDelete1, &QToolButton::clicked, this, [this] { RunCommand([this] { DeleteBand(); }); });
    // Exit accepts, and accepting goes through done and so through the save.
    connect(tbExit1, &QToolButton::clicked, this, &QDialog::accept);
    resize(420, 320);
}

TAgecountFrm::~TAgecountFrm()
{
    delete Grid1;
    delete m_bands;
}

void TAgecountFrm::AddBand()
{
    TDataSet *ds = m_bands->DataSet();
    // A row still being edited or inserted is posted first, so its change is stored before the new
    // row is appended.
    if (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)
        ds->Post();
    ds->Append();
    m_bands->ItemNameField()->SetValue(S("新的年龄段"));
    m_bands->AgeminField()->SetValue(20);
    m_bands->AgemaxField()->SetValue(30);
    m_bands->QtyField()->SetValue(0);
    ds->Post();
    // The cursor and the cell editor go to the new band's name, so that
    // what is typed next names it (and overwrites no other band).
    const int row = ds->RecNo() >= 0 ? ds->RecNo() : ds->RecordCount() - 1;
    const int column = Grid1->Model()->columnOf(m_bands->ItemNameField()->FieldName());
    Grid1->View()->setFocus();
    // qMax turns a missing name column (-1) into column 0.
    Grid1->View()->setCurrentIndex(Grid1->Model()->index(row, qMax(0, column)));
}

void TAgecountFrm::DeleteBand() { m_bands->RemoveBand(); }

bool TAgecountFrm::saveAll()
{
    bool saved = false;
    // saved starts false and is set only by the lambda. Any case where SaveAll does not return
    // true therefore keeps the window open.
    RunCommand([&] { saved = m_bands->SaveAll(); });
    return saved;
}

void TAgecountFrm::done(int result)
{
    // Closing saves the bands; a band refused keeps the window open.
    if (!saveAll())
        return;
    // The result is passed on, closing the dialog, only after every band was saved.
    TaFrm::done(result);
}
