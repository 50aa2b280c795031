/*
 * Two dialogs for products and their work steps. TFactureListFrm shows all products with a quick
 * search and opens TFactureEditFrm to add or change one. The editor holds the product fields and
 * an editable step grid, imports step names from a text file, and saves through the list's
 * TFactureSet. Used as a picker, the list reloads the chosen product in full and hands it to a
 * callback, which InstallFacturePicker registers for the Facture lookup.
 */
#include "windows/payroll/FactureFrm.h"

#include "data/RecordSetModel.h"
#include "data/qxLib.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"

#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
enum : int { kProductsLayout = 42, kStepsLayout = 43 };
// More than any step file; a bigger file is refused before it is read.
constexpr qint64 kMaxStepFileBytes = 4 * 1024 * 1024;

// With autoDefault off, a focused button does not become the dialog's default, so Enter still goes
// to OK rather than to add, delete or import.
QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ---- Product editor -------------------------------------------------------------------

TFactureEditFrm::TFactureEditFrm(TFactureSet *list, const RFacture &r, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("FactureEditFrm")), m_list(list), m_record(r),
      m_steps(std::make_unique<TGongxuEditSet>())
{
    setWindowTitle(QStringLiteral("工序工价"));
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    auto *box = new QVBoxLayout(clientArea());
    box->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    box->addLayout(form);
    auto edit = [this](const char *name, const QString &text, int length) {
        auto *e = new QLineEdit(text, clientArea());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        return e;
    };
    edtName1 = edit("edtName1", r.ProductName, 50);
    edtPartNo1 = edit("edtPartNo1", r.PartNo, 50);
    edtNotes1 = edit("edtNotes1", r.Notes, 250);
    form->addRow(QStringLiteral("产品名称"), edtName1);
    form->addRow(QStringLiteral("规格型号"), edtPartNo1);
    form->addRow(QStringLiteral("备注"), edtNotes1);
    box->addWidget(new QLabel(QStringLiteral("工序工价"), clientArea()));
    auto *row = new QHBoxLayout;
    box->addLayout(row, 1);
    grdSteps1 = new TEditGrid(clientArea());
    grdSteps1->setObjectName(QStringLiteral("grdSteps1"));
    grdSteps1->Bind(m_steps->DataSet(), kStepsLayout);
    grdSteps1->View()->setSelectionBehavior(QAbstractItemView::SelectItems);
    row->addWidget(grdSteps1, 1);
    auto *buttons = new QVBoxLayout;
    row->addLayout(buttons);
    btnAdd1 = button(clientArea(), QStringLiteral("增加"), "btnAdd1");
    btnDelete1 = button(clientArea(), QStringLiteral("删除"), "btnDelete1");
    btnImport1 = button(clientArea(), QStringLiteral("导入..."), "btnImport1");
    for (QPushButton *b : {btnAdd1, btnDelete1, btnImport1})
        buttons->addWidget(b);
    buttons->addStretch(1);
    connect(btnAdd1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteClick(); }); });
    connect(btnImport1, &QPushButton::clicked, this, [this] { RunCommand([this] { ImportClick(); }); });
    // The steps are loaded after the grid is bound to the same set, so they show as soon as the
    // dialog opens.
    m_steps->LoadSteps(r.Gongxus);
    resize(560, 420);
}

// The grid is bound to m_steps' data set, so it is deleted before that member is destroyed.
TFactureEditFrm::~TFactureEditFrm() { delete grdSteps1; }

// Appends a step, then puts the cursor in the last row's Name cell and focuses the grid; e.g.
// after 3 steps the cursor lands on row index 3, ready for typing.
void TFactureEditFrm::AddClick()
{
    m_steps->AppendStep();
    QTableView *v = grdSteps1->View();
    const QModelIndex at = v->model()->index(m_steps->DataSet()->RecordCount() - 1,
                                             grdSteps1->Model()->columnOf(QStringLiteral("Name")));
    v->setCurrentIndex(at);
    v->setFocus();
}

void TFactureEditFrm::DeleteClick()
{
    // A pending edit or insert is discarded first; then, if rows remain, the current one is
    // deleted.
    TDataSet *ds = m_steps->DataSet();
    if (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)
        ds->Cancel();
    if (!ds->IsEmpty())
        ds->Delete();
}

// All or nothing: a file that is too large, cannot be opened, is rejected by ReadStepNames, or
// would push the total past kMaxStepLines adds no step and shows why.
bool TFactureEditFrm::ImportFile(const QString &path)
{
    QFile f(path);
    // QFile::size works on the unopened path, so the size is checked before anything is read.
    if (f.size() > kMaxStepFileBytes) {
        ShowInfo(QStringLiteral("文件太大,不是工序名称的文本文件,没有导入任何工序."));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        ShowInfo(QStringLiteral("无法打开文件 %1.").arg(path));
        return false;
    }
    QStringList names;
    QString why;
    if (!ReadStepNames(f.readAll(), names, &why)) {
        ShowInfo(why);
        return false;
    }
    // Example: 8 steps in the grid plus 5 names in the file make 13, which is checked against
    // kMaxStepLines before any row is added.
    if (m_steps->DataSet()->RecordCount() + names.size() > kMaxStepLines) {
        ShowInfo(QStringLiteral("一个产品的工序不能超过%1个,没有导入任何工序.").arg(kMaxStepLines));
        return false;
    }
    m_steps->DataSet()->DisableControls();
    for (const QString &n : std::as_const(names))
        m_steps->AppendStep(n);
    m_steps->DataSet()->EnableControls();
    return true;
}

