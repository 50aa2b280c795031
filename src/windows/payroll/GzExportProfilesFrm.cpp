/*
 * Edits the stored export profiles. reload reads them all into m_profiles and the list. Choosing a
 * row goes through profileChosen, which first settles unsaved edits; showProfile then fills the
 * fields and the column grid. Shown reads the fields back into a profile for SaveClick and
 * CopyClick. m_current indexes m_profiles for the shown profile and m_changed marks unsaved edits.
 * m_showing is raised while the code itself fills widgets, so their signals neither mark changes
 * nor switch profiles, and m_reloads counts reloads so profileChosen can tell that a save
 * happened.
 */
#include "windows/payroll/GzExportProfilesFrm.h"

#include "admin/Operator.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The right needed to open the window and for each command that changes a profile.
enum : int { rtAccounts = 44 };

// Buttons are made non-auto-default so that Enter in a field or grid cell does not press one of
// them.
QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The separators offered; any other may be typed.  The tab is shown by name.
const QString kTabName = QStringLiteral("Tab");

// Only the tab differs between stored and shown form: a stored "\t" shows as "Tab" and separatorOf
// turns "Tab" back, while any other text passes through unchanged both ways.
QString separatorShown(const QString &s) { return s == QStringLiteral("\t") ? kTabName : s; }
QString separatorOf(const QString &shown) { return shown == kTabName ? QStringLiteral("\t") : shown; }

// Captions of the source kinds for each row's kind combo; the combo keeps the enum value as item
// data, which kindChanged and columnAt read back.
QString kindCaption(TGzExportSource k)
{
    switch (k) {
    case TGzExportSource::Item: return QStringLiteral("工资项目");
    case TGzExportSource::Field: return QStringLiteral("员工字段");
    case TGzExportSource::Fixed: return QStringLiteral("固定文本");
    }
    return {};
}
} // namespace

