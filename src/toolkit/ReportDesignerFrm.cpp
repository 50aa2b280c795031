/*
 * Implements the report designer dialog. It keeps the report's template in m_template and draws it
 * into a graphics scene as a page of stacked bands. The template is edited through the toolbar,
 * the field tree, keys, mouse drags on canvas items and a side panel of settings. Nearly every
 * edit follows one path: change m_template, set m_band/m_object as the new selection, then call
 * changed(), which marks the designer modified, rebuilds the whole scene and refills the panel.
 * m_updating is raised while rebuild and updatePanel write into the scene and widgets, so the
 * selection and value signals this fires are ignored rather than written back.
 */
#include "toolkit/ReportDesignerFrm.h"

#include "toolkit/ReportDesignerCanvas.h"

#include "report/Reports.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QToolBar>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ReportCanvas;

namespace {

const QString kFr3Filter = QStringLiteral("Fr3文件|*.Fr3|所有文件|*.*");

// Caption shown on a band's label strip; a kind outside the switch gets an empty caption.
QString bandCaption(TBandKind kind)
{
    switch (kind) {
    case TBandKind::ReportTitle: return QStringLiteral("报表标题");
    case TBandKind::PageHeader: return QStringLiteral("页眉");
    case TBandKind::GroupHeader: return QStringLiteral("分组页眉");
    case TBandKind::MasterData: return QStringLiteral("主数据");
    case TBandKind::DataFooter: return QStringLiteral("数据页脚");
    case TBandKind::GroupFooter: return QStringLiteral("分组页脚");
    case TBandKind::ReportSummary: return QStringLiteral("报表合计");
    case TBandKind::PageFooter: return QStringLiteral("页脚");
    }
    return QString();
}

// Creates a text-only tool button, gives it an object name and appends it to the bar.
QToolButton *button(QToolBar *bar, const QString &name, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// Spin box for lengths in millimetres, from 0 to max with one decimal; page margins pass a max of
// 200.
QDoubleSpinBox *mmSpin(QWidget *parent, const QString &name, double max = 2000)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

// Width the page shows on screen: landscape swaps the stored sides, so a page stored as 210 by 297
// is drawn 297 wide.
double pageWidth(const TReportPage &p) { return p.landscape ? p.height : p.width; }

} // namespace

// m_template is the template the designer edits; the report only receives it in Preview and Save.
TReportDesignerFrm::TReportDesignerFrm(TRep &rep, QWidget *parent)
    : TaFrm(parent, QStringLiteral("ReportDesignerFrm")), m_rep(rep), m_template(rep.Template()), m_id(rep.TemplateId())
{
    setWindowTitle(rep.Title().isEmpty() ? QStringLiteral("报表设计") : QStringLiteral("报表设计 - ") + rep.Title());
    setPosition(Position::CenterScreen);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1100, 760);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QToolBar(this);
    outer->addWidget(bar);
    OpenBtn1 = button(bar, QStringLiteral("OpenBtn1"), QStringLiteral("打开"));
    SaveBtn1 = button(bar, QStringLiteral("SaveBtn1"), QStringLiteral("保存"));
    SaveAsBtn1 = button(bar, QStringLiteral("SaveAsBtn1"), QStringLiteral("另存为"));
    PreviewBtn1 = button(bar, QStringLiteral("PreviewBtn1"), QStringLiteral("预览"));
    bar->addSeparator();
    TextBtn1 = button(bar, QStringLiteral("TextBtn1"), QStringLiteral("文本"));
    BandBtn1 = button(bar, QStringLiteral("BandBtn1"), QStringLiteral("数据带"));
    {
        // Drop-down menu of the band button: one action per band kind, then deletion of the
        // selected band.
        auto *menu = new QMenu(BandBtn1);
        const QList<QPair<TBandKind, QString>> kinds = {
            {TBandKind::ReportTitle, QStringLiteral("报表标题")}, {TBandKind::PageHeader, QStringLiteral("页眉")},
            {TBandKind::GroupHeader, QStringLiteral("分组页眉")}, {TBandKind::MasterData, QStringLiteral("主数据")},
            {TBandKind::DataFooter, QStringLiteral("数据页脚")}, {TBandKind::GroupFooter, QStringLiteral("分组页脚")},
            {TBandKind::ReportSummary, QStringLiteral("报表合计")}, {TBandKind::PageFooter, QStringLiteral("页脚")}};
        for (const auto &[kind, caption] : kinds) {
            // The kind is copied into k so that each menu action inserts its own kind.
            const TBandKind k = kind;
            menu->addAction(caption, this, [this, k] { RunCommand([&] { InsertBand(k); }); });
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("删除数据带"), this, [this] { RunCommand([&] { DeleteBand(); }); });
        BandBtn1->setMenu(menu);
        BandBtn1->setPopupMode(QToolButton::InstantPopup);
    }
    LineBtn1 = button(bar, QStringLiteral("LineBtn1"), QStringLiteral("线条"));
    RectBtn1 = button(bar, QStringLiteral("RectBtn1"), QStringLiteral("矩形"));
    PictureBtn1 = button(bar, QStringLiteral("PictureBtn1"), QStringLiteral("图片"));
    bar->addSeparator();
    CopyBtn1 = button(bar, QStringLiteral("CopyBtn1"), QStringLiteral("复制"));
    PasteBtn1 = button(bar, QStringLiteral("PasteBtn1"), QStringLiteral("粘贴"));
    DeleteBtn1 = button(bar, QStringLiteral("DeleteBtn1"), QStringLiteral("删除"));
    bar->addSeparator();
    CloseBtn1 = button(bar, QStringLiteral("CloseBtn1"), QStringLiteral("关闭"));

