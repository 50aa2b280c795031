/*
 * Builds and drives the record list window: the constructor lays out the toolbar, a filter panel
 * made from the definition's filters and a grid bound to the ops object's rows, and wires every
 * action to IRecordListOps. Query copies the fixed conditions and each filled filter control into
 * the ops' filter object, runs the search and recounts the quick links. A link click resets the
 * controls, sets the link's values through SetFilter and queries. The three helpers below create,
 * read and set a control by filter kind, so they must agree on the widget class of each kind.
 * Controls are found by the filter's first field, a range's second control in m_controls2.
 */
#include "windows/personnel/RecordListFrm.h"

#include "admin/PickLists.h"
#include "data/RecordSet.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "windows/admin/OptionEditorFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Filter controls in a row of the panel: three on a screen of 1024 pixels
// or more, two on a smaller one (a row of three date ranges would not fit).
int perRow(const QWidget *w)
{
    // Falls back to the primary screen when the widget reports none; with no screen at all the
    // answer is three.
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen && screen->availableGeometry().width() < 1024 ? 2 : 3;
}

// Both ends of a range come from this, so they share one widget class; the casts in controlValue
// and setControl depend on the class chosen here per kind.
QWidget *makeControl(const TListFilter &f, QWidget *parent)
{
    switch (f.Kind) {
    case TFilterControl::Text:
        return new QLineEdit(parent);
    case TFilterControl::NumberRange: {
        auto *e = new QLineEdit(parent);
        e->setValidator(new QDoubleValidator(e));
        return e;
    }
    case TFilterControl::DateRange: return TqxDateTimePicker::OptionalDate(parent);
    case TFilterControl::PickList:
    case TFilterControl::Values:
    case TFilterControl::Choice: {
        auto *c = new TqxComboBox(parent);
        // Only a Choice filter is made a drop-down list and fills from f.Choices; the other two
        // kinds replace those lines with loaded ones.
        c->SetDropDownList(f.Kind == TFilterControl::Choice);
        c->addItem(QString());
        QStringList lines = f.Choices;
        // Pick lists come from the global pick lists, Values from the filter's callback split on
        // CRLF with empty lines dropped; a Values filter without a callback gets only the blank
        // entry.
        if (f.Kind != TFilterControl::Choice)
            RunCommand([&] {
                lines = f.Kind == TFilterControl::PickList
                    ? gPickLists.Lines(f.PickList)
                    : (f.Values ? f.Values().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList());
            });
        c->addItems(lines);
        return c;
    }
    }
    // Reached only by a kind outside the enum.
    return nullptr;
}

// A null result means no condition, and fillWhere skips it: " 12.5 " in a number box gives 12.5,
// blank text gives null, and a combo showing "不限" or the blank entry gives null.
QVariant controlValue(const TListFilter &f, QWidget *w)
{
    if (!w)
        return {};
    switch (f.Kind) {
    case TFilterControl::Text: {
        const QString t = static_cast<QLineEdit *>(w)->text().trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case TFilterControl::NumberRange: {
        const QString t = static_cast<QLineEdit *>(w)->text().trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t.toDouble());
    }
    case TFilterControl::DateRange:
        return static_cast<TqxDateTimePicker *>(w)->AsDate();
    case TFilterControl::PickList:
    case TFilterControl::Values:
    case TFilterControl::Choice: {
        const QString t = static_cast<TqxComboBox *>(w)->currentText().trimmed();
        return t.isEmpty() || t == QStringLiteral("不限") ? QVariant() : QVariant(t);
    }
    }
    return {};
}

// A null value clears the control: empty text, a null date, or the combo's blank first entry.
void setControl(const TListFilter &f, QWidget *w, const QVariant &v)
{
    if (!w)
        return;
    switch (f.Kind) {
    case TFilterControl::Text:
    case TFilterControl::NumberRange:
        static_cast<QLineEdit *>(w)->setText(v.isNull() ? QString() : v.toString());
        break;
    case TFilterControl::DateRange:
        static_cast<TqxDateTimePicker *>(w)->SetAsDate(v);
        break;
    default: {
        auto *c = static_cast<TqxComboBox *>(w);
        const QString text = v.isNull() ? QString() : v.toString();
        // An editable combo takes any text as typed; a non-editable one must select an item, so a
        // missing non-empty value is appended first and an empty one falls to index 0.
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            int i = c->findText(text);
            if (i < 0 && !text.isEmpty()) {
                c->addItem(text);   // a link's choice the list does not offer
                i = c->count() - 1;
            }
            c->setCurrentIndex(qMax(0, i));
        }
    }
    }
}

} // namespace