// Help and Cancel are hidden and OK is relabelled "关闭". The item labels are read once here and
// offered in every item source combo for as long as the window stays open.
TgzExportProfilesFrm::TgzExportProfilesFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("gzExportProfilesFrm"))
{
    setWindowTitle(QStringLiteral("导出方案"));
    setPosition(Position::CenterOwner);
    HelpBtn1->hide();
    CancelBtn1->hide();
    OkBtn1->setText(QStringLiteral("关闭"));
    m_itemLabels = GzExportProfiles::ItemLabels();

    auto *outer = new QHBoxLayout(clientArea());
    outer->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    outer->addLayout(left);
    left->addWidget(new QLabel(QStringLiteral("方案"), clientArea()));
    lstProfiles1 = new QListWidget(clientArea());
    lstProfiles1->setObjectName(QStringLiteral("lstProfiles1"));
    lstProfiles1->setMinimumWidth(150);
    lstProfiles1->setMaximumWidth(220);
    left->addWidget(lstProfiles1, 1);
    auto *listButtons = new QHBoxLayout;
    left->addLayout(listButtons);
    btnNew1 = button(clientArea(), QStringLiteral("新建"), "btnNew1");
    btnCopy1 = button(clientArea(), QStringLiteral("复制"), "btnCopy1");
    btnDelete1 = button(clientArea(), QStringLiteral("删除"), "btnDelete1");
    for (QPushButton *b : {btnNew1, btnCopy1, btnDelete1}) {
        b->setMinimumWidth(44);
        listButtons->addWidget(b);
    }

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);
    auto *form = new QGridLayout;
    right->addLayout(form);
    edtName1 = new QLineEdit(clientArea());
    edtName1->setObjectName(QStringLiteral("edtName1"));
    edtName1->setMaxLength(50);
    cmbFormat1 = new QComboBox(clientArea());
    cmbFormat1->setObjectName(QStringLiteral("cmbFormat1"));
    cmbFormat1->addItem(QStringLiteral("Excel 工作簿 (.xlsx)"), int(TGzExportFormat::Xlsx));
    cmbFormat1->addItem(QStringLiteral("CSV 文件 (.csv)"), int(TGzExportFormat::Csv));
    cmbFormat1->addItem(QStringLiteral("分隔文本 (.txt)"), int(TGzExportFormat::SeparatedText));
    cmbFormat1->addItem(QStringLiteral("定长文本 (.txt)"), int(TGzExportFormat::FixedText));
    cmbEncoding1 = new QComboBox(clientArea());
    cmbEncoding1->setObjectName(QStringLiteral("cmbEncoding1"));
    cmbEncoding1->addItem(QStringLiteral("UTF-8"), int(TGzExportEncoding::Utf8));
    cmbEncoding1->addItem(QStringLiteral("GBK"), int(TGzExportEncoding::Gbk));
    cmbSeparator1 = new QComboBox(clientArea());
    cmbSeparator1->setObjectName(QStringLiteral("cmbSeparator1"));
    cmbSeparator1->setEditable(true);
    // Tab is listed under its shown name; the combo is editable, so any separator of up to 10
    // characters may be typed.
    cmbSeparator1->addItems({QStringLiteral("|"), kTabName, QStringLiteral(","), QStringLiteral(";")});
    cmbSeparator1->lineEdit()->setMaxLength(10);
    chkHeader1 = new QCheckBox(QStringLiteral("标题行"), clientArea());
    chkHeader1->setObjectName(QStringLiteral("chkHeader1"));
    chkTotal1 = new QCheckBox(QStringLiteral("合计行"), clientArea());
    chkTotal1->setObjectName(QStringLiteral("chkTotal1"));
    edtNote1 = new QLineEdit(clientArea());
    edtNote1->setObjectName(QStringLiteral("edtNote1"));
    edtNote1->setMaxLength(100);
    auto label = [this](const QString &text) { return new QLabel(text, clientArea()); };
    form->addWidget(label(QStringLiteral("方案名称")), 0, 0);
    form->addWidget(edtName1, 0, 1, 1, 3);
    form->addWidget(label(QStringLiteral("文件格式")), 1, 0);
    form->addWidget(cmbFormat1, 1, 1);
    form->addWidget(label(QStringLiteral("编码")), 1, 2);
    form->addWidget(cmbEncoding1, 1, 3);
    form->addWidget(label(QStringLiteral("分隔符")), 2, 0);
    form->addWidget(cmbSeparator1, 2, 1);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkHeader1);
    checks->addWidget(chkTotal1);
    checks->addStretch(1);
    form->addLayout(checks, 2, 2, 1, 2);
    form->addWidget(label(QStringLiteral("备注")), 3, 0);
    form->addWidget(edtNote1, 3, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    // Five columns in the order of the col constants. Kind, source and width are cell widgets set
    // by addColumnRow; caption and fixed text are plain items.
    grdColumns1 = new QTableWidget(0, 5, clientArea());
    grdColumns1->setObjectName(QStringLiteral("grdColumns1"));
    grdColumns1->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("来源"), QStringLiteral("项目或字段"),
                                            QStringLiteral("固定文本"), QStringLiteral("宽度(字节)")});
    grdColumns1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdColumns1->setSelectionMode(QAbstractItemView::SingleSelection);
    grdColumns1->verticalHeader()->setDefaultSectionSize(24);
    QHeaderView *h = grdColumns1->horizontalHeader();
    h->setSectionResizeMode(colSource, QHeaderView::Stretch);
    grdColumns1->setColumnWidth(colCaption, 120);
    grdColumns1->setColumnWidth(colKind, 84);
    grdColumns1->setColumnWidth(colFixed, 90);
    grdColumns1->setColumnWidth(colWidth, 72);
    right->addWidget(grdColumns1, 1);
    auto *columnButtons = new QHBoxLayout;
    right->addLayout(columnButtons);
    btnAddColumn1 = button(clientArea(), QStringLiteral("添加列"), "btnAddColumn1");
    btnRemoveColumn1 = button(clientArea(), QStringLiteral("删除列"), "btnRemoveColumn1");
    btnUp1 = button(clientArea(), QStringLiteral("上移"), "btnUp1");
    btnDown1 = button(clientArea(), QStringLiteral("下移"), "btnDown1");
    btnSave1 = button(clientArea(), QStringLiteral("保存"), "btnSave1");
    for (QPushButton *b : {btnAddColumn1, btnRemoveColumn1, btnUp1, btnDown1})
        columnButtons->addWidget(b);
    columnButtons->addStretch(1);
    columnButtons->addWidget(btnSave1);
    auto *hint = new QLabel(QStringLiteral("工资项目可写几个名称, 以 | 分隔: 取工资帐套中第一个存在的项目."), clientArea());
    hint->setObjectName(QStringLiteral("lblHint1"));
    hint->setWordWrap(true);
    right->addWidget(hint);

    // Every handler runs through RunCommand, the row change included, so a list click first passes
    // profileChosen's save question.
    connect(lstProfiles1, &QListWidget::currentRowChanged, this, [this](int row) {
        RunCommand([this, row] { profileChosen(row); });
    });
    connect(btnNew1, &QPushButton::clicked, this, [this] { RunCommand([this] { NewClick(); }); });
    connect(btnCopy1, &QPushButton::clicked, this, [this] { RunCommand([this] { CopyClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteClick(); }); });
    connect(btnSave1, &QPushButton::clicked, this, [this] { RunCommand([this] { SaveClick(); }); });
    connect(btnAddColumn1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddColumnClick(); }); });
    connect(btnRemoveColumn1, &QPushButton::clicked, this, [this] { RunCommand([this] { RemoveColumnClick(); }); });
    connect(btnUp1, &QPushButton::clicked, this, [this] { RunCommand([this] { MoveColumn(-1); }); });
    connect(btnDown1, &QPushButton::clicked, this, [this] { RunCommand([this] { MoveColumn(+1); }); });
    connect(edtName1, &QLineEdit::textEdited, this, [this](const QString &name) {
        markChanged();
        // The list shows the name as it is typed.
        if (QListWidgetItem *it = lstProfiles1->item(m_current))
            it->setText(name.trimmed());
    });
    connect(edtNote1, &QLineEdit::textEdited, this, [this] { markChanged(); });
    // The format first decides which fields apply, then the change is marked.
    connect(cmbFormat1, &QComboBox::currentIndexChanged, this, [this] {
        formatChanged();
        markChanged();
    });
    connect(cmbEncoding1, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });
    connect(cmbSeparator1, &QComboBox::currentTextChanged, this, [this] { markChanged(); });
    connect(chkHeader1, &QCheckBox::toggled, this, [this] { markChanged(); });
    connect(chkTotal1, &QCheckBox::toggled, this, [this] { markChanged(); });
    // itemChanged covers only the caption and fixed-text cells; the cell widgets report through
    // their own connections made in addColumnRow.
    connect(grdColumns1, &QTableWidget::itemChanged, this, [this] { markChanged(); });
    connect(grdColumns1, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });

    reload(0);
    resize(760, 520);
}