    auto *split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split, 1);
    // The field tree is the splitter's first child, the page view the second and the settings
    // scroll area the third; the stretch factors below give all extra width to the page view.
    FieldTree1 = NewFieldTree(split);
    FieldTree1->setObjectName(QStringLiteral("FieldTree1"));
    FieldTree1->setHeaderLabel(QStringLiteral("数据"));
    FieldTree1->setDragEnabled(true);
    FieldTree1->setDragDropMode(QAbstractItemView::DragOnly);
    m_scene = new QGraphicsScene(this);
    View1 = NewPageView(this, m_scene);
    View1->setObjectName(QStringLiteral("View1"));
    split->addWidget(View1);
    // The settings scroll on a small screen.
    auto *panelScroll = new QScrollArea(split);
    panelScroll->setObjectName(QStringLiteral("PanelScroll1"));
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panel = new QWidget(panelScroll);
    buildPanel(panel);
    panelScroll->setWidget(panel);
    // Wide enough for the panel plus a vertical scroll bar, since horizontal scrolling is turned
    // off.
    panelScroll->setMinimumWidth(panel->sizeHint().width() + panelScroll->verticalScrollBar()->sizeHint().width());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    split->setSizes({170, 690, 240});

    // Wraps a command so that each button click runs through RunCommand, the guard that the Save
    // comment says shows errors.
    auto guarded = [](const std::function<void()> &f) { return [f] { RunCommand(f); }; };
    connect(OpenBtn1, &QToolButton::clicked, this, guarded([this] { Open(); }));
    connect(SaveBtn1, &QToolButton::clicked, this, guarded([this] { Save(); }));
    connect(SaveAsBtn1, &QToolButton::clicked, this, guarded([this] { SaveAs(); }));
    connect(PreviewBtn1, &QToolButton::clicked, this, guarded([this] { Preview(); }));
    connect(TextBtn1, &QToolButton::clicked, this, guarded([this] { InsertObject(TReportObjectKind::Text); }));
    connect(LineBtn1, &QToolButton::clicked, this, guarded([this] { InsertObject(TReportObjectKind::Line); }));
    connect(RectBtn1, &QToolButton::clicked, this, guarded([this] { InsertObject(TReportObjectKind::Rect); }));
    connect(PictureBtn1, &QToolButton::clicked, this, guarded([this] { InsertObject(TReportObjectKind::Picture); }));
    connect(CopyBtn1, &QToolButton::clicked, this, guarded([this] { CopySelected(); }));
    connect(PasteBtn1, &QToolButton::clicked, this, guarded([this] { Paste(); }));
    connect(DeleteBtn1, &QToolButton::clicked, this, guarded([this] { DeleteSelected(); }));
    // Closing rejects the dialog directly; m_modified is not consulted here.
    connect(CloseBtn1, &QToolButton::clicked, this, &QDialog::reject);
    // A double-clicked field is placed at 0,0 of a band. Tree nodes without an expression, such as
    // data set headers and the variables node, are ignored.
    connect(FieldTree1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString expr = item->data(0, Qt::UserRole).toString();
        if (expr.isEmpty())
            return;
        RunCommand([&] {
            // Band choice: the selected band, else the first MasterData band, else band 0. For
            // example, with bands PageHeader and MasterData and nothing selected, band 1 is used.
            int band = m_band;
            if (band < 0)
                for (int i = 0; i < m_template.bands.size() && band < 0; ++i)
                    if (m_template.bands[i].kind == TBandKind::MasterData)
                        band = i;
            if (band < 0 && !m_template.bands.isEmpty())
                band = 0;
            if (band >= 0)
                DropField(band, expr, QPointF(0, 0));
        });
    });
    // The canvas selection becomes the designer's selection, read from the first selected item's
    // band and object roles.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        // Skipped while rebuild clears the scene and reselects items, which fires this signal.
        if (m_updating)
            return;
        const QList<QGraphicsItem *> sel = m_scene->selectedItems();
        // An empty selection leaves m_band and m_object as they were.
        if (sel.isEmpty())
            return;
        m_band = sel.first()->data(kBandRole).toInt();
        m_object = sel.first()->data(kObjectRole).toInt();
        // No rebuild here, so the band highlight drawn by rebuild stays as it was until the next
        // change.
        updatePanel();
    });

    // buildPanel has already run, so the panel widgets exist before updatePanel fills them.
    fillTree();
    rebuild();
    updatePanel();
}

