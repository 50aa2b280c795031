/*
 * Four modal dialogs for the grids, each built on TaFrm. The column chooser edits the caller's
 * RColItems in place, finding each entry through the index stored on its row. The sort dialog
 * keeps m_names, m_directions and the list rows parallel, and MoveRow moves all three together.
 * The filter dialog has two pages on a stacked widget: picking a text field and then typing a
 * keyword, which becomes a like filter on the data set. The batch update dialog only collects a
 * field and a value, for its caller to read after it is accepted.
 */
#include "toolkit/GridDialogs.h"

#include "data/DataSet.h"
#include "toolkit/MessageBoxes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Visibility is both shown and tested by comparing a row's second column with this text.
const QString kMark = QStringLiteral("√");

// The first column stretches and the second is fixed at 60 pixels.
QTreeWidget *twoColumnList(QWidget *parent, const QString &first, const QString &second)
{
    auto *list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({first, second});
    list->setRootIsDecorated(false);
    list->setToolTip(QStringLiteral("双击可改变当前值"));
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setStretchLastSection(false);
    list->header()->resizeSection(1, 60);
    return list;
}

// OK is the default button, so Enter triggers it, and it runs onOk through RunCommand. Cancel
// rejects the dialog directly.
QHBoxLayout *okCancel(QVBoxLayout *outer, QDialog *dlg, const std::function<void()> &onOk)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定(&Y)"), dlg);
    auto *cancel = new QPushButton(QStringLiteral("取消(&Q)"), dlg);
    ok->setObjectName(QStringLiteral("OkBtn1"));
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    outer->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dlg, [onOk] { RunCommand(onOk); });
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    return row;
}
} // namespace

// ============================================================================
// Column chooser
// ============================================================================

TxVisibleFrm::TxVisibleFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("xVisibleFrm"))
{
    setWindowTitle(QStringLiteral("列选择"));
    setPosition(Position::CenterOwner);
    resize(300, 400);
    auto *outer = new QVBoxLayout(this);
    m_list = twoColumnList(this, QStringLiteral("列"), QStringLiteral("显示"));
    // InternalMove lets the user reorder the rows by dragging.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    outer->addWidget(m_list, 1);
    okCancel(outer, this, [this] { confirm(); });
    // A click in either column of a row toggles its mark.
    connect(m_list, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem *item) {
        item->setText(1, item->text(1) == kMark ? QString() : kMark);
    });
}

void TxVisibleFrm::LoadColumns(RColItems *items)
{
    m_items = items;
    m_list->clear();
    for (int i = 0; i < items->size(); ++i) {
        auto *row = new QTreeWidgetItem(m_list, {items->at(i).Caption, items->at(i).Visible ? kMark : QString()});
        // The entry's index is stored on the row, so the row still maps to its entry after it has
        // been dragged elsewhere.
        row->setData(0, Qt::UserRole, i);
        // Without the drop flag, a dragged row can only land between rows and never onto another
        // row.
        row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
    }
}

void TxVisibleFrm::confirm()
{
    // Only the Visible flags are written back. The dragged order stays readable through List().
    // With no items loaded, OK just closes the dialog.
    if (m_items) {
        for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
            const QTreeWidgetItem *row = m_list->topLevelItem(r);
            (*m_items)[row->data(0, Qt::UserRole).toInt()].Visible = row->text(1) == kMark;
        }
    }
    accept();
}

// ============================================================================
// Sort dialog
// ============================================================================

