/*
 * Implements the record grid: a QTableView over a TRecordSetModel built on a TDataSet, with a
 * footer of column sums and a context menu of sort, column choice, layout save and export. The
 * view's current row and the data set's record number are kept in step in both directions. Column
 * order, visibility and width travel as TColumnState lists: BuildColumns resets to field order,
 * Columns reads the header, applyStates writes it back, and ColumnLayout converts lists to and
 * from the stored text. Binding sets the data set, then the layout id, then the stored layout. A
 * model reset adopts fields that arrived later and refreshes the sums.
 */
#include "toolkit/DataGrid.h"

#include "admin/Operator.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/RecordSetModel.h"
#include "data/TableExport.h"
#include "data/qxLib.h"
#include "toolkit/ExportWindow.h"
#include "toolkit/GridDelegates.h"
#include "toolkit/GridDialogs.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// Default export window. ExportClick does nothing while this is empty.
std::function<void(TDataSet *, QWidget *)> TqxGridcx::ExportWindow = &TDataExporterFrm::Run;

namespace {

// The shading of rows (TShadingDelegate) is in GridDelegates.

// "NO" in the corner above the row numbers.
class CornerLabel : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the view's corner button: paint events are drawn here and swallowed by
    // returning true, and every other event goes on to the button.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        QPainter p(button);
        p.fillRect(button->rect(), button->palette().button());
        p.setPen(button->palette().color(QPalette::Mid));
        p.drawRect(button->rect().adjusted(0, 0, -1, -1));
        p.setPen(button->palette().color(QPalette::WindowText));
        p.drawText(button->rect(), Qt::AlignCenter, QStringLiteral("NO"));
        return true;
    }
};