// frm is set only as the lambda's last step, so null comes back when an earlier step stops it.
// With WA_DeleteOnClose the window deletes itself on closing, so the returned pointer is good only
// while it is open.
TgzExportProfilesFrm *TgzExportProfilesFrm::Open(QWidget *owner)
{
    TgzExportProfilesFrm *frm = nullptr;
    RunCommand([&] {
        gOperator.CheckRight(rtAccounts);
        GzExportProfiles::EnsureShipped();
        auto *w = new TgzExportProfilesFrm(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        frm = w;
    });
    return frm;
}

// The stored profiles again, on the one with the Id (the first without).
void TgzExportProfilesFrm::reload(int selectId)
{
    m_profiles = GzExportProfiles::LoadAll();
    // Each reload bumps this counter; profileChosen compares it around askSave to learn whether a
    // save reloaded the list underneath it.
    ++m_reloads;
    // Clearing and refilling the list emits row changes that must not reach profileChosen.
    m_showing = true;
    lstProfiles1->clear();
    int select = m_profiles.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_profiles.size(); ++i) {
        lstProfiles1->addItem(m_profiles.at(i).ProfileName);
        if (m_profiles.at(i).Id == selectId)
            select = i;
    }
    m_showing = false;
    // m_current is reset before the row is set, so profileChosen does not take the chosen row for
    // the one already shown, and it does show it.
    m_current = -1;
    lstProfiles1->setCurrentRow(select);
    // With no profiles there is no row to choose, so the fields are emptied directly.
    if (select < 0)
        showProfile(RGzExportProfile{});
    updateButtons();
}

// Selects the first profile with exactly this name. The row change then passes through
// profileChosen like a click, save question included. An unknown name changes nothing.
void TgzExportProfilesFrm::ShowProfile(const QString &name)
{
    const QList<QListWidgetItem *> found = lstProfiles1->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        lstProfiles1->setCurrentItem(found.first());
}