// Builds three groups of settings: the selected object, the selected band and the page. Every
// widget's change signal runs the matching apply method through RunCommand, but only when
// m_updating is false. A spin box applies on each value change, so every step of a spin rebuilds
// the scene. Text fields apply only when editing finishes.
void TReportDesignerFrm::buildPanel(QWidget *panel)
{
    auto *v = new QVBoxLayout(panel);
    ObjectBox1 = new QGroupBox(QStringLiteral("对象"), panel);
    auto *of = new QFormLayout(ObjectBox1);
    TextEdit1 = new QLineEdit(ObjectBox1);
    TextEdit1->setObjectName(QStringLiteral("TextEdit1"));
    of->addRow(QStringLiteral("文本"), TextEdit1);
    LeftSpin1 = mmSpin(ObjectBox1, QStringLiteral("LeftSpin1"));
    TopSpin1 = mmSpin(ObjectBox1, QStringLiteral("TopSpin1"));
    WidthSpin1 = mmSpin(ObjectBox1, QStringLiteral("WidthSpin1"));
    HeightSpin1 = mmSpin(ObjectBox1, QStringLiteral("HeightSpin1"));
    of->addRow(QStringLiteral("左"), LeftSpin1);
    of->addRow(QStringLiteral("上"), TopSpin1);
    of->addRow(QStringLiteral("宽"), WidthSpin1);
    of->addRow(QStringLiteral("高"), HeightSpin1);
    FontSizeSpin1 = new QDoubleSpinBox(ObjectBox1);
    FontSizeSpin1->setObjectName(QStringLiteral("FontSizeSpin1"));
    FontSizeSpin1->setRange(4, 96);
    FontSizeSpin1->setDecimals(1);
    of->addRow(QStringLiteral("字号"), FontSizeSpin1);
    BoldCheck1 = new QCheckBox(QStringLiteral("粗体"), ObjectBox1);
    BoldCheck1->setObjectName(QStringLiteral("BoldCheck1"));
    of->addRow(QString(), BoldCheck1);
    AlignBox1 = new QComboBox(ObjectBox1);
    AlignBox1->setObjectName(QStringLiteral("AlignBox1"));
    AlignBox1->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    AlignBox1->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    AlignBox1->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    of->addRow(QStringLiteral("对齐"), AlignBox1);
    FrameCheck1 = new QCheckBox(QStringLiteral("边框"), ObjectBox1);
    FrameCheck1->setObjectName(QStringLiteral("FrameCheck1"));
    of->addRow(QString(), FrameCheck1);
    FormatEdit1 = new QLineEdit(ObjectBox1);
    FormatEdit1->setObjectName(QStringLiteral("FormatEdit1"));
    of->addRow(QStringLiteral("格式"), FormatEdit1);
    WrapCheck1 = new QCheckBox(QStringLiteral("自动换行"), ObjectBox1);
    WrapCheck1->setObjectName(QStringLiteral("WrapCheck1"));
    of->addRow(QString(), WrapCheck1);
    StretchCheck1 = new QCheckBox(QStringLiteral("自动伸展"), ObjectBox1);
    StretchCheck1->setObjectName(QStringLiteral("StretchCheck1"));
    of->addRow(QString(), StretchCheck1);
    v->addWidget(ObjectBox1);

    BandBox1 = new QGroupBox(QStringLiteral("数据带"), panel);
    auto *bf = new QFormLayout(BandBox1);
    BandHeightSpin1 = mmSpin(BandBox1, QStringLiteral("BandHeightSpin1"));
    bf->addRow(QStringLiteral("高度"), BandHeightSpin1);
    DataSetBox1 = new QComboBox(BandBox1);
    DataSetBox1->setObjectName(QStringLiteral("DataSetBox1"));
    // The empty first entry lets a band have no data set.
    DataSetBox1->addItem(QString());
    // Data set names are listed sorted, as in the field tree.
    QStringList names = m_rep.Data().dataSets.keys();
    names.sort();
    DataSetBox1->addItems(names);
    bf->addRow(QStringLiteral("数据集"), DataSetBox1);
    GroupEdit1 = new QLineEdit(BandBox1);
    GroupEdit1->setObjectName(QStringLiteral("GroupEdit1"));
    GroupEdit1->setPlaceholderText(QStringLiteral("d0.Dept"));
    bf->addRow(QStringLiteral("分组条件"), GroupEdit1);
    NewPageCheck1 = new QCheckBox(QStringLiteral("每条另起一页"), BandBox1);
    StretchBandCheck1 = new QCheckBox(QStringLiteral("自动伸展"), BandBox1);
    bf->addRow(QString(), NewPageCheck1);
    bf->addRow(QString(), StretchBandCheck1);
    v->addWidget(BandBox1);

    PageBox1 = new QGroupBox(QStringLiteral("页面"), panel);
    auto *pf = new QFormLayout(PageBox1);
    OrientationBox1 = new QComboBox(PageBox1);
    OrientationBox1->setObjectName(QStringLiteral("OrientationBox1"));
    OrientationBox1->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    pf->addRow(QStringLiteral("方向"), OrientationBox1);
    MarginLeftSpin1 = mmSpin(PageBox1, QStringLiteral("MarginLeftSpin1"), 200);
    MarginTopSpin1 = mmSpin(PageBox1, QStringLiteral("MarginTopSpin1"), 200);
    MarginRightSpin1 = mmSpin(PageBox1, QStringLiteral("MarginRightSpin1"), 200);
    MarginBottomSpin1 = mmSpin(PageBox1, QStringLiteral("MarginBottomSpin1"), 200);
    pf->addRow(QStringLiteral("左边距"), MarginLeftSpin1);
    pf->addRow(QStringLiteral("上边距"), MarginTopSpin1);
    pf->addRow(QStringLiteral("右边距"), MarginRightSpin1);
    pf->addRow(QStringLiteral("下边距"), MarginBottomSpin1);
    v->addWidget(PageBox1);
    v->addStretch(1);

    auto obj = [this] { if (!m_updating) RunCommand([this] { applyObject(); }); };
    connect(TextEdit1, &QLineEdit::editingFinished, this, obj);
    connect(FormatEdit1, &QLineEdit::editingFinished, this, obj);
    for (QDoubleSpinBox *s : {LeftSpin1, TopSpin1, WidthSpin1, HeightSpin1, FontSizeSpin1})
        connect(s, &QDoubleSpinBox::valueChanged, this, obj);
    for (QCheckBox *c : {BoldCheck1, FrameCheck1, WrapCheck1, StretchCheck1})
        connect(c, &QCheckBox::toggled, this, obj);
    connect(AlignBox1, &QComboBox::currentIndexChanged, this, obj);
    auto band = [this] { if (!m_updating) RunCommand([this] { applyBand(); }); };
    connect(BandHeightSpin1, &QDoubleSpinBox::valueChanged, this, band);
    connect(DataSetBox1, &QComboBox::currentIndexChanged, this, band);
    connect(GroupEdit1, &QLineEdit::editingFinished, this, band);
    connect(NewPageCheck1, &QCheckBox::toggled, this, band);
    connect(StretchBandCheck1, &QCheckBox::toggled, this, band);
    auto page = [this] { if (!m_updating) RunCommand([this] { applyPage(); }); };
    connect(OrientationBox1, &QComboBox::currentIndexChanged, this, page);
    for (QDoubleSpinBox *s : {MarginLeftSpin1, MarginTopSpin1, MarginRightSpin1, MarginBottomSpin1})
        connect(s, &QDoubleSpinBox::valueChanged, this, page);
}