// A column a clerk does not read: keys and fields without a caption of
// their own (Id, MonthId, custom fields S1 ... never labelled).  Hidden
// until the column choice shows it.
bool internalByDefault(const TField *f)
{
    // A caption with any character above 0x7f counts as a label of its own. An empty or all-ASCII
    // caption marks the field internal, so "Id" starts hidden.
    const QString label = f->DisplayLabel();
    for (const QChar c : label)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

QString formatSum(double value, bool integer)
{
    // Integer sums are rounded to whole numbers. Other sums keep at most two decimals, with
    // trailing zeros and a bare point dropped: 12.50 gives 12.5, 3.00 gives 3 and 7.126 gives
    // 7.13.
    if (integer)
        return QString::number(qRound64(value));
    QString s = QString::number(value, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace

// The footer row of sums, drawn under the columns it belongs to.
class TGridFooter : public QWidget {
public:
    TGridFooter(TqxGridcx *grid) : QWidget(grid), m_grid(grid)
    {
        // One text line high plus 8 px; hidden until AddFooterSum shows it.
        setFixedHeight(fontMetrics().height() + 8);
        hide();
    }
    void setTexts(const QHash<int, QString> &texts)
    {
        m_texts = texts;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        const QHeaderView *h = m_grid->View()->horizontalHeader();
        // Each text's x is the row-number header width (when shown), plus the section's position
        // in the scrolled viewport, plus the frame. That way sums follow moved, resized and
        // scrolled columns. The text is right-aligned in the section with 2 px on the left and 4
        // px on the right.
        const int offset = m_grid->View()->verticalHeader()->isVisible() ? m_grid->View()->verticalHeader()->width() : 0;
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
            if (h->isSectionHidden(it.key()))
                continue;
            const int x = offset + h->sectionViewportPosition(it.key()) + m_grid->View()->frameWidth();
            p.drawText(QRect(x + 2, 0, h->sectionSize(it.key()) - 6, height()), Qt::AlignRight | Qt::AlignVCenter,
                       it.value());
        }
    }

private:
    TqxGridcx *m_grid;
    QHash<int, QString> m_texts;
};

// ============================================================================
// Construction
// ============================================================================

TqxGridcx::TqxGridcx(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("GridView"));
    m_view->setItemDelegate(new TShadingDelegate(this, m_view));
    // Grids start read-only; SetReadOnly switches the triggers and the model's editability
    // together.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setMinimumWidth(30);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view, 1);
    m_footer = new TGridFooter(this);
    layout->addWidget(m_footer);
    // The first QAbstractButton child is taken as the corner button; without one, the corner keeps
    // its default look.
    if (auto *corner = m_view->findChild<QAbstractButton *>())
        corner->installEventFilter(new CornerLabel(this));

    auto action = [this](const QString &text, void (TqxGridcx::*slot)()) {
        auto *a = new QAction(text, this);
        // Each command slot runs inside RunCommand, so an error from a dialog or an export is
        // reported there instead of escaping into the event loop.
        connect(a, &QAction::triggered, this, [this, slot] { RunCommand([&] { (this->*slot)(); }); });
        return a;
    };
    ActionExport = action(QStringLiteral("导出"), &TqxGridcx::ExportClick);
    ActionExport2Excel = action(QStringLiteral("导出到Excel文档"), &TqxGridcx::SaveToExcelClick);
    ActionExport2Html = action(QStringLiteral("导出到Html网页文件"), &TqxGridcx::SaveToHtmlClick);
    ActionColVisible = action(QStringLiteral("列选择"), &TqxGridcx::PickColumnsClick);
    ActionTableStyleSave = action(QStringLiteral("保存表格样式"), &TqxGridcx::SaveLayoutClick);
    ActionSort = action(QStringLiteral("排序"), &TqxGridcx::SortClick);

    m_menu = new QMenu(this);
    m_menu->addAction(ActionSort);
    m_menu->addSeparator();
    m_menu->addAction(ActionColVisible);
    m_menu->addAction(ActionTableStyleSave);
    m_menu->addSeparator();
    m_menu->addAction(ActionExport2Excel);
    m_menu->addAction(ActionExport2Html);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_view->viewport()->mapToGlobal(pos)); });

    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        Q_EMIT dblClicked();
        // Both signals fire on a double click. The cell signal carries the column's field, or null
        // before a data set is bound.
        Q_EMIT cellDblClicked(m_model ? m_model->fieldAt(index.column()) : nullptr);
    });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT cellClicked(m_model ? m_model->fieldAt(index.column()) : nullptr);
    });
    QHeaderView *h = m_view->horizontalHeader();
    h->setSectionsClickable(true);
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        // A header click sorts by field name through TitleClick, whatever the column's current
        // visual position.
        if (const TField *f = m_model ? m_model->fieldAt(logical) : nullptr)
            RunCommand([&] { TitleClick(f->FieldName()); });
    });
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Widths of shown columns are remembered under the lower-cased field name, so a column
        // that is hidden and shown again returns at its last width. A size of 0 (hiding) is not
        // recorded.
        if (m_model && size > 0)
            if (const TField *f = m_model->fieldAt(logical))
                m_widths.insert(f->FieldName().toLower(), size);
        m_footer->update();
    });
    // The footer takes its text positions from the header, so it repaints whenever columns move or
    // the grid scrolls sideways.
    connect(h, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

TqxGridcx::~TqxGridcx() = default;

TqxGridcx *TqxGridcx::CreateOn(QWidget *parent, int layoutId, TDataSet *dataSet)
{
    auto *grid = new TqxGridcx(parent);
    if (parent) {
        // A parent without a layout gets a margin-free vertical layout so the grid fills it. A
        // null parent only gets the grid created and bound.
        if (!parent->layout()) {
            auto *l = new QVBoxLayout(parent);
            l->setContentsMargins(0, 0, 0, 0);
        }
        parent->layout()->addWidget(grid);
    }
    grid->Bind(dataSet, layoutId);
    return grid;
}

void TqxGridcx::Bind(TDataSet *dataSet, int layoutId)
{
    // The data set comes first so that the model exists before the stored layout rebuilds the
    // columns over its fields.
    SetDataSet(dataSet);
    SetLayoutId(layoutId);
    LoadLayout(layoutId);
}

void TqxGridcx::SetDataSet(TDataSet *dataSet)
{
    // The old model is detached from the view before it is deleted, so the view never holds a
    // deleted model.
    if (m_model) {
        m_view->setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    }
    m_dataSet = dataSet;
    if (!dataSet)
        return;
    m_model = new TRecordSetModel(dataSet, this);
    m_view->setModel(m_model);
    // Editability follows the view's current triggers, so a SetReadOnly(false) made before binding
    // still holds.
    m_model->setEditable(m_view->editTriggers() != QAbstractItemView::NoEditTriggers);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Only a row that differs from the data set's record moves it, which stops the
                // data set's own currentRowChanged from echoing back.
                if (m_dataSet && current.isValid() && current.row() != m_dataSet->RecNo())
                    m_dataSet->SetRecNo(current.row());
                Q_EMIT selectChanged(current.isValid());
            });
    connect(dataSet, &TDataSet::currentRowChanged, this, [this] { syncCurrentRow(); });
    auto refreshSums = [this] {
        if (m_sumFields.isEmpty())
            return;
        QHash<int, QString> texts;
        for (const QString &name : m_sumFields) {
            const int col = logicalOf(name);
            if (col >= 0)
                texts.insert(col, FooterText(name));
        }
        m_footer->setTexts(texts);
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, refreshSums] {
        // Fields that came with the query (opened after the grid was bound)
        // join the columns as those bound with it: internal ones hidden,
        // and as the stored layout has them.
        QList<TColumnState> states = Columns();
        bool added = false;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const TField *f = m_model->fieldAt(c);
            // Fields that are already columns are skipped. Fields that are not Visible are hidden
            // and never become columns.
            if (m_columnFields.contains(f->FieldName()))
                continue;
            if (!f->Visible()) {
                m_view->setColumnHidden(c, true);
                continue;
            }
            m_columnFields << f->FieldName();
            states << TColumnState{f->FieldName(), !internalByDefault(f), f->DisplayWidth()};
            added = true;
        }
        // The stored layout is applied again only when new columns appeared, so that they take
        // their stored place, visibility and width.
        if (added && !m_layoutText.isEmpty())
            ColumnLayout::Apply(states, m_layoutText);
        applyStates(states);
        // The first reset that brings rows fits widths to content, once, and only when there is no
        // stored layout. m_fitted keeps later resets from overriding widths the user has set.
        if (m_layoutText.isEmpty() && !m_fitted && m_model->rowCount() > 0) {
            fitColumnsToContents();
            m_fitted = true;
        }
        refreshSums();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, refreshSums);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, refreshSums);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this, refreshSums](const QModelIndex &tl) {
        refreshSums();
        // Only the field of the top-left changed cell is reported, even when a change spans
        // several columns.
        Q_EMIT editValueChanged(m_model->fieldAt(tl.column()));
    });
    // Every non-internal field shows at first; the stored layout that Bind applies next may change
    // that.
    BuildColumns(true);
    syncCurrentRow();
}

