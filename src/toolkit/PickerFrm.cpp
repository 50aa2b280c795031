/*
 * Builds a modal picker over a data set: a grid, a choice of text field and a search text that
 * filters the rows, and buttons and menu entries that forward new, edit, delete and pick to the
 * IViewList. Index i of the search combo stands for m_fields[i], which ApplySearch relies on. The
 * filter set on the data set is removed again by the destructor, so the caller gets its data set
 * back unfiltered.
 */
#include "toolkit/PickerFrm.h"

#include "data/Field.h"
#include "personnel/RecordLists.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

TPickerFrm::TPickerFrm(IViewList *list, TDataSet *dataSet, int layoutId, QWidget *parent)
    : TaFrm(parent, QStringLiteral("PickerFrm")), m_list(list), m_dataSet(dataSet)
{
    setWindowTitle(S("选择"));
    setPosition(Position::CenterOwner);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(S("搜索项"), this));
    SrchCombo1 = new QComboBox(this);
    SrchCombo1->setObjectName(QStringLiteral("SrchCombo1"));
    top->addWidget(SrchCombo1);
    top->addWidget(new QLabel(S("搜索值"), this));
    edtValue1 = new QLineEdit(this);
    edtValue1->setObjectName(QStringLiteral("edtValue1"));
    top->addWidget(edtValue1, 1);
    btnSetup1 = new QPushButton(S("设置 ▼"), this);
    btnSetup1->setObjectName(QStringLiteral("btnSetup1"));
    top->addWidget(btnSetup1);
    box->addLayout(top);
    Grid1 = new TDBGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->SetDataSet(dataSet);
    box->addWidget(Grid1, 1);
    auto *bottom = new QHBoxLayout;
    btnNew1 = new QPushButton(S("新添"), this);
    btnNew1->setObjectName(QStringLiteral("btnNew1"));
    bottom->addWidget(btnNew1);
    bottom->addStretch(1);
    OkBtn1 = new QPushButton(S("确定"), this);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    CancelBtn1 = new QPushButton(S("取消"), this);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    bottom->addWidget(OkBtn1);
    bottom->addWidget(CancelBtn1);
    box->addLayout(bottom);
    for (QPushButton *b : {btnSetup1, btnNew1, OkBtn1, CancelBtn1})
        b->setAutoDefault(false);

    // The search fields: the stored text fields, by their captions.
    if (dataSet) {
        for (TField *f : dataSet->Fields()) {
            // Only stored string or wide-string fields are offered, added to m_fields and the
            // combo together so their indexes match.
            if (!f->Calculated() && (f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString)) {
                m_fields << f;
                SrchCombo1->addItem(f->DisplayLabel());
            }
        }
    }
    // No field is chosen at first, so every row stays shown until the operator picks one.
    SrchCombo1->setCurrentIndex(-1);

    // The grid's menu: "添加", "修改" above its own entries, "删除" below.
    QMenu *popup = Grid1->PopupMenuQx();
    QAction *first = popup->actions().value(0);
    auto *add = new QAction(S("添加"), popup);
    auto *edit = new QAction(S("修改"), popup);
    auto *del = new QAction(S("删除"), popup);
    // With an empty grid menu, first is null and these entries are appended instead.
    popup->insertActions(first, {add, edit});
    popup->insertSeparator(first);
    popup->addSeparator();
    popup->addAction(del);
    for (QAction *a : {add, edit, del})
        a->setEnabled(m_list != nullptr);
    btnNew1->setEnabled(m_list != nullptr);
    connect(add, &QAction::triggered, this, [this] { RunCommand([this] { m_list->ViewNew(); }); });
    connect(btnNew1, &QPushButton::clicked, this, [this] { RunCommand([this] { m_list->ViewNew(); }); });
    connect(edit, &QAction::triggered, this, [this] { RunCommand([this] { m_list->ViewEdit(); }); });
    connect(del, &QAction::triggered, this, [this] { RunCommand([this] { m_list->ViewDelete(); }); });
    Grid1->SetLayoutId(layoutId);
    Grid1->LoadLayout(layoutId);

    connect(SrchCombo1, &QComboBox::currentIndexChanged, this, [this] {
        // Clearing the text fires textChanged, which already reruns the search through RunCommand;
        // the direct call here runs outside that guard.
        edtValue1->clear();
        ApplySearch();
        edtValue1->setFocus();
    });
    connect(edtValue1, &QLineEdit::textChanged, this, [this] { RunCommand([this] { ApplySearch(); }); });
    connect(btnSetup1, &QPushButton::clicked, this, [this] {
        Grid1->PopupMenuQx()->popup(btnSetup1->mapToGlobal(QPoint(0, btnSetup1->height())));
    });
    connect(OkBtn1, &QPushButton::clicked, this, [this] { RunCommand([this] { choose(); }); });
    connect(Grid1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { choose(); }); });
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
}

TPickerFrm::~TPickerFrm()
{
    // Leaves the data set unfiltered for its other users once the picker is gone.
    if (m_dataSet)
        m_dataSet->ClearFilter();
}

void TPickerFrm::ApplySearch()
{
    if (!m_dataSet || !m_dataSet->Active())
        return;
    // The old filter is always removed first, so each call starts from all rows and an empty text
    // or no field simply shows them all.
    m_dataSet->ClearFilter();
    const int index = SrchCombo1->currentIndex();
    const QString text = edtValue1->text();
    if (index < 0 || index >= m_fields.size() || text.isEmpty())
        return;
    // Compared as values: whatever the text holds (quotes, percent signs)
    // is only looked for.
    const TField *field = m_fields.at(index);
    // Keeps a storage row when its stored value, read as text, contains the search text in any
    // case; for example "li" keeps "Li Ming" and "Ali".
    m_dataSet->SetFilter([field, text](const TDataSet &ds, int storageRow) {
        return ds.StorageValue(storageRow, field).toString().contains(text, Qt::CaseInsensitive);
    });
}

void TPickerFrm::choose()
{
    if (!m_list) {
        accept();
        return;
    }
    // With a list, an inactive or empty data set leaves the dialog open; otherwise the list takes
    // the pick before the dialog closes with OK.
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return;
    m_list->ViewPick();
    accept();
}

bool SelectFromList(IViewList *list, TDataSet *dataSet, int layoutId, QWidget *owner)
{
    // The picker lives on the stack, so its destructor clears the filter as soon as this returns.
    TPickerFrm frm(list, dataSet, layoutId, owner);
    return frm.exec() == QDialog::Accepted;
}