// Refills the tree with one top-level node per data set in sorted order, its fields under it, then
// a variables node. A field shows its display label, has data set and field name as tooltip, and
// carries the expression "[name.field]". For example, field Dept of data set d0 carries
// "[d0.Dept]". A data set with no object still gets an empty header node.
void TReportDesignerFrm::fillTree()
{
    FieldTree1->clear();
    QStringList names = m_rep.Data().dataSets.keys();
    names.sort();
    for (const QString &name : names) {
        const TDataSet *set = m_rep.Data().dataSets.value(name);
        auto *top = new QTreeWidgetItem(FieldTree1, {name});
        if (!set)
            continue;
        // Captions, as the windows show them (salary item columns carry the item names).
        for (const TField *f : set->Fields()) {
            auto *item = new QTreeWidgetItem(top, {f->DisplayLabel()});
            item->setToolTip(0, name + QLatin1Char('.') + f->FieldName());
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.%2]").arg(name, f->FieldName()));
        }
        top->setExpanded(true);
    }
    // Report variables come first, then the built-in names, each carried as "[name]".
    auto *vars = new QTreeWidgetItem(FieldTree1, {QStringLiteral("变量")});
    for (const auto &v : m_rep.Variables()) {
        auto *item = new QTreeWidgetItem(vars, {v.first});
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(v.first));
    }
    for (const QString &s : {QStringLiteral("Page"), QStringLiteral("TotalPages"), QStringLiteral("Date"),
                             QStringLiteral("Time"), QStringLiteral("Line")}) {
        auto *item = new QTreeWidgetItem(vars, {s});
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(s));
    }
    vars->setExpanded(true);
}

// Scene y of the top of a band's content area, just below its label strip. It starts at kMargin,
// adds a label plus the scaled height for each earlier band, then adds this band's own label. For
// example, with heights 10 and 20, bandTop(1) is kMargin + kLabel + 10*Scale + kLabel. Passing the
// band count gives the bottom of the last band plus one label.
double TReportDesignerFrm::bandTop(int band) const
{
    double y = kMargin;
    for (int i = 0; i < band && i < m_template.bands.size(); ++i)
        y += kLabel + m_template.bands[i].height * Scale;
    return y + kLabel;
}

// Finds the band whose label strip or content area holds the scene point, or -1 if the point lies
// above or below all bands. x is not tested. mm receives the point in millimetres relative to the
// band's content top-left and the page's left margin. Both values are clamped at 0, so a point on
// the label strip gives y 0.
int TReportDesignerFrm::BandAt(const QPointF &p, QPointF *mm) const
{
    const double left = kMargin + m_template.page.marginLeft * Scale;
    for (int i = 0; i < m_template.bands.size(); ++i) {
        const double top = bandTop(i);
        if (p.y() >= top - kLabel && p.y() < top + m_template.bands[i].height * Scale) {
            if (mm)
                *mm = QPointF(qMax(0.0, (p.x() - left) / Scale), qMax(0.0, (p.y() - top) / Scale));
            return i;
        }
    }
    return -1;
}