void TqxGridcx::syncCurrentRow()
{
    if (!m_dataSet || !m_model)
        return;
    const int row = m_dataSet->RecNo();
    // A record number outside the model's rows, such as on an empty data set, leaves the view as
    // it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex cur = m_view->currentIndex();
    if (cur.isValid() && cur.row() == row)
        return;
    // The current column is kept; with no current index its column is -1, which becomes 0.
    m_view->setCurrentIndex(m_model->index(row, qMax(0, cur.column())));
}

// ============================================================================
// Columns and layouts
// ============================================================================

int TqxGridcx::logicalOf(const QString &field) const { return m_model ? m_model->columnOf(field) : -1; }

void TqxGridcx::BuildColumns(bool allVisible)
{
    // Clears the column list and the remembered widths. Fields that are not Visible stay out of
    // m_columnFields, so later visibility calls ignore them. With allVisible false every column
    // starts hidden until a layout shows it.
    m_columnFields.clear();
    m_widths.clear();
    if (!m_model)
        return;
    QHeaderView *h = m_view->horizontalHeader();
    QList<TColumnState> states;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const TField *f = m_model->fieldAt(c);
        // Back to field order first.
        const int visual = h->visualIndex(c);
        // Working left to right, each move puts logical column c at visual position c and leaves
        // earlier positions untouched, so afterwards the visual order is the field order.
        if (visual != c)
            h->moveSection(visual, c);
        if (!f->Visible()) {
            m_view->setColumnHidden(c, true);
            continue;
        }
        m_columnFields << f->FieldName();
        states << TColumnState{f->FieldName(), allVisible && !internalByDefault(f), f->DisplayWidth()};
    }
    applyStates(states);
}