void TgzExportProfilesFrm::profileChosen(int row)
{
    // This skips the code's own list changes and a reselect of the shown row, such as the restore
    // after a cancelled question.
    if (m_showing || row == m_current)
        return;
    // The Id, not the row, is kept, since a save reloads m_profiles and can move or remove rows.
    const int targetId = row >= 0 && row < m_profiles.size() ? m_profiles.at(row).Id : 0;
    if (m_changed) {
        const int reloads = m_reloads;
        if (!askSave()) {
            // Back on the changed profile.
            m_showing = true;
            lstProfiles1->setCurrentRow(m_current);
            m_showing = false;
            return;
        }
        // The save's reload already selected the saved profile through a nested profileChosen;
        // selecting the target by Id enters it once more. An unsaved new target has Id 0 and is
        // gone after the reload, so the saved profile stays shown.
        if (reloads != m_reloads) {
            // Saved: the list was read again; on to the profile chosen.
            for (int i = 0; i < m_profiles.size(); ++i)
                if (targetId > 0 && m_profiles.at(i).Id == targetId)
                    lstProfiles1->setCurrentRow(i);
            return;
        }
    }
    // A new profile left unsaved is dropped.
    if (m_current >= 0 && m_current < m_profiles.size() && m_profiles.at(m_current).Id <= 0) {
        const int dropped = m_current;
        m_current = -1;
        m_profiles.removeAt(dropped);
        m_showing = true;
        delete lstProfiles1->takeItem(dropped);
        // Example: with three stored profiles and unsaved new ones at rows 3 and 4, moving from
        // row 3 to row 4 drops row 3, so the target becomes row 3.
        row = row > dropped ? row - 1 : row;
        // The selection shifted with the removal; it is set again while m_showing keeps this from
        // re-entering profileChosen.
        lstProfiles1->setCurrentRow(row);
        m_showing = false;
    }
    m_current = row;
    showProfile(row >= 0 && row < m_profiles.size() ? m_profiles.at(row) : RGzExportProfile{});
    updateButtons();
}

void TgzExportProfilesFrm::showProfile(const RGzExportProfile &p)
{
    // m_showing keeps the widgets' signals from marking a change while the fields are filled.
    // m_changed is cleared at the end because the fields now match the profile.
    m_showing = true;
    edtName1->setText(p.ProfileName);
    cmbFormat1->setCurrentIndex(cmbFormat1->findData(int(p.Format)));
    cmbEncoding1->setCurrentIndex(cmbEncoding1->findData(int(p.Encoding)));
    // An empty stored separator shows as "|"; Shown stores an empty one for every format except
    // separated text.
    cmbSeparator1->setCurrentText(separatorShown(p.Separator.isEmpty() ? QStringLiteral("|") : p.Separator));
    chkHeader1->setChecked(p.HeaderLine);
    chkTotal1->setChecked(p.TotalLine);
    edtNote1->setText(p.Note);
    // Removing the rows also deletes their cell widgets, and with them those widgets' connections.
    grdColumns1->setRowCount(0);
    for (int i = 0; i < p.Columns.size(); ++i)
        addColumnRow(i, p.Columns.at(i));
    // Runs after the grid is filled so that the width column is hidden or shown for this profile's
    // format.
    formatChanged();
    m_showing = false;
    m_changed = false;
}

void TgzExportProfilesFrm::addColumnRow(int row, const RGzExportColumn &c)
{
    // m_showing is saved and restored rather than cleared, because showProfile calls this with it
    // already raised.
    const bool showing = m_showing;
    m_showing = true;
    grdColumns1->insertRow(row);
    grdColumns1->setItem(row, colCaption, new QTableWidgetItem(c.Caption));
    auto *kind = new QComboBox(grdColumns1);
    for (TGzExportSource k : {TGzExportSource::Item, TGzExportSource::Field, TGzExportSource::Fixed})
        kind->addItem(kindCaption(k), int(k));
    kind->setCurrentIndex(kind->findData(int(c.Kind)));
    grdColumns1->setCellWidget(row, colKind, kind);
    auto *source = new QComboBox(grdColumns1);
    grdColumns1->setCellWidget(row, colSource, source);
    grdColumns1->setItem(row, colFixed, new QTableWidgetItem(c.FixedText));
    auto *width = new QSpinBox(grdColumns1);
    width->setRange(0, 1000);
    width->setValue(c.Width);
    grdColumns1->setCellWidget(row, colWidth, width);
    // The source list must be filled for the row's kind before the stored source is set, or
    // findData on the empty combo would find nothing. An item source is set as text because it may
    // hold several labels or one not in the list.
    kindChanged(row);
    if (c.Kind == TGzExportSource::Item)
        source->setCurrentText(c.Source);
    else if (c.Kind == TGzExportSource::Field)
        source->setCurrentIndex(source->findData(c.Source));
    // The row of a widget is looked up when it changes: rows move.
    auto rowOf = [this](QWidget *w) {
        for (int r = 0; r < grdColumns1->rowCount(); ++r)
            for (int col : {colKind, colSource, colWidth})
                if (grdColumns1->cellWidget(r, col) == w)
                    return r;
        return -1;
    };
    // A kind change refills the source list, which drops the chosen source, and then marks the
    // change.
    connect(kind, &QComboBox::currentIndexChanged, this, [this, kind, rowOf] {
        const int r = rowOf(kind);
        if (r >= 0)
            kindChanged(r);
        markChanged();
    });
    connect(source, &QComboBox::currentTextChanged, this, [this] { markChanged(); });
    connect(width, &QSpinBox::valueChanged, this, [this] { markChanged(); });
    m_showing = showing;
}