// Redraws everything from m_template. A white page runs from 4 above the first band to 8 below the
// last one. Each band has a label strip, a caption and a dashed content rectangle, then one item
// per object. Z values keep the page below the strips and the strips below the labels. m_updating
// suppresses selectionChanged while items are cleared and reselected.
void TReportDesignerFrm::rebuild()
{
    m_updating = true;
    m_scene->clear();
    const TReportPage &pg = m_template.page;
    const double width = pageWidth(pg) * Scale;
    const double left = kMargin + pg.marginLeft * Scale;
    const double inner = (pageWidth(pg) - pg.marginLeft - pg.marginRight) * Scale;
    // Subtracting one label from bandTop(count) gives the bottom edge of the last band's content.
    const double bottom = bandTop(int(m_template.bands.size())) - kLabel;
    m_scene->addRect(QRectF(kMargin, kMargin - 4, width, bottom - kMargin + 12), QPen(Qt::black), Qt::white)->setZValue(-3);
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const TReportBand &band = m_template.bands[b];
        const double top = bandTop(b);
        // The strip is highlighted only when the band itself is selected with no object.
        const bool current = b == m_band && m_object < 0;
        auto *strip = m_scene->addRect(QRectF(left, top - kLabel, inner, kLabel), Qt::NoPen,
                                       current ? QColor(160, 200, 240) : QColor(225, 228, 235));
        strip->setZValue(-2);
        QString caption = bandCaption(band.kind);
        if (!band.name.isEmpty())
            caption += QStringLiteral(": ") + band.name;
        if (!band.dataSet.isEmpty())
            caption += QStringLiteral(" (") + band.dataSet + QLatin1Char(')');
        auto *label = m_scene->addSimpleText(caption);
        QFont f = label->font();
        f.setPixelSize(11);
        label->setFont(f);
        label->setPos(left + 4, top - kLabel + 2);
        label->setZValue(-1);
        auto *area = m_scene->addRect(QRectF(left, top, inner, band.height * Scale), QPen(QColor(200, 200, 200), 0, Qt::DashLine));
        area->setZValue(-2);
        for (int o = 0; o < band.objects.size(); ++o) {
            const TReportObject &obj = band.objects[o];
            auto *item = NewObjectItem(this, b, o, obj);
            const QRectF g = obj.geometry;
            // The item's rect starts at 0,0 and its position carries the geometry's top-left. A
            // size of at least 1 scene unit keeps a zero-height line drawable.
            item->setRect(QRectF(0, 0, qMax(1.0, g.width() * Scale), qMax(1.0, g.height() * Scale)));
            item->setPos(left + g.left() * Scale, top + g.top() * Scale);
            m_scene->addItem(item);
            if (b == m_band && o == m_object)
                item->setSelected(true);
        }
    }
    m_scene->setSceneRect(QRectF(0, 0, width + 2 * kMargin, bottom + kMargin + 8));
    m_updating = false;
}

// Null unless both m_band and m_object index an existing object.
const TReportObject *TReportDesignerFrm::SelectedObjectPtr() const
{
    if (m_band < 0 || m_band >= m_template.bands.size())
        return nullptr;
    const auto &objects = m_template.bands[m_band].objects;
    return m_object >= 0 && m_object < objects.size() ? &objects[m_object] : nullptr;
}

// Out-of-range indexes become -1; an object index is kept only when the band is valid.
void TReportDesignerFrm::Select(int band, int object)
{
    m_band = band >= 0 && band < m_template.bands.size() ? band : -1;
    m_object = m_band >= 0 && object >= 0 && object < m_template.bands[m_band].objects.size() ? object : -1;
    rebuild();
    updatePanel();
}

// Copies the selection and the page into the widgets under m_updating, so setting them does not
// apply back. Without a selected object or band, that group is only disabled and keeps its last
// values. Page fields are always refreshed.
void TReportDesignerFrm::updatePanel()
{
    m_updating = true;
    const TReportObject *o = SelectedObjectPtr();
    ObjectBox1->setEnabled(o != nullptr);
    BandBox1->setEnabled(m_band >= 0);
    if (o) {
        TextEdit1->setText(o->text);
        LeftSpin1->setValue(o->geometry.left());
        TopSpin1->setValue(o->geometry.top());
        WidthSpin1->setValue(o->geometry.width());
        HeightSpin1->setValue(o->geometry.height());
        FontSizeSpin1->setValue(o->font.size);
        BoldCheck1->setChecked(o->font.bold);
        // Only horizontal bits choose the entry, and centre is tested first:
        // AlignRight|AlignVCenter masks to AlignRight and selects index 2.
        const int h = o->alignment & Qt::AlignHorizontal_Mask;
        AlignBox1->setCurrentIndex(h & Qt::AlignHCenter ? 1 : h & Qt::AlignRight ? 2 : 0);
        FrameCheck1->setChecked(o->frame == FrameAll);
        FormatEdit1->setText(o->format);
        WrapCheck1->setChecked(o->wordWrap);
        StretchCheck1->setChecked(o->stretch);
    }
    if (m_band >= 0) {
        const TReportBand &b = m_template.bands[m_band];
        BandHeightSpin1->setValue(b.height);
        int i = DataSetBox1->findText(b.dataSet);
        // A data set name missing from the list is appended so the combo can still show it.
        if (i < 0) {
            DataSetBox1->addItem(b.dataSet);
            i = DataSetBox1->count() - 1;
        }
        DataSetBox1->setCurrentIndex(i);
        GroupEdit1->setText(b.groupCondition);
        GroupEdit1->setEnabled(b.kind == TBandKind::GroupHeader);
        NewPageCheck1->setChecked(b.startNewPage);
        StretchBandCheck1->setChecked(b.stretch);
    }
    const TReportPage &p = m_template.page;
    OrientationBox1->setCurrentIndex(p.landscape ? 1 : 0);
    MarginLeftSpin1->setValue(p.marginLeft);
    MarginTopSpin1->setValue(p.marginTop);
    MarginRightSpin1->setValue(p.marginRight);
    MarginBottomSpin1->setValue(p.marginBottom);
    m_updating = false;
}