void TqxGridcx::applyStates(const QList<TColumnState> &states)
{
    if (!m_model)
        return;
    QHeaderView *h = m_view->horizontalHeader();
    for (int i = 0; i < states.size(); ++i) {
        const int logical = logicalOf(states.at(i).field);
        if (logical < 0)
            continue;
        // Widths are recorded for hidden columns too, so showing one later uses its stored width;
        // only visible columns are resized now.
        m_widths.insert(states.at(i).field.toLower(), states.at(i).width);
        m_view->setColumnHidden(logical, !states.at(i).visible);
        if (states.at(i).visible)
            h->resizeSection(logical, states.at(i).width);
    }
    // Columns in the given order, before the fields that are no columns.
    for (int i = 0; i < states.size(); ++i) {
        const int logical = logicalOf(states.at(i).field);
        if (logical >= 0 && h->visualIndex(logical) != i)
            h->moveSection(h->visualIndex(logical), i);
    }
}

// Without a stored layout the columns take the width of their caption and
// of the first rows' values, no wider than the field's own width: short
// codes and names leave room for the columns after them.
void TqxGridcx::fitColumnsToContents()
{
    QHeaderView *h = m_view->horizontalHeader();
    const QFontMetrics values = m_view->fontMetrics();
    const QFontMetrics captions = h->fontMetrics();
    // Only the first 50 rows are measured, so fitting stays quick on large data sets.
    const int rows = qMin(m_model->rowCount(), 50);
    for (const QString &field : std::as_const(m_columnFields)) {
        const int logical = logicalOf(field);
        if (logical < 0 || h->isSectionHidden(logical))
            continue;
        const TField *f = m_model->fieldAt(logical);
        int width = captions.horizontalAdvance(m_model->headerData(logical, Qt::Horizontal).toString()) + 16;
        for (int r = 0; r < rows; ++r)
            width = qMax(width, values.horizontalAdvance(m_model->data(m_model->index(r, logical)).toString()) + 12);
        // Dates with a time of day need more than a date's width.
        const int widest = f->Kind() == TFieldKind::DateTime ? qMax(f->DisplayWidth(), 140) : f->DisplayWidth();
        // Example: a 30 px caption gives 46 and a 200 px value gives 212. A field width of 120
        // caps that at 120, while a DateTime field of width 80 may reach 140. No column goes below
        // 40.
        width = qBound(40, width, qMax(40, widest));
        h->resizeSection(logical, width);
        m_widths.insert(field.toLower(), width);
    }
}

QList<TColumnState> TqxGridcx::Columns() const
{
    QList<TColumnState> out;
    if (!m_model)
        return out;
    const QHeaderView *h = m_view->horizontalHeader();
    QList<QPair<int, QString>> ordered;
    for (const QString &field : m_columnFields) {
        const int logical = logicalOf(field);
        if (logical >= 0)
            ordered << qMakePair(h->visualIndex(logical), field);
    }
    // Sorting the (visual index, field) pairs yields the columns in the order shown on screen.
    std::sort(ordered.begin(), ordered.end());
    for (const auto &[visual, field] : ordered) {
        const int logical = logicalOf(field);
        const bool visible = !h->isSectionHidden(logical);
        // A hidden column reports its remembered width, or 75 when none is known, so it has a
        // usable width when shown again.
        out << TColumnState{m_model->fieldAt(logical)->FieldName(), visible,
                            visible ? h->sectionSize(logical) : m_widths.value(field.toLower(), 75)};
    }
    return out;
}