TRecordListFrm::TRecordListFrm(const TRecordListDef &def, IRecordListOps *ops, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("RecordListFrm")), m_def(def), m_ops(ops)
{
    setWindowTitle(def.Caption);
    // Closing destroys the window, and with it the ops object it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    // The filter panel sits between the toolbar and the grid; the grid does not exist yet, which
    // is fine because buildFilters only captures it inside a click handler.
    box->addWidget(buildFilters());

    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    // The grid shows the ops object's data set with the saved layout of LayoutId.
    grdList1->Bind(ops->Rows(), def.LayoutId);
    box->addWidget(grdList1, 1);

    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        return a;
    };
    actNew1 = act(QStringLiteral("新建"), "actNew1", [this] { m_ops->New(this); });
    // The list is queried again only when the import reports success.
    actImport1 = act(QStringLiteral("从Excel导入..."), "actImport1", [this] {
        if (m_ops->Import())
            Query();
    });
    // Hidden unless the kind supports importing; it stays in the "新建" menu, hidden there too.
    actImport1->setVisible(ops->CanImport());
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { m_ops->Delete(); });
    actEdit1 = act(QStringLiteral("修改"), "actEdit1", [this] { m_ops->Edit(this); });
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { m_ops->Search(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { m_ops->PrintList(); });
    // No command of its own; the connect below closes the window.
    actExit1 = act(QStringLiteral(" 退出 "), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);

    auto *newMenu = new QMenu(this);
    // The drop-down needs its own "新建" entry because actNew1 is the split button's default action;
    // this one just forwards to it.
    auto *newOnly = new QAction(QStringLiteral("新建"), newMenu);
    connect(newOnly, &QAction::triggered, actNew1, &QAction::trigger);
    newMenu->addAction(newOnly);
    newMenu->addAction(actImport1);
    newMenu->addSeparator();
    newMenu->addAction(actDelete1);
    auto *exportMenu = new QMenu(this);
    // Each export and setup entry appears only when the grid provides the matching action.
    if (grdList1->ActionExport2Excel)
        exportMenu->addAction(QStringLiteral("导出到Excel文档"), grdList1->ActionExport2Excel, &QAction::trigger);
    if (grdList1->ActionExport2Html)
        exportMenu->addAction(QStringLiteral("导出到Html网页文件"), grdList1->ActionExport2Html, &QAction::trigger);
    actExport1 = act(QStringLiteral("导出"), "actExport1", {});
    actExport1->setMenu(exportMenu);
    auto *setupMenu = new QMenu(this);
    if (grdList1->ActionColVisible)
        setupMenu->addAction(QStringLiteral("列选择"), grdList1->ActionColVisible, &QAction::trigger);
    if (grdList1->ActionTableStyleSave)
        setupMenu->addAction(QStringLiteral("保存表格样式"), grdList1->ActionTableStyleSave, &QAction::trigger);
    // "选项" appears only for kinds with option pages, opening the editor on those pages with this
    // window as owner.
    if (def.OptionPages) {
        setupMenu->addSeparator();
        const int pages = def.OptionPages;
        setupMenu->addAction(QStringLiteral("选项"), this, [this, pages] { TOptionEditorFrm::Open(pages, this); });
    }
    actSetup1 = act(QStringLiteral("设置"), "actSetup1", {});
    actSetup1->setMenu(setupMenu);

    ToolBar1->addAction(actNew1);
    // Turns the "新建" button into a split button: the face creates, the arrow opens the menu.
    if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(actNew1))) {
        b->setMenu(newMenu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    for (QAction *a : {actEdit1, actRefresh1})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    AddToolActions(ToolBar1, {actExport1, actPrint1, actSetup1});
    if (!def.Actions.isEmpty()) {
        ToolBar1->addSeparator();
        // Each kind-specific action runs through RunCommand with this window as owner; Run is
        // copied so the lambda does not depend on the list entry.
        for (const TListAction &extra : def.Actions) {
            auto *a = new QAction(extra.Caption, this);
            const auto run = extra.Run;
            connect(a, &QAction::triggered, this, [this, run] { RunCommand([this, run] { run(this); }); });
            ToolBar1->addAction(a);
        }
    }
    ToolBar1->addSeparator();
    ToolBar1->addAction(actExit1);

    // "添加", "修改", "删除..." above the grid's own entries.
    QMenu *popup = grdList1->PopupMenuQx();
    // With an empty popup first is null, and the inserts then append.
    QAction *first = popup->actions().value(0);
    auto *add = new QAction(QStringLiteral("添加"), popup);
    connect(add, &QAction::triggered, actNew1, &QAction::trigger);
    auto *edit = new QAction(QStringLiteral("修改"), popup);
    connect(edit, &QAction::triggered, actEdit1, &QAction::trigger);
    auto *del = new QAction(QStringLiteral("删除..."), popup);
    connect(del, &QAction::triggered, actDelete1, &QAction::trigger);
    popup->insertActions(first, {add, edit, del});
    popup->insertSeparator(first);
    // A double click on the grid edits, like "修改".
    connect(grdList1, &TqxGridcx::dblClicked, actEdit1, &QAction::trigger);

    SizeForScreen(this, QSize(900, 600));
}

TRecordListFrm::~TRecordListFrm()
{
    // The grid is bound to the ops object's rows, so it goes first; left to Qt, children are
    // deleted only after this body, when m_ops is already gone.
    delete grdList1;   // before the rows it shows
    delete m_ops;
}

// Filters are laid out kPerRow per row, a label in an even column and its control in the next:
// with three per row, index 0–2 fill the always-visible first row at columns 0, 2, 4, index 3
// opens row 0 of the hidden rows, and index 6 starts row 1.
QWidget *TRecordListFrm::buildFilters()
{
    auto *panel = new QWidget(this);
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(6, 2, 6, 2);
    box->setSpacing(2);
    auto *firstRow = new QWidget(panel);
    auto *firstGrid = new QGridLayout(firstRow);
    firstGrid->setContentsMargins(0, 0, 0, 0);
    m_moreRows = new QWidget(panel);
    auto *moreGrid = new QGridLayout(m_moreRows);
    moreGrid->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    const int kPerRow = perRow(this);
    for (const TListFilter &f : std::as_const(m_def.Filters)) {
        QGridLayout *grid = index < kPerRow ? firstGrid : moreGrid;
        QWidget *owner = index < kPerRow ? firstRow : m_moreRows;
        // Rows and columns come from the running index, so filters take their places in the
        // definition's order.
        const int row = index < kPerRow ? 0 : (index - kPerRow) / kPerRow;
        const int column = (index % kPerRow) * 2;
        QWidget *control = makeControl(f, owner);
        control->setObjectName(QStringLiteral("flt") + f.Field);
        m_controls.insert(f.Field, control);
        grid->addWidget(new QLabel(f.Caption, owner), row, column);
        // A range puts both controls and the Caption2 label into one cell; the second is named by
        // Field2 but stored under the first field.
        if (f.Kind == TFilterControl::DateRange || f.Kind == TFilterControl::NumberRange) {
            QWidget *second = makeControl(f, owner);
            second->setObjectName(QStringLiteral("flt") + f.Field2);
            m_controls2.insert(f.Field, second);
            auto *pair = new QHBoxLayout;
            pair->addWidget(control, 1);
            pair->addWidget(new QLabel(f.Caption2, owner));
            pair->addWidget(second, 1);
            grid->addLayout(pair, row, column + 1);
        } else {
            grid->addWidget(control, row, column + 1);
        }
        ++index;
    }
    // Only the control columns stretch, so labels keep their natural width.
    for (QGridLayout *g : {firstGrid, moreGrid})
        for (int c = 0; c < kPerRow; ++c)
            g->setColumnStretch(c * 2 + 1, 1);
    box->addWidget(firstRow);
    box->addWidget(m_moreRows);

    auto *buttons = new QHBoxLayout;
    chkMore1 = new QCheckBox(QStringLiteral("更多条件"), panel);
    chkMore1->setObjectName(QStringLiteral("chkMore1"));
    btnQuery1 = new QPushButton(QStringLiteral("查询"), panel);
    btnQuery1->setObjectName(QStringLiteral("btnQuery1"));
    btnMenu1 = new QPushButton(QStringLiteral("功能▼"), panel);
    btnMenu1->setObjectName(QStringLiteral("btnMenu1"));
    btnReset1 = new QPushButton(QStringLiteral("重置"), panel);
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    // None of the buttons becomes the default button.
    for (QPushButton *b : {btnQuery1, btnMenu1, btnReset1})
        b->setAutoDefault(false);
    if (!m_def.Links.isEmpty())
        buttons->addWidget(new QLabel(QStringLiteral("快捷标签:"), panel));
    // One flat button per link, its count in m_counts at the same index starting at 0; the button
    // text stays empty until the first Query sets it.
    for (int i = 0; i < m_def.Links.size(); ++i) {
        auto *link = new QPushButton(panel);
        link->setObjectName(QStringLiteral("lnk%1").arg(i));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QPushButton { color: #1f4e9c; text-decoration: underline; border: none; }"));
        connect(link, &QPushButton::clicked, this, [this, i] { RunCommand([this, i] { ClickLink(i); }); });
        buttons->addWidget(link);
        Links << link;
        m_counts << 0;
    }
    buttons->addStretch(1);
    buttons->addWidget(chkMore1);
    buttons->addWidget(btnQuery1);
    buttons->addWidget(btnMenu1);
    buttons->addWidget(btnReset1);
    box->addLayout(buttons);

    connect(chkMore1, &QCheckBox::toggled, this, [this](bool on) { SetMoreConditions(on); });
    connect(btnQuery1, &QPushButton::clicked, this, [this] { RunCommand([this] { Query(); }); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { Reset(); });
    connect(btnMenu1, &QPushButton::clicked, this, [this] {
        grdList1->PopupMenuQx()->popup(btnMenu1->mapToGlobal(QPoint(0, btnMenu1->height())));
    });
    // The extra rows start hidden and the checkbox unchecked.
    SetMoreConditions(false);
    return panel;
}

void TRecordListFrm::SetMoreConditions(bool on)
{
    // setChecked fires toggled, which calls this again; the check makes that second call only set
    // visibility and stop.
    if (chkMore1->isChecked() != on)
        chkMore1->setChecked(on);
    m_moreRows->setVisible(on);
}

TDataSet *TRecordListFrm::Rows() const { return m_ops->Rows(); }

void TRecordListFrm::fillWhere()
{
    // Fixed conditions go in first, so a filter on the same field overrides its value when filled.
    TCustomWhere *where = m_ops->Where();
    where->Clear();
    for (auto it = m_def.Fixed.cbegin(); it != m_def.Fixed.cend(); ++it)
        where->FieldByName(it.key())->SetValue(it.value());
    for (const TListFilter &f : std::as_const(m_def.Filters)) {
        const QVariant v = controlValue(f, m_controls.value(f.Field));
        if (!v.isNull())
            where->FieldByName(f.Field)->SetValue(v);
        // The second end is read only for filters that name a Field2.
        if (!f.Field2.isEmpty()) {
            const QVariant v2 = controlValue(f, m_controls2.value(f.Field));
            if (!v2.isNull())
                where->FieldByName(f.Field2)->SetValue(v2);
        }
    }
}

int TRecordListFrm::Query()
{
    // The guard restores the cursor on every exit, including an exception from Search.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    fillWhere();
    const int rows = m_ops->Search();
    // Lets the grid repaint before the link counts run, without taking clicks or keys.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    countLinks();
    return rows;
}

// Each count uses the fixed conditions plus the link's values, the link's winning on a shared key;
// a link without values shows 0 and runs no count.
void TRecordListFrm::countLinks()
{
    for (int i = 0; i < m_def.Links.size(); ++i) {
        const TListLink &l = m_def.Links.at(i);
        QVariantMap values = m_def.Fixed;
        if (l.Values)
            values.insert(l.Values());
        m_counts[i] = l.Values ? m_ops->CountWith(values) : 0;
        Links.at(i)->setText(LinkText(i));
    }
}

QString TRecordListFrm::LinkText(int index) const
{
    // An index outside the links gives an empty text.
    return m_def.Links.value(index).Format.arg(m_counts.value(index));
}

void TRecordListFrm::Reset()
{
    for (const TListFilter &f : std::as_const(m_def.Filters)) {
        setControl(f, m_controls.value(f.Field), QVariant());
        setControl(f, m_controls2.value(f.Field), QVariant());
    }
}

// Every filter whose first or second field matches is set; a field no filter names is ignored.
void TRecordListFrm::SetFilter(const QString &field, const QVariant &value)
{
    for (const TListFilter &f : std::as_const(m_def.Filters)) {
        if (f.Field == field)
            setControl(f, m_controls.value(f.Field), value);
        else if (f.Field2 == field)
            setControl(f, m_controls2.value(f.Field), value);
    }
}

// A link replaces the current filters rather than adding to them; a link without values amounts to
// a reset and a query, and the fixed conditions still apply through fillWhere.
void TRecordListFrm::ClickLink(int index)
{
    const TListLink link = m_def.Links.value(index);
    Reset();
    if (link.Values) {
        const QVariantMap values = link.Values();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            SetFilter(it.key(), it.value());
    }
    Query();
}