// Common end of every edit: mark modified, redraw, refresh the panel.
void TReportDesignerFrm::changed()
{
    m_modified = true;
    rebuild();
    updatePanel();
}

// Writes every object field from the panel at once, whichever widget changed.
void TReportDesignerFrm::applyObject()
{
    if (!SelectedObjectPtr())
        return;
    TReportObject &o = m_template.bands[m_band].objects[m_object];
    o.text = TextEdit1->text();
    o.geometry = QRectF(LeftSpin1->value(), TopSpin1->value(), WidthSpin1->value(), HeightSpin1->value());
    o.font.size = FontSizeSpin1->value();
    o.font.bold = BoldCheck1->isChecked();
    // Replaces only the horizontal alignment bits and keeps the vertical ones.
    o.alignment = (o.alignment & ~int(Qt::AlignHorizontal_Mask)) | AlignBox1->currentData().toInt();
    // The checkbox maps to FrameAll or FrameNone only, so any other frame value becomes FrameNone
    // once the object is applied.
    o.frame = FrameCheck1->isChecked() ? FrameAll : FrameNone;
    o.format = FormatEdit1->text();
    o.wordWrap = WrapCheck1->isChecked();
    o.stretch = StretchCheck1->isChecked();
    changed();
}

// Writes the band fields from the panel. The empty combo entry stores an empty data set name.
void TReportDesignerFrm::applyBand()
{
    if (m_band < 0)
        return;
    TReportBand &b = m_template.bands[m_band];
    b.height = BandHeightSpin1->value();
    b.dataSet = DataSetBox1->currentText();
    // A group condition is stored, trimmed, only on a group header band, the only kind whose field
    // is enabled.
    if (b.kind == TBandKind::GroupHeader)
        b.groupCondition = GroupEdit1->text().trimmed();
    b.startNewPage = NewPageCheck1->isChecked();
    b.stretch = StretchBandCheck1->isChecked();
    changed();
}

void TReportDesignerFrm::applyPage()
{
    TReportPage &p = m_template.page;
    // The paper keeps its size; laying out turns it for landscape.
    p.landscape = OrientationBox1->currentIndex() == 1;
    p.marginLeft = MarginLeftSpin1->value();
    p.marginTop = MarginTopSpin1->value();
    p.marginRight = MarginRightSpin1->value();
    p.marginBottom = MarginBottomSpin1->value();
    changed();
}

// Returns the kind's prefix with the lowest number unused by any object in any band. With Memo1
// and Memo3 present, Memo2 is returned. The loop ends because the set of names is finite.
QString TReportDesignerFrm::uniqueName(TReportObjectKind kind) const
{
    const QString base = kind == TReportObjectKind::Text   ? QStringLiteral("Memo")
                         : kind == TReportObjectKind::Line ? QStringLiteral("Line")
                         : kind == TReportObjectKind::Rect ? QStringLiteral("Shape")
                                                           : QStringLiteral("Picture");
    QSet<QString> used;
    for (const TReportBand &b : m_template.bands)
        for (const TReportObject &o : b.objects)
            used.insert(o.name);
    for (int i = 1;; ++i)
        if (!used.contains(base + QString::number(i)))
            return base + QString::number(i);
}

void TReportDesignerFrm::InsertObject(TReportObjectKind kind)
{
    if (m_template.bands.isEmpty())
        throw EError(QStringLiteral("报表中没有数据带."));
    const int band = m_band >= 0 ? m_band : 0;
    TReportObject o;
    o.kind = kind;
    o.name = uniqueName(kind);
    const double h = qMin(6.0, m_template.bands[band].height);
    o.geometry = kind == TReportObjectKind::Line ? QRectF(0, 0, 40, 0) : QRectF(0, 0, 30, kind == TReportObjectKind::Picture ? qMax(h, 20.0) : h);
    if (kind == TReportObjectKind::Rect)
        o.frame = FrameAll;
    m_template.bands[band].objects.append(o);
    m_band = band;
    m_object = int(m_template.bands[band].objects.size()) - 1;
    changed();
}