void TqxGridcx::SetColumnVisible(const QString &field, bool visible)
{
    const int logical = logicalOf(field);
    // Unknown names, and fields that are not columns, are ignored.
    if (logical < 0 || !m_columnFields.contains(m_model->fieldAt(logical)->FieldName()))
        return;
    m_view->setColumnHidden(logical, !visible);
    if (visible)
        m_view->horizontalHeader()->resizeSection(logical, m_widths.value(field.toLower(), 75));
}

QString TqxGridcx::Layout() const { return ColumnLayout::ToText(Columns()); }

void TqxGridcx::SetLayout(const QString &text)
{
    m_layoutText = text;
    // A non-empty layout marks widths as settled, so no content fitting follows. All columns start
    // hidden and the layout decides which show, where and how wide. An empty text shows every
    // non-internal column and leaves fitting open.
    if (!text.isEmpty())
        m_fitted = true;
    BuildColumns(text.isEmpty());
    if (text.isEmpty())
        return;
    QList<TColumnState> states = Columns();
    ColumnLayout::Apply(states, text);
    applyStates(states);
}

bool TqxGridcx::LoadLayout(int layoutId)
{
    bool found = false;
    const QString text = ColumnLayout::Load(layoutId, &found);
    SetLayout(text);
    // Fitting happens here only with no stored layout and rows already loaded; otherwise the first
    // modelReset that brings rows does it.
    if (text.isEmpty() && !m_fitted && m_model && m_model->rowCount() > 0) {
        fitColumnsToContents();
        m_fitted = true;
    }
    return found;
}

bool TqxGridcx::SaveLayout(int layoutId) { return ColumnLayout::Save(layoutId, Layout()); }

void TqxGridcx::RefreshCaptions()
{
    // Re-emitting headerDataChanged over every column makes the view read all captions again.
    if (m_model)
        Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}

// ============================================================================
// Filter, footer, editing
// ============================================================================

void TqxGridcx::QuickFilter(const QString &text)
{
    if (!m_dataSet || !m_dataSet->Active())
        return;
    if (text.isEmpty()) {
        m_dataSet->SetFilterText(QString());
        m_dataSet->SetFiltered(false);
        return;
    }
    QString quoted = text;
    // Single quotes are doubled so the text stays inside the quoted pattern. Example: O'Neil over
    // fields Name and Code gives "Name like '%O''Neil%' or Code like '%O''Neil%'". Calculated
    // fields are left out. With no string fields, the filter is switched off.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    QStringList conditions;
    for (const TField *f : m_dataSet->Fields()) {
        if (!f->Calculated() && (f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString))
            conditions << QStringLiteral("%1 like '%%2%'").arg(f->FieldName(), quoted);
    }
    m_dataSet->SetFilterText(conditions.join(QStringLiteral(" or ")));
    m_dataSet->SetFiltered(!conditions.isEmpty());
}

void TqxGridcx::AddFooterSum(const QString &fieldName)
{
    // Names compare without case, so a field is summed only once. Texts are keyed by column, so a
    // name that has no column is kept but not drawn.
    if (!m_sumFields.contains(fieldName, Qt::CaseInsensitive))
        m_sumFields << fieldName;
    m_footer->show();
    QHash<int, QString> texts;
    for (const QString &name : m_sumFields) {
        const int col = logicalOf(name);
        if (col >= 0)
            texts.insert(col, FooterText(name));
    }
    m_footer->setTexts(texts);
}

