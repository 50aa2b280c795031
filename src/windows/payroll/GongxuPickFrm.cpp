/*
 * Builds the step picker and hands the chosen step to a callback. In product mode a combo box of
 * all products drives ProductChanged, which loads that product's steps into an edit set bound to
 * the grid. In code mode a text field drives CodeChanged, which searches a set holding all steps.
 * Only the set for the chosen mode is created, and Current reads from that set alone. OK, or a
 * double click on the grid, goes through confirm.
 */
#include "windows/payroll/GongxuPickFrm.h"

#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum : int { kProductStepsLayout = 43, kCodeStepsLayout = 46 };
}

TGongxuPickFrm::TGongxuPickFrm(Mode mode, const QString &code, const TPick &pick, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("GongxuPickFrm")), m_mode(mode), m_pick(pick)
{
    setWindowTitle(QStringLiteral("选择"));
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    auto *box = new QVBoxLayout(clientArea());
    box->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    box->addLayout(top);
    grdSteps1 = new TDBGrid(clientArea());
    grdSteps1->setObjectName(QStringLiteral("grdSteps1"));
    if (mode == Mode::Product) {
        m_productSteps = std::make_unique<TGongxuEditSet>();
        top->addWidget(new QLabel(QStringLiteral("生产产品"), clientArea()));
        cmbProduct1 = new TComboBox(clientArea());
        cmbProduct1->setObjectName(QStringLiteral("cmbProduct1"));
        cmbProduct1->SetDropDownList(true);
        top->addWidget(cmbProduct1, 1);
        btnProduct1 = new QToolButton(clientArea());
        btnProduct1->setObjectName(QStringLiteral("btnProduct1"));
        btnProduct1->setText(QStringLiteral("..."));
        top->addWidget(btnProduct1);
        grdSteps1->Bind(m_productSteps->DataSet(), kProductStepsLayout);
        cmbProduct1->LoadProducts(TFactureSet::AllProducts());
        // The last product is picked before the signal is connected, so this does not call
        // ProductChanged. With no products the index is -1. The call at the end of this branch
        // then loads the first grid contents once.
        cmbProduct1->setCurrentIndex(cmbProduct1->count() - 1);
        connect(cmbProduct1, &QComboBox::currentIndexChanged, this, [this] { RunCommand([this] { ProductChanged(); }); });
        connect(btnProduct1, &QToolButton::clicked, this, [this] { RunCommand([this] { cmbProduct1->PickProduct(); }); });
        ProductChanged();
    } else {
        m_allSteps = std::make_unique<TGongxuSet>();
        top->addWidget(new QLabel(QStringLiteral("工序编码"), clientArea()));
        edtCode1 = new QLineEdit(code, clientArea());
        edtCode1->setObjectName(QStringLiteral("edtCode1"));
        top->addWidget(edtCode1, 1);
        grdSteps1->Bind(m_allSteps->DataSet(), kCodeStepsLayout);
        m_allSteps->OpenSteps(code);
        connect(edtCode1, &QLineEdit::textEdited, this, &TGongxuPickFrm::CodeChanged);
    }
    box->addWidget(grdSteps1, 1);
    // A double click goes through the OK button, so it is checked by confirm just like a click on
    // OK.
    connect(grdSteps1, &TqxGridcx::dblClicked, OkBtn1, &QPushButton::click);
    resize(620, 420);
}

// The grid is bound to a set held by a unique_ptr member, and members are destroyed after this
// body runs, so the grid goes first.
TGongxuPickFrm::~TGongxuPickFrm() { delete grdSteps1; }

void TGongxuPickFrm::ProductChanged()
{
    const RFacture picked = cmbProduct1->SelectedProduct();
    RFacture full;
    // An unpicked product, or one that cannot be loaded, gets an empty step list, so the grid
    // never keeps the previous product's steps.
    if (picked.Id > 0 && TFactureSet::LoadFacture(picked.Id, full))
        m_productSteps->LoadSteps(full.Gongxus);
    else
        m_productSteps->LoadSteps({});
}

void TGongxuPickFrm::CodeChanged(const QString &text)
{
    RGongxu ignored;
    // Only the call's effect on the bound set matters here; the record it fills is thrown away.
    m_allSteps->FindByCode(text.trimmed(), ignored);
}

RGongxu TGongxuPickFrm::Current() const
{
    if (m_mode == Mode::Product)
        return m_productSteps->DataSet()->IsEmpty() ? RGongxu() : m_productSteps->GetRecord();
    return m_allSteps->DataSet()->IsEmpty() ? RGongxu() : m_allSteps->GetRecord();
}

bool TGongxuPickFrm::confirm()
{
    const RGongxu g = Current();
    // False keeps the dialog open: an empty grid gives a step with Id 0, so OK does nothing.
    if (g.Id <= 0)
        return false;
    return !m_pick || m_pick(g);
}

void InstallGongxuPicker()
{
    // The current lookup value is ignored: the picker always opens by product with no code. The
    // callback adapts the step into a lookup record, and pick is captured by reference, which
    // works because it is only used during exec.
    LookupPickers::Install(TLookupKind::Gongxu, [](QWidget *owner, const TLookupRecord &, const TLookupPick &pick) {
        TGongxuPickFrm frm(TGongxuPickFrm::Mode::Product, QString(),
                           [&](const RGongxu &g) { return pick(Lookup::Gongxu(g)); }, owner);
        return frm.exec() == QDialog::Accepted;
    });
}