// Adds a text object holding the expression at the given millimetre point and selects it; an
// invalid band index does nothing.
void TReportDesignerFrm::DropField(int band, const QString &expression, const QPointF &at)
{
    if (band < 0 || band >= m_template.bands.size())
        return;
    TReportBand &b = m_template.bands[band];
    TReportObject o;
    o.kind = TReportObjectKind::Text;
    o.name = uniqueName(o.kind);
    o.text = expression;
    const double h = qMin(6.0, b.height);
    // y is pulled up so the object fits inside the band: with band height 20 and h 6, a drop at y
    // 18 lands at 14.
    o.geometry = QRectF(at.x(), qMin(at.y(), qMax(0.0, b.height - h)), 30, h);
    b.objects.append(o);
    m_band = band;
    m_object = int(b.objects.size()) - 1;
    changed();
}

// Sets the selected object's geometry. A negative left or top is moved to 0 with the size kept,
// and a negative size is set to 0. There is no limit against the band's size.
void TReportDesignerFrm::SetSelectedGeometry(const QRectF &g)
{
    if (!SelectedObjectPtr())
        return;
    QRectF r = g;
    if (r.left() < 0) r.moveLeft(0);
    if (r.top() < 0) r.moveTop(0);
    if (r.width() < 0) r.setWidth(0);
    if (r.height() < 0) r.setHeight(0);
    m_template.bands[m_band].objects[m_object].geometry = r;
    changed();
}

// Moves by a millimetre delta; arrow keys pass 1.
void TReportDesignerFrm::MoveSelected(double dx, double dy)
{
    if (const TReportObject *o = SelectedObjectPtr())
        SetSelectedGeometry(o->geometry.translated(dx, dy));
}

// Grows or shrinks from the top-left corner, which stays fixed.
void TReportDesignerFrm::ResizeSelected(double dw, double dh)
{
    if (const TReportObject *o = SelectedObjectPtr())
        SetSelectedGeometry(o->geometry.adjusted(0, 0, dw, dh));
}

// Applies a mouse drag of an object to the template. The band under the new scene position decides
// the result, and the top-left is rounded to 0.1 mm, so 12.34 becomes 12.3. Outside every band the
// old position is restored, and the rebuild puts the item back.
void TReportDesignerFrm::ObjectDragged(int band, int object, const QPointF &newScenePos)
{
    if (band < 0 || band >= m_template.bands.size() || object < 0 || object >= m_template.bands[band].objects.size())
        return;
    QPointF mm;
    const int target = BandAt(newScenePos, &mm);
    // o is a copy, so it survives removeAt below.
    TReportObject o = m_template.bands[band].objects[object];
    o.geometry.moveTopLeft(QPointF(qRound(mm.x() * 10) / 10.0, qRound(mm.y() * 10) / 10.0));
    if (target < 0 || target == band) {
        if (target < 0)
            o.geometry.moveTopLeft(m_template.bands[band].objects[object].geometry.topLeft());
        m_template.bands[band].objects[object] = o;
        m_band = band;
        m_object = object;
    } else {
        // Dropped on another band: it moves there.
        m_template.bands[band].objects.removeAt(object);
        m_template.bands[target].objects.append(o);
        m_band = target;
        m_object = int(m_template.bands[target].objects.size()) - 1;
    }
    changed();
}

// The band stays selected after its object is removed.
void TReportDesignerFrm::DeleteSelected()
{
    if (!SelectedObjectPtr())
        return;
    m_template.bands[m_band].objects.removeAt(m_object);
    m_object = -1;
    changed();
}

// Adds a band of the kind and selects it. Its name is the kind's XML name plus one more than the
// count of bands of that kind. A MasterData band gets the first data set name in sorted order, or
// "d0" when there are none.
void TReportDesignerFrm::InsertBand(TBandKind kind)
{
    TReportBand band;
    band.kind = kind;
    int count = 1;
    for (const TReportBand &b : m_template.bands)
        count += b.kind == kind ? 1 : 0;
    band.name = ReportXml::BandKindName(kind) + QString::number(count);
    if (kind == TBandKind::MasterData) {
        QStringList names = m_rep.Data().dataSets.keys();
        names.sort();
        band.dataSet = names.value(0, QStringLiteral("d0"));
    }
    // Bands stand in the order they print.
    int at = 0;
    // Inserts after every band whose kind value is not greater, which relies on the enum's numeric
    // order matching print order. A new band goes after existing bands of the same kind.
    while (at < m_template.bands.size() && int(m_template.bands.at(at).kind) <= int(kind))
        ++at;
    m_template.bands.insert(at, band);
    m_band = at;
    m_object = -1;
    changed();
}

// Removes the selected band with all its objects and clears the selection.
void TReportDesignerFrm::DeleteBand()
{
    if (m_band < 0 || m_band >= m_template.bands.size())
        return;
    m_template.bands.removeAt(m_band);
    m_band = -1;
    m_object = -1;
    changed();
}

// Copies the selected object by value into m_clip; nothing happens when no object is selected.
void TReportDesignerFrm::CopySelected()
{
    if (const TReportObject *o = SelectedObjectPtr()) {
        m_clip = *o;
        m_hasClip = true;
    }
}