void TqxGridcx::SetFooterCaption(const QString &fieldName, const QString &text)
{
    // A caption replaces the computed sum for that field. Keys are lower-cased, so the lookup in
    // FooterText ignores case.
    m_footerCaptions.insert(fieldName.toLower(), text);
    AddFooterSum(fieldName);
}

QString TqxGridcx::FooterText(const QString &fieldName) const
{
    if (m_footerCaptions.contains(fieldName.toLower()))
        return m_footerCaptions.value(fieldName.toLower());
    const TField *f = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    if (!f)
        return {};
    double sum = 0;
    // With FooterRows set, only the row indexes it accepts, out of RecordCount, are added up;
    // otherwise the data set's SumField gives the total. Values are added as doubles and rounded
    // only for integer fields.
    if (FooterRows) {
        const int rows = m_dataSet->RecordCount();
        for (int row = 0; row < rows; ++row)
            if (FooterRows(row))
                sum += m_dataSet->Value(row, f).toDouble();
    } else {
        sum = m_dataSet->SumField(f);
    }
    return formatSum(sum, f->Kind() == TFieldKind::Integer);
}

void TqxGridcx::SetColumnEditable(const QString &fieldName, bool editable)
{
    if (m_model)
        m_model->setFieldEditable(fieldName, editable);
}

void TqxGridcx::AddExportActions(QMenu *menu) const
{
    for (QAction *a : {ActionExport2Excel, ActionExport2Html})
        if (a)
            menu->addAction(a);
}

void TqxGridcx::AddSetupActions(QMenu *menu) const
{
    for (QAction *a : {ActionColVisible, ActionTableStyleSave})
        if (a)
            menu->addAction(a);
}

void TqxGridcx::SetReadOnly(bool readOnly)
{
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::AllEditTriggers);
    if (m_model)
        m_model->setEditable(!readOnly);
}