// Only an existing file can be chosen; a cancelled dialog or an empty selection imports nothing.
void TFactureEditFrm::ImportClick()
{
    QFileDialog dlg(this, QStringLiteral("导入..."), QString(), QStringLiteral("文本文件 (*.txt)"));
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    ImportFile(dlg.selectedFiles().first());
}

// A blank or whitespace-only name is refused and focus returns to it. The record starts from
// m_record so its Id carries over; an existing product passes its old version, a new one nullptr.
// m_record takes the new values only after SaveFacture succeeds.
bool TFactureEditFrm::confirm()
{
    if (edtName1->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("产品名称不能为空"));
        edtName1->setFocus();
        return false;
    }
    RFacture r = m_record;
    r.ProductName = edtName1->text();
    r.PartNo = edtPartNo1->text();
    r.Notes = edtNotes1->text();
    r.Gongxus = m_steps->GetSteps();
    if (!m_list->SaveFacture(r, m_record.Id > 0 ? &m_record : nullptr))
        return false;
    m_record = r;
    return true;
}

// ---- Product list ------------------------------------------------------------------------

TFactureListFrm::TFactureListFrm(const TPick &pick, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("FactureListFrm")), m_pick(pick), m_products(std::make_unique<TFactureSet>())
{
    setWindowTitle(QStringLiteral("产品"));
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    auto *box = new QVBoxLayout(clientArea());
    box->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    box->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("搜索"), clientArea()));
    edtSearch1 = new QLineEdit(clientArea());
    edtSearch1->setObjectName(QStringLiteral("edtSearch1"));
    top->addWidget(edtSearch1, 1);
    btnAdd1 = button(clientArea(), QStringLiteral("添加"), "btnAdd1");
    btnEdit1 = button(clientArea(), QStringLiteral("修改"), "btnEdit1");
    btnFilter1 = button(clientArea(), QStringLiteral("..."), "btnFilter1");
    for (QPushButton *b : {btnAdd1, btnEdit1, btnFilter1})
        top->addWidget(b);
    grdList1 = new TDBGrid(clientArea());
    grdList1->setObjectName(QStringLiteral("grdList1"));
    grdList1->Bind(m_products->DataSet(), kProductsLayout);
    box->addWidget(grdList1, 1);
    // Each keystroke filters the grid at once.
    connect(edtSearch1, &QLineEdit::textChanged, this, &TFactureListFrm::SearchChanged);
    connect(btnAdd1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddClick(); }); });
    connect(btnEdit1, &QPushButton::clicked, this, [this] { RunCommand([this] { EditClick(); }); });
    connect(btnFilter1, &QPushButton::clicked, grdList1, &TqxGridcx::FilterClick);
    // Double-click acts as OK, so it goes through confirm.
    connect(grdList1, &TqxGridcx::dblClicked, OkBtn1, &QPushButton::click);
    m_products->OpenAll();
    resize(560, 400);
}

TFactureListFrm::~TFactureListFrm() { delete grdList1; }

void TFactureListFrm::SearchChanged(const QString &text) { grdList1->QuickFilter(text); }

void TFactureListFrm::AddClick()
{
    TFactureEditFrm editor(m_products.get(), RFacture(), this);
    editor.exec();
}

// The full product, steps included, is read again by the current row's Id; if that fails, the
// editor does not open.
void TFactureListFrm::EditClick()
{
    if (m_products->DataSet()->IsEmpty())
        return;
    RFacture r;
    if (!TFactureSet::LoadFacture(m_products->GetRecord().Id, r))
        return;
    TFactureEditFrm editor(m_products.get(), r, this);
    editor.exec();
}

// Nothing is picked from an empty list or when the product cannot be read. Without a pick callback
// any readable product is accepted; otherwise the callback's answer decides.
bool TFactureListFrm::confirm()
{
    if (m_products->DataSet()->IsEmpty())
        return false;
    RFacture r;
    if (!TFactureSet::LoadFacture(m_products->GetRecord().Id, r))
        return false;
    return !m_pick || m_pick(r);
}

// The picker shows a product list whose callback converts the product with Lookup::Facture and
// hands it to the lookup's pick; it reports true only when the dialog is accepted. The
// by-reference capture holds because the dialog lives only within this call.
void InstallFacturePicker()
{
    LookupPickers::Install(TLookupKind::Facture, [](QWidget *owner, const TLookupRecord &, const TLookupPick &pick) {
        TFactureListFrm frm([&](const RFacture &r) { return pick(Lookup::Facture(r)); }, owner);
        return frm.exec() == QDialog::Accepted;
    });
}