TSortFrm::TSortFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("SortFrm"))
{
    setWindowTitle(QStringLiteral("排序"));
    setPosition(Position::CenterOwner);
    resize(340, 420);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序"), this));
    auto *middle = new QHBoxLayout;
    m_list = twoColumnList(this, QStringLiteral("字段"), QStringLiteral("排序"));
    middle->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    m_up = new QPushButton(QStringLiteral("上移(&U)"), this);
    m_down = new QPushButton(QStringLiteral("下移(&D)"), this);
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch(1);
    middle->addLayout(side);
    outer->addLayout(middle, 1);
    okCancel(outer, this, [this] { accept(); });
    // Nothing is current yet; updateButtons sets both buttons once fields are loaded or the
    // current row changes.
    m_up->setEnabled(false);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { CycleDirection(m_list->indexOfTopLevelItem(item)); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(m_up, &QPushButton::clicked, this, [this] {
        const int r = m_list->indexOfTopLevelItem(m_list->currentItem());
        if (r > 0)
            MoveRow(r, r - 1);
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        const int r = m_list->indexOfTopLevelItem(m_list->currentItem());
        if (r >= 0 && r + 1 < m_list->topLevelItemCount())
            MoveRow(r, r + 1);
    });
}

void TSortFrm::LoadSortFields(const TDataSet *dataSet, bool allFields)
{
    m_list->clear();
    m_names.clear();
    m_directions.clear();
    for (const TField *f : dataSet->Fields()) {
        // Calculated, blob and memo fields are never offered for sorting.
        if (f->Calculated() || f->Kind() == TFieldKind::Blob || f->Kind() == TFieldKind::Memo)
            continue;
        if (!allFields && !f->Visible())
            continue;
        m_names << f->FieldName();
        // Every field starts unsorted. The three lists grow together, so a row index is valid in
        // all of them.
        m_directions << QString();
        new QTreeWidgetItem(m_list, {f->DisplayLabel(), QString()});
    }
    updateButtons();
}

namespace {
QString directionLabel(const QString &d)
{
    if (d == QLatin1String("ASC"))
        return QStringLiteral("升序");
    if (d == QLatin1String("DESC"))
        return QStringLiteral("降序");
    return {};
}
} // namespace

void TSortFrm::SetSortString(const QString &sort)
{
    // Parts at commas: a field name (quoted when it holds blanks) and its
    // direction, ascending when none is written ("EmpName, Qty DESC").
    int k = 0;
    // Trace with fields [Qty, EmpName, Price] and "EmpName, Qty DESC": EmpName gets ASC and moves
    // from row 1 to row 0, giving [EmpName, Qty, Price]. Then Qty gets DESC and MoveRow(1, 1)
    // leaves it in place. Directions already set are not cleared first.
    for (const QString &raw : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        QString name, rest;
        if (part.startsWith(QLatin1Char('"'))) {
            const int close = part.indexOf(QLatin1Char('"'), 1);
            // Without a closing quote, the rest of the part is taken as the name and no direction
            // follows.
            name = part.mid(1, close < 0 ? -1 : close - 1);
            rest = close < 0 ? QString() : part.mid(close + 1);
        } else {
            // The first whitespace separates the name from the direction.
            const int blank = part.indexOf(QRegularExpression(QStringLiteral("\\s")));
            name = blank < 0 ? part : part.left(blank);
            rest = blank < 0 ? QString() : part.mid(blank);
        }
        QString direction = rest.trimmed().toUpper();
        if (direction.isEmpty())
            direction = QStringLiteral("ASC");
        const int row = m_names.indexOf(name);
        // An unknown field or a direction other than ASC or DESC skips the part without using a
        // priority slot.
        if (row < 0 || (direction != QLatin1String("ASC") && direction != QLatin1String("DESC")))
            continue;
        m_directions[row] = direction;
        m_list->topLevelItem(row)->setText(1, directionLabel(direction));
        // k counts the parts accepted so far, so each accepted field goes to the next priority
        // row.
        MoveRow(row, qMin(k, int(m_names.size()) - 1));
        ++k;
    }
}

QString TSortFrm::SortString() const
{
    QStringList parts;
    // Only rows with a direction are written, in list order and joined by bare commas, for example
    // "EmpName ASC,Qty DESC".
    for (int r = 0; r < m_names.size(); ++r) {
        if (!m_directions.at(r).isEmpty())
            parts << m_names.at(r) + QLatin1Char(' ') + m_directions.at(r);
    }
    return parts.join(QLatin1Char(','));
}

void TSortFrm::CycleDirection(int row)
{
    if (row < 0 || row >= m_names.size())
        return;
    const QString d = m_directions.at(row);
    // Each call cycles none → ASC → DESC → none.
    m_directions[row] = d.isEmpty() ? QStringLiteral("ASC") : d == QLatin1String("ASC") ? QStringLiteral("DESC") : QString();
    m_list->topLevelItem(row)->setText(1, directionLabel(m_directions.at(row)));
}

void TSortFrm::MoveRow(int from, int to)
{
    // Out-of-range or equal positions change nothing.
    if (from == to || from < 0 || to < 0 || from >= m_names.size() || to >= m_names.size())
        return;
    m_names.move(from, to);
    m_directions.move(from, to);
    // The item itself is moved, keeping its texts, and it is made current so that the up and down
    // buttons follow it.
    QTreeWidgetItem *item = m_list->takeTopLevelItem(from);
    m_list->insertTopLevelItem(to, item);
    m_list->setCurrentItem(item);
    updateButtons();
}

void TSortFrm::updateButtons()
{
    // Up needs a current row below the first, and down needs one above the last.
    const int r = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    m_up->setEnabled(r > 0);
    m_down->setEnabled(r >= 0 && r + 1 < m_list->topLevelItemCount());
}

// ============================================================================
// Filter dialog
// ============================================================================

TFltrDlgFrm::TFltrDlgFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("FltrDlgFrm"))
{
    setWindowTitle(QStringLiteral("过滤"));
    // The dialog stays above the other windows while it is open.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setPosition(Position::CenterOwner);
    auto *outer = new QVBoxLayout(this);
    m_steps = new QStackedWidget(this);
    outer->addWidget(m_steps);

    auto *one = new QWidget;
    auto *l1 = new QVBoxLayout(one);
    l1->addWidget(new QLabel(QStringLiteral("请选择过滤项目"), one));
    m_items = new QListWidget(one);
    m_items->setToolTip(QStringLiteral("双击选择快捷确认"));
    l1->addWidget(m_items);
    auto *b1 = new QHBoxLayout;
    b1->addStretch(1);
    m_next = new QPushButton(QStringLiteral("下一步"), one);
    m_next->setEnabled(false);
    auto *cancel1 = new QPushButton(QStringLiteral("取消"), one);
    b1->addWidget(m_next);
    b1->addWidget(cancel1);
    l1->addLayout(b1);
    m_steps->addWidget(one);

    auto *two = new QWidget;
    auto *l2 = new QVBoxLayout(two);
    l2->addWidget(new QLabel(QStringLiteral("请输入关键字"), two));
    m_keyword = new QLineEdit(two);
    l2->addWidget(m_keyword);
    l2->addStretch(1);
    auto *b2 = new QHBoxLayout;
    b2->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定"), two);
    auto *cancel2 = new QPushButton(QStringLiteral("取消"), two);
    b2->addWidget(ok);
    b2->addWidget(cancel2);
    l2->addLayout(b2);
    m_steps->addWidget(two);

    // "下一步" is enabled only while a field is selected.
    connect(m_items, &QListWidget::currentRowChanged, this, [this](int row) { m_next->setEnabled(row >= 0); });
    connect(m_items, &QListWidget::itemDoubleClicked, this, [this] { goToStepTwo(); });
    connect(m_next, &QPushButton::clicked, this, [this] { goToStepTwo(); });
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    // The OK button and Return in the keyword field both run apply through RunCommand.
    connect(ok, &QPushButton::clicked, this, [this] { RunCommand([this] { apply(); }); });
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { RunCommand([this] { apply(); }); });
}