// Adds a copy of m_clip to the selected band, or to band 0, with a new name and an offset of 2 mm.
// m_clip itself is unchanged, so repeated pastes all land at the same offset from the copied
// object.
void TReportDesignerFrm::Paste()
{
    if (!m_hasClip || m_template.bands.isEmpty())
        return;
    const int band = m_band >= 0 ? m_band : 0;
    TReportObject o = m_clip;
    o.name = uniqueName(o.kind);
    o.geometry.translate(2, 2);   // beside the original, not over it
    m_template.bands[band].objects.append(o);
    m_band = band;
    m_object = int(m_template.bands[band].objects.size()) - 1;
    changed();
}

// Returns whether the key was handled. An arrow moves the selected object by 1 mm, and Shift with
// an arrow resizes it, so Shift+Left narrows it by 1 mm. An arrow with no selected object is not
// handled. Delete is handled even when nothing is selected.
bool TReportDesignerFrm::HandleKey(int key, Qt::KeyboardModifiers mods)
{
    const bool shift = mods & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
        RunCommand([this] { DeleteSelected(); });
        return true;
    case Qt::Key_C:
        if (mods & Qt::ControlModifier) {
            // Copying cannot fail, so it runs without RunCommand.
            CopySelected();
            return true;
        }
        return false;
    case Qt::Key_V:
        if (mods & Qt::ControlModifier) {
            RunCommand([this] { Paste(); });
            return true;
        }
        return false;
    default:
        return false;
    }
    if (!SelectedObjectPtr())
        return false;
    // The reference captures are safe because RunCommand runs the command before returning.
    RunCommand([&] { shift ? ResizeSelected(dx, dy) : MoveSelected(dx, dy); });
    return true;
}

// Gives the report the edited template only for the preview call, then puts the previous one back;
// without a registered handler nothing happens.
void TReportDesignerFrm::Preview()
{
    if (!TRep::PreviewHandler)
        return;
    const TReportTemplate kept = m_rep.Template();
    m_rep.SetTemplate(m_template);
    TRep::PreviewHandler(m_rep);
    m_rep.SetTemplate(kept);
}

// Stores the edited template through the report. On failure the report's previous template is
// restored and the error rethrown, so m_modified is cleared only after a successful save.
void TReportDesignerFrm::Save()
{
    // Errors of the database reach the command's guard, which shows them; the
    // window and its changes stay.
    const TReportTemplate kept = m_rep.Template();
    m_rep.SetTemplate(m_template);
    try {
        m_rep.Save();
    } catch (...) {
        m_rep.SetTemplate(kept);
        throw;
    }
    m_modified = false;
}

// Writes the edited template as an .fr3 file, defaulting to the report title. The report and
// m_modified are left untouched.
void TReportDesignerFrm::SaveAs()
{
    const QString initial = (m_rep.Title().isEmpty() ? QStringLiteral("报表") : m_rep.Title()) + QStringLiteral(".fr3");
    const QString path = Shell::AskSaveFileName(this, QStringLiteral("另存为"), kFr3Filter, QStringLiteral("fr3"), initial);
    if (path.isEmpty())
        return;
    QFile file(path);
    // Fails when the file cannot be opened or the write reports an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(ReportXml::Save(m_template)) < 0)
        throw EError(QStringLiteral("无法写入文件%1: %2").arg(path, file.errorString()));
}

// Replaces the edited template with one read from a file and clears the selection. changed() marks
// it modified, so it reaches the report only on Save.
void TReportDesignerFrm::Open()
{
    const QString path = Shell::AskOpenFileName(this, QStringLiteral("打开"), kFr3Filter, QString());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("无法打开文件%1: %2").arg(path, file.errorString()));
    TReportTemplate loaded;
    try {
        loaded = ReportXml::Load(file.readAll());
    } catch (const EReportFormat &e) {
        throw EError(QStringLiteral("%1 (第%2行, 第%3列)").arg(e.message()).arg(e.line()).arg(e.column()));
    }
    // The template's Id stays: the next save stores the file's template in its row.
    m_template = loaded;
    m_band = -1;
    m_object = -1;
    changed();
}

// Runs the designer modally for a report, by default over the active window. Visible stay-on-top
// windows are lowered first and restored afterwards. Changing the flag hides a window, so each one
// is shown again.
void TReportDesignerFrm::Show(TRep &rep, QWidget *parent)
{
    // Stay-on-top windows would cover the designer: lowered meanwhile.
    QList<QPointer<QWidget>> lowered;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            w->show();
            lowered << w;
        }
    {
        // The dialog is scoped so that it is destroyed before the windows are raised again.
        TReportDesignerFrm frm(rep, parent ? parent : QApplication::activeWindow());
        frm.exec();
    }
    // QPointer skips windows destroyed while the designer was open.
    for (const QPointer<QWidget> &w : lowered)
        if (w) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
}

// Registers the designer as the report's design handler unless a handler is already set.
void TReportDesignerFrm::Install()
{
    if (!TRep::DesignHandler)
        TRep::DesignHandler = [](TRep &rep) { Show(rep); };
}