bool TqxGridcx::CheckDataSet()
{
    if (!m_dataSet) {
        ShowInfo(QStringLiteral("系统错误: 没有为TqxGridcx.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!m_dataSet->Active()) {
        ShowInfo(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

int TqxGridcx::SelectedCount() const { return int(SelectedRows().size()); }

QList<int> TqxGridcx::SelectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    // Whole selected rows come first; in cell selection, the distinct rows of the selected cells
    // are used instead. The result is ascending, so a batch update walks the rows top to bottom.
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty()) {
        for (const QModelIndex &i : m_view->selectionModel()->selectedIndexes()) {
            if (!rows.contains(i.row()))
                rows << i.row();
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TqxGridcx::RowCount() const { return m_model ? m_model->rowCount() : 0; }

// ============================================================================
// Commands
// ============================================================================

void TqxGridcx::SortClick()
{
    if (!CheckDataSet())
        return;
    TSortFrm dlg(this);
    // The sort dialog lists the data set's fields and starts from the current sort string; Cancel
    // leaves the sort unchanged.
    dlg.LoadSortFields(m_dataSet, true);
    dlg.SetSortString(m_dataSet->SortString());
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_dataSet->SetSortString(dlg.SortString());
}

void TqxGridcx::TitleClick(const QString &fieldName)
{
    if (!m_dataSet || !m_dataSet->Active())
        return;
    const TField *f = m_dataSet->FieldByName(fieldName);
    if (f->Calculated())
        return;
    // Each click cycles a field from absent to ascending (appended as the last key), then to
    // descending, then removed. Fields clicked earlier stay as higher keys. Example: clicking
    // Name, Date, Date gives "Name, Date DESC", and one more click on Date gives "Name". The
    // indicator shows only the last key.
    int at = -1;
    for (int i = 0; i < m_titleSort.size(); ++i) {
        if (m_titleSort.at(i).first.compare(fieldName, Qt::CaseInsensitive) == 0)
            at = i;
    }
    if (at < 0)
        m_titleSort << qMakePair(f->FieldName(), false);
    else if (!m_titleSort.at(at).second)
        m_titleSort[at].second = true;
    else
        m_titleSort.removeAt(at);
    QStringList parts;
    for (const auto &[name, desc] : m_titleSort)
        parts << (desc ? name + QStringLiteral(" DESC") : name);
    m_dataSet->SetSortString(parts.join(QStringLiteral(", ")));
    QHeaderView *h = m_view->horizontalHeader();
    h->setSortIndicatorShown(!m_titleSort.isEmpty());
    if (!m_titleSort.isEmpty()) {
        const auto &last = m_titleSort.last();
        h->setSortIndicator(logicalOf(last.first), last.second ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void TqxGridcx::FilterClick()
{
    if (!CheckDataSet())
        return;
    TFltrDlgFrm::ShowFilter(m_dataSet, this);
}

void TqxGridcx::PickColumnsClick()
{
    gOperator.CheckRight(10008);
    RColItems items;
    // Each item's Index is its position in cols, and that maps the dialog's answer back to the
    // field. The caption comes from the field's label, or the field name when the field is not
    // found.
    const QList<TColumnState> cols = Columns();
    for (int i = 0; i < cols.size(); ++i) {
        const TField *f = m_dataSet->FindField(cols.at(i).field);
        items << RColItem{i, f ? f->DisplayLabel() : cols.at(i).field, cols.at(i).visible};
    }
    TxVisibleFrm dlg(this);
    dlg.LoadColumns(&items);
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (const RColItem &item : items)
        SetColumnVisible(cols.at(item.Index).field, item.Visible);
}

void TqxGridcx::SaveLayoutClick()
{
    gOperator.CheckRight(10006);
    // The success message shows only when the save reports success.
    if (SaveLayout(m_layoutId))
        ShowInfo(QStringLiteral("列样式保存成功."));
}

void TqxGridcx::SaveToExcelClick()
{
    gOperator.CheckRight(10004);
    ExportToExcel();
}

void TqxGridcx::SaveToHtmlClick()
{
    gOperator.CheckRight(10004);
    ExportToHtml();
}

void TqxGridcx::ExportClick()
{
    gOperator.CheckRight(10004);
    if (m_dataSet && m_dataSet->Active() && ExportWindow)
        ExportWindow(m_dataSet, this);
}

namespace {
QList<TExportColumn> shownColumns(const TqxGridcx &grid)
{
    QList<TExportColumn> out;
    // Visible columns in screen order, each with its field and caption, skipping names the data
    // set cannot find, so both exports write what the grid shows.
    for (const TColumnState &c : grid.Columns()) {
        if (!c.visible)
            continue;
        if (const TField *f = grid.DataSet()->FindField(c.field))
            out << TExportColumn{f, f->DisplayLabel()};
    }
    return out;
}
} // namespace

void TqxGridcx::ExportToExcel()
{
    // A workbook file opened with the desktop's spreadsheet program.
    if (!CheckDataSet())
        return;
    const QString file = Shell::AskSaveFileName(this, QStringLiteral("导出到Excel文档"),
                                                QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx|CSV文件(*.csv)|*.csv"),
                                                QStringLiteral("xlsx"), QString());
    if (file.isEmpty())
        return;
    // A .csv suffix selects CSV; any other name is written as an xlsx workbook.
    const bool csv = QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    TableExport::Write(*m_dataSet, shownColumns(*this), csv ? TExportFormat::Csv : TExportFormat::Xlsx, file);
    if (!Shell::OpenDocument(file))
        ShowInfo(QStringLiteral("已导出到 %1,但没有找到打开它的电子表格程序.").arg(file));
}

void TqxGridcx::ExportToHtml()
{
    if (!CheckDataSet())
        return;
    const QString file = Shell::AskSaveFileName(this, QStringLiteral("导出到Html网页文件"),
                                                QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html"),
                                                QStringLiteral("html"), QString());
    if (file.isEmpty())
        return;
    const int count = TableExport::Write(*m_dataSet, shownColumns(*this), TExportFormat::Html, file);
    // Asks whether to open the file, showing the row count the export wrote; only OK opens it.
    if (MessageSink().show(MsgKind::Question, kInfoCaption,
                           QStringLiteral("\r\n导出成功, 共 %1 条记录,是否现在就打开?    ").arg(count), MsgButtons::OkCancel)
        == MsgResult::Ok)
        Shell::OpenDocument(file);
}

void TqxGridcx::BatchUpdateClick()
{
    if (!CheckDataSet())
        return;
    if (!BatchUpdate) {
        ShowInfo(QStringLiteral("没有指定BatchUpdate更新过程, 操作被取消."));
        return;
    }
    // A negative BatchUpdateRight skips the rights check.
    if (BatchUpdateRight >= 0)
        gOperator.CheckRight(BatchUpdateRight);
    TBatchUpdateFrm dlg(this);
    for (const TColumnState &c : Columns()) {
        const TField *f = m_dataSet->FindField(c.field);
        // Only visible, non-calculated fields the model reports editable in row 0 are offered.
        if (c.visible && f && !f->Calculated() && (m_model->flags(m_model->index(0, logicalOf(c.field))) & Qt::ItemIsEditable))
            dlg.AddItem(f->DisplayLabel(), f->FieldName());
    }
    if (dlg.exec() != QDialog::Accepted || dlg.ItemIndex() < 0)
        return;
    TField *field = m_dataSet->FieldByName(dlg.ItemField());
    // For each selected row, in ascending order: move to the row, edit, set the value as text,
    // post, and then call BatchUpdate on the posted record.
    for (int row : SelectedRows()) {
        m_dataSet->SetRecNo(row);
        m_dataSet->Edit();
        field->SetAsString(dlg.Value());
        m_dataSet->Post();
        BatchUpdate(m_dataSet);
    }
}

void TqxGridcx::PopupButtonClick(QWidget *control)
{
    if (!control)
        return;
    // The menu opens at the control's bottom-left corner.
    m_menu->popup(control->mapToGlobal(QPoint(0, control->height())));
}

// ============================================================================
// Grid roles
// ============================================================================

TqxDBGrid::TqxDBGrid(QWidget *parent) : TqxGridcx(parent)
{
    // Whole-row selection with Ctrl and Shift extension, and fixed 18 px rows instead of rows
    // sized from the font.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->verticalHeader()->setDefaultSectionSize(18);
}

void TqxDBGrid::SetLayoutIdAndLoad(int id)
{
    m_layoutId = id;
    LoadLayoutDB(id);
}

bool TqxDBGrid::LoadLayoutDB(int layoutId)
{
    bool found = false;
    const QString text = ColumnLayout::Load(layoutId, &found);
    // Unlike SetLayout with a stored text, columns the layout does not name stay shown. The layout
    // only switches the visibility of the columns it names, and then, when one exists, it is
    // applied again as text for order and widths.
    BuildColumns(true);   // every column shown, also those the layout does not name
    QList<TColumnState> states = Columns();
    ColumnLayout::Apply(states, text);
    for (int i = 0; i < states.size(); ++i)
        SetColumnVisible(states.at(i).field, states.at(i).visible);
    if (!text.isEmpty())
        SetLayout(ColumnLayout::ToText(states));
    return found;
}

void TqxDBGrid::SaveLayoutClick()
{
    gOperator.CheckRight(10006);
    // Without a positive layout id, the widget's "tag" property gives the id. The message is shown
    // without checking what SaveLayout returned.
    SaveLayout(m_layoutId > 0 ? m_layoutId : property("tag").toInt());
    ShowInfo(QStringLiteral("列样式保存成功."));
}

TDBGrid::TDBGrid(QWidget *parent) : TqxGridcx(parent)
{
    // Whole-row selection with the base grid's single-selection mode kept.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
}