// The source list follows the kind: item labels (any may be typed, several
// with "|"), the employee fields, nothing for a fixed text.
void TgzExportProfilesFrm::kindChanged(int row)
{
    auto *kind = qobject_cast<QComboBox *>(grdColumns1->cellWidget(row, colKind));
    auto *source = qobject_cast<QComboBox *>(grdColumns1->cellWidget(row, colSource));
    if (!kind || !source)
        return;
    const auto k = TGzExportSource(kind->currentData().toInt());
    const bool showing = m_showing;
    m_showing = true;
    source->clear();
    // Only item sources are editable, so labels joined by "|" or a label missing from the list can
    // be typed; fields must be picked.
    source->setEditable(k == TGzExportSource::Item);
    if (k == TGzExportSource::Item) {
        source->addItems(m_itemLabels);
        // Filling a combo selects its first entry, so the item source is blanked afterwards.
        source->setCurrentText(QString());
        source->lineEdit()->setMaxLength(200);
    } else if (k == TGzExportSource::Field) {
        for (const RGzExportField &f : GzExportFields::All())
            source->addItem(GzExportFields::CaptionOf(f.Key), f.Key);
    }
    source->setEnabled(k != TGzExportSource::Fixed);
    // The fixed-text cell takes input only for a fixed column. For other kinds its text is
    // cleared, so switching away from Fixed loses the text.
    if (QTableWidgetItem *fixed = grdColumns1->item(row, colFixed)) {
        fixed->setFlags(k == TGzExportSource::Fixed ? fixed->flags() | Qt::ItemIsEditable | Qt::ItemIsEnabled
                                                    : fixed->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsEnabled));
        if (k != TGzExportSource::Fixed)
            fixed->setText(QString());
    }
    m_showing = showing;
}

// Reads a row back in the shape addColumnRow takes, and a missing kind widget counts as Fixed.
// Only the part that matches the kind is filled: Source is the typed text for an item or the field
// key for a field, and FixedText is kept only for a fixed column.
RGzExportColumn TgzExportProfilesFrm::columnAt(int row) const
{
    RGzExportColumn c;
    if (QTableWidgetItem *it = grdColumns1->item(row, colCaption))
        c.Caption = it->text();
    auto *kind = qobject_cast<QComboBox *>(grdColumns1->cellWidget(row, colKind));
    auto *source = qobject_cast<QComboBox *>(grdColumns1->cellWidget(row, colSource));
    c.Kind = kind ? TGzExportSource(kind->currentData().toInt()) : TGzExportSource::Fixed;
    if (source && c.Kind == TGzExportSource::Item)
        c.Source = source->currentText();
    else if (source && c.Kind == TGzExportSource::Field)
        c.Source = source->currentData().toString();
    if (QTableWidgetItem *it = grdColumns1->item(row, colFixed); it && c.Kind == TGzExportSource::Fixed)
        c.FixedText = it->text();
    if (auto *width = qobject_cast<QSpinBox *>(grdColumns1->cellWidget(row, colWidth)))
        c.Width = width->value();
    return c;
}