void TFltrDlgFrm::Fill(TDataSet *dataSet)
{
    m_dataSet = dataSet;
    m_items->clear();
    m_fields.clear();
    for (const TField *f : dataSet->Fields()) {
        // Only visible, non-calculated String and WideString fields are offered, and m_fields is
        // kept at the same index as the list rows.
        if (!f->Calculated() && f->Visible() && (f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString)) {
            m_items->addItem(f->DisplayLabel());
            m_fields << f->FieldName();
        }
    }
    // No field is preselected and the dialog always opens on page one.
    m_items->setCurrentRow(-1);
    m_next->setEnabled(false);
    m_steps->setCurrentIndex(0);
}

void TFltrDlgFrm::goToStepTwo()
{
    // Without a selected field the dialog stays on page one.
    if (m_items->currentRow() < 0)
        return;
    m_steps->setCurrentIndex(1);
    m_keyword->setFocus();
}

void TFltrDlgFrm::apply()
{
    const int row = m_items->currentRow();
    if (!m_dataSet || row < 0)
        return;
    QString text = m_keyword->text();
    // An empty keyword clears the filter text, but filtering is still switched on.
    if (text.isEmpty()) {
        m_dataSet->SetFilterText(QString());
    } else {
        // Single quotes are doubled, so O'Brien on a field Name gives "Name like '%O''Brien%'".
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        m_dataSet->SetFilterText(QStringLiteral("%1 like '%%2%'").arg(m_fields.at(row), text));
    }
    m_dataSet->SetFiltered(true);
    // The dialog is accepted only after the filter has been set.
    accept();
}

bool TFltrDlgFrm::ShowFilter(TDataSet *dataSet, QWidget *parent)
{
    TFltrDlgFrm dlg(parent);
    dlg.Fill(dataSet);
    // The result is true only when the filter was applied; cancelling or closing returns false.
    return dlg.exec() == QDialog::Accepted;
}

// ============================================================================
// Batch update
// ============================================================================

TBatchUpdateFrm::TBatchUpdateFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("BatchUpdateFrm"))
{
    setWindowTitle(QStringLiteral("修改"));
    setPosition(Position::CenterMainWindow);
    auto *outer = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("批量更新"), this);
    auto *grid = new QVBoxLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("项目"), box));
    m_items = new QComboBox(box);
    grid->addWidget(m_items);
    grid->addWidget(new QLabel(QStringLiteral("值为"), box));
    m_value = new QLineEdit(box);
    grid->addWidget(m_value);
    outer->addWidget(box);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(m_ok);
    row->addWidget(cancel);
    outer->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // OK does nothing until an item is chosen in the combo box.
        if (ItemIndex() >= 0)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBatchUpdateFrm::AddItem(const QString &caption, const QString &fieldName)
{
    m_items->addItem(caption, fieldName);
    // Each added item clears the current choice, so ItemIndex stays -1 until the user picks one.
    m_items->setCurrentIndex(-1);
}

int TBatchUpdateFrm::ItemIndex() const { return m_items->currentIndex(); }

// The field name is stored as the item's data, separate from its caption.
QString TBatchUpdateFrm::ItemField() const { return m_items->currentData().toString(); }

QString TBatchUpdateFrm::Value() const { return m_value->text(); }

void TBatchUpdateFrm::SetValue(const QString &value) { m_value->setText(value); }