RGzExportProfile TgzExportProfilesFrm::Shown() const
{
    RGzExportProfile p;
    // An unsaved new or copied profile has Id 0 here, as does any read with no profile shown.
    if (m_current >= 0 && m_current < m_profiles.size())
        p.Id = m_profiles.at(m_current).Id;
    p.ProfileName = edtName1->text();
    p.Format = TGzExportFormat(cmbFormat1->currentData().toInt());
    p.Encoding = TGzExportEncoding(cmbEncoding1->currentData().toInt());
    // The separator is kept only for separated text, with "Tab" turned back into a tab character.
    p.Separator = p.Format == TGzExportFormat::SeparatedText ? separatorOf(cmbSeparator1->currentText()) : QString();
    p.HeaderLine = chkHeader1->isChecked();
    p.TotalLine = chkTotal1->isChecked();
    p.Note = edtNote1->text();
    for (int r = 0; r < grdColumns1->rowCount(); ++r)
        p.Columns << columnAt(r);
    return p;
}

// A workbook has no encoding; only separated text has a separator; widths
// count in fixed-width text only.
void TgzExportProfilesFrm::formatChanged()
{
    const auto f = TGzExportFormat(cmbFormat1->currentData().toInt());
    cmbEncoding1->setEnabled(f != TGzExportFormat::Xlsx);
    cmbSeparator1->setEnabled(f == TGzExportFormat::SeparatedText);
    // The width column is only hidden; columnAt still reads the widths, so they stay in the
    // profile under other formats.
    grdColumns1->setColumnHidden(colWidth, f != TGzExportFormat::FixedText);
}

void TgzExportProfilesFrm::markChanged()
{
    // Nothing is marked while the code fills the fields or when no profile is shown, so Save
    // lights only for the clerk's own edits.
    if (m_showing || m_current < 0)
        return;
    m_changed = true;
    updateButtons();
}

void TgzExportProfilesFrm::updateButtons()
{
    // While a profile is shown, formatChanged alone sets the encoding and separator; they are
    // switched off here only when no profile is shown.
    const bool any = m_current >= 0;
    btnCopy1->setEnabled(any);
    btnDelete1->setEnabled(any);
    btnSave1->setEnabled(any && m_changed);
    for (QWidget *w : std::initializer_list<QWidget *>{edtName1, cmbFormat1, chkHeader1, chkTotal1, edtNote1, grdColumns1,
                                                       btnAddColumn1})
        w->setEnabled(any);
    if (!any) {
        cmbEncoding1->setEnabled(false);
        cmbSeparator1->setEnabled(false);
    }
    // Example: with 4 columns and row 3 current, up is enabled and down is not; with no current
    // row only adding a column stays possible.
    const int row = grdColumns1->currentRow();
    const bool onRow = any && row >= 0 && row < grdColumns1->rowCount();
    btnRemoveColumn1->setEnabled(onRow);
    btnUp1->setEnabled(onRow && row > 0);
    btnDown1->setEnabled(onRow && row + 1 < grdColumns1->rowCount());
}

bool TgzExportProfilesFrm::askSave()
{
    const MsgResult answer = MessageSink().show(MsgKind::Question, kInfoCaption,
                                                QStringLiteral("\r\n导出方案\"%1\"已修改,是否保存?\t\t").arg(edtName1->text().trimmed()),
                                                MsgButtons::YesNoCancel);
    // Cancel keeps editing, No discards the edits and Yes saves.
    if (answer == MsgResult::Cancel)
        return false;
    if (answer == MsgResult::No) {
        m_changed = false;
        // The list entry, which followed the typed name, gets back its stored name; the fields
        // keep the edits until another profile is shown.
        if (QListWidgetItem *it = lstProfiles1->item(m_current); it && m_current < m_profiles.size())
            it->setText(m_profiles.at(m_current).ProfileName);
        return true;
    }
    // saved is set only after SaveClick returns, and a successful save clears m_changed; if
    // SaveClick stops early, the answer counts as a failure and the caller stays put.
    bool saved = false;
    RunCommand([&] {
        SaveClick();
        saved = !m_changed;
    });
    return saved;
}

void TgzExportProfilesFrm::NewClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_changed && !askSave())
        return;
    RGzExportProfile p;
    p.ProfileName = QStringLiteral("新方案");
    p.Columns << RGzExportColumn{QStringLiteral("姓名"), TGzExportSource::Field, QStringLiteral("EmpName"), QString(), 20};
    m_profiles << p;
    // m_changed is cleared before selecting so profileChosen does not repeat the question just
    // answered. It is set again after showProfile cleared it, so the new profile counts as
    // unsaved: Save lights, and leaving it asks and drops it on No.
    m_changed = false;
    m_showing = true;
    lstProfiles1->addItem(p.ProfileName);
    m_showing = false;
    lstProfiles1->setCurrentRow(lstProfiles1->count() - 1);
    m_changed = true;
    edtName1->setFocus();
    edtName1->selectAll();
    updateButtons();
}

void TgzExportProfilesFrm::CopyClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current < 0)
        return;
    // The fields are read before askSave because Yes reloads them and No leaves them as they are;
    // either way the copy carries what was shown, edits included.
    RGzExportProfile p = Shown();
    if (m_changed && !askSave())
        return;
    p.Id = 0;
    // The name is cut to 50 characters, the name field's limit.
    p.ProfileName = QString(p.ProfileName.trimmed() + QStringLiteral(" 副本")).left(50);
    // Appended with Id 0 and marked changed like a new profile, so leaving it unsaved drops it.
    m_profiles << p;
    m_showing = true;
    lstProfiles1->addItem(p.ProfileName);
    m_showing = false;
    lstProfiles1->setCurrentRow(lstProfiles1->count() - 1);
    m_changed = true;
    updateButtons();
}

void TgzExportProfilesFrm::DeleteClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current < 0)
        return;
    const RGzExportProfile p = m_profiles.at(m_current);
    if (!ConfirmDelete(QStringLiteral("导出方案\"%1\"").arg(p.ProfileName)))
        return;
    // An unsaved new profile has no stored row: nothing is deleted and the reload just leaves it
    // out.
    if (p.Id > 0)
        GzExportProfiles::Delete(p.Id);
    // Cleared so that the selection made by the reload asks nothing.
    m_changed = false;
    reload(0);
}

void TgzExportProfilesFrm::SaveClick()
{
    gOperator.CheckRight(rtAccounts);
    if (m_current < 0)
        return;
    RGzExportProfile p = Shown();
    // A false from Save is reported as the profile having been deleted; m_changed stays set, so
    // askSave counts this as a failed save.
    if (!GzExportProfiles::Save(p))
        throw EError(QStringLiteral("导出方案\"%1\"已被删除").arg(p.ProfileName));
    m_changed = false;
    // Reselects by p.Id; if no reloaded profile has that Id, reload falls back to the first one.
    reload(p.Id);
}

void TgzExportProfilesFrm::AddColumnClick()
{
    if (m_current < 0)
        return;
    // Example: with three rows and row 0 current, the column goes in at row 1 captioned "列4"; with
    // no current row it is appended.
    const int row = grdColumns1->currentRow() < 0 ? grdColumns1->rowCount() : grdColumns1->currentRow() + 1;
    addColumnRow(row, RGzExportColumn{QStringLiteral("列%1").arg(grdColumns1->rowCount() + 1), TGzExportSource::Item,
                                      QString(), QString(), 10});
    grdColumns1->setCurrentCell(row, colCaption);
    markChanged();
    updateButtons();
}

void TgzExportProfilesFrm::RemoveColumnClick()
{
    const int row = grdColumns1->currentRow();
    if (m_current < 0 || row < 0)
        return;
    grdColumns1->removeRow(row);
    markChanged();
    updateButtons();
}

void TgzExportProfilesFrm::MoveColumn(int step)
{
    const int row = grdColumns1->currentRow();
    const int to = row + step;
    if (m_current < 0 || row < 0 || to < 0 || to >= grdColumns1->rowCount())
        return;
    // The row is rebuilt: its values are read, the row and its widgets removed, and the row made
    // again at the target. Example: with rows A B C D, moving B (row 1) down leaves A C D and
    // inserts at 2, giving A C B D.
    const RGzExportColumn moved = columnAt(row);
    grdColumns1->removeRow(row);
    addColumnRow(to, moved);
    grdColumns1->setCurrentCell(to, colCaption);
    markChanged();
    updateButtons();
}

bool TgzExportProfilesFrm::confirm()
{
    // True when nothing is pending, the clerk answered No, or the save worked. m_changed is then
    // clear, so the close that follows does not ask again.
    return !m_changed || askSave();
}

void TgzExportProfilesFrm::closeEvent(QCloseEvent *event)
{
    // Cancel or a failed save keeps the window open.
    if (m_changed && !askSave()) {
        event->ignore();
        return;
    }
    TADlgFrm::closeEvent(event);
}
