/*
 * Edits the payroll parameters of one account set at a time. TgzParamsFrm fills the account combo
 * from TgzAccountSet, opens the parameter set of the chosen account and shows it in the grid. Its
 * buttons and the grid double-click run AddClick, EditClick and DeleteClick through RunCommand.
 * Adding and editing open TgzParamEditFrm on a record; the editor checks the input and saves
 * through the shared TgzParamSet, and on acceptance the list reopens on the saved row. The button
 * states follow the account choice and whether the set has rows.
 */
#include "windows/payroll/GzParamsFrm.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "payroll/GzAccounts.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {
// rtAccounts is the right checked before the list opens and before each save, add, edit or delete.
// kParamsLayout is the layout number bound to the grid, and kPrintGroup is the number passed to
// PrintGrid.
enum : int { rtAccounts = 44, kParamsLayout = 59, kPrintGroup = 61 };

// The names a lawful payroll usually needs; any other name may be typed.
const QStringList &usualNames()
{
    // Built once on the first call and shared by every editor. The combo only offers these names;
    // the name saved is whatever text the editable combo holds.
    static const QStringList names{
        QStringLiteral("社保基数上限"), QStringLiteral("社保基数下限"), QStringLiteral("公积金基数上限"),
        QStringLiteral("公积金基数下限"), QStringLiteral("养老个人比例"), QStringLiteral("医疗个人比例"),
        QStringLiteral("失业个人比例"), QStringLiteral("公积金比例"), QStringLiteral("减除费用")};
    return names;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without autoDefault, a button that gets focus does not take the Enter key from the dialog's
    // OK button.
    b->setAutoDefault(false);
    return b;
}

// Keeps up to 15 significant digits, so a stored 0.08 shows as "0.08" and a whole value shows with
// no decimals, instead of being padded or rounded to fixed places.
QString numberText(double v) { return QString::number(v, 'g', 15); }
} // namespace

// ---- Editor ------------------------------------------------------------------------

TgzParamEditFrm::TgzParamEditFrm(TgzParamSet *list, const RgzParam &r, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzParamEditFrm")), m_list(list), m_record(r)
{
    setWindowTitle(QStringLiteral("参数"));
    setPosition(Position::CenterOwner);
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    auto *form = new QFormLayout(clientArea());
    cmbName1 = new QComboBox(clientArea());
    cmbName1->setObjectName(QStringLiteral("cmbName1"));
    cmbName1->setEditable(true);
    cmbName1->addItems(usualNames());
    cmbName1->setCurrentText(r.ParamName);
    cmbName1->lineEdit()->setMaxLength(50);
    // A new parameter (Id 0 or less) starts with an empty value field instead of "0", so confirm
    // makes the operator type a value.
    edtValue1 = new QLineEdit(r.Id > 0 ? numberText(r.ParamValue) : QString(), clientArea());
    edtValue1->setObjectName(QStringLiteral("edtValue1"));
    spnYear1 = new QSpinBox(clientArea());
    spnYear1->setObjectName(QStringLiteral("spnYear1"));
    spnYear1->setRange(1900, 9999);
    // A record without a valid year starts at the current year. The month falls back to 1 when it
    // is outside 1 to 12, which the spin box could not show.
    spnYear1->setValue(r.ValidYear > 0 ? r.ValidYear : ClockToday().year());
    spnMonth1 = new QSpinBox(clientArea());
    spnMonth1->setObjectName(QStringLiteral("spnMonth1"));
    spnMonth1->setRange(1, 12);
    spnMonth1->setValue(r.ValidMonth >= 1 && r.ValidMonth <= 12 ? r.ValidMonth : 1);
    edtNote1 = new QLineEdit(r.Note, clientArea());
    edtNote1->setObjectName(QStringLiteral("edtNote1"));
    edtNote1->setMaxLength(100);
    form->addRow(QStringLiteral("参数名称"), cmbName1);
    form->addRow(QStringLiteral("数值"), edtValue1);
    form->addRow(QStringLiteral("起始年"), spnYear1);
    form->addRow(QStringLiteral("起始月"), spnMonth1);
    form->addRow(QStringLiteral("备注"), edtNote1);
    resize(380, 240);
}

bool TgzParamEditFrm::confirm()
{
    // The name is trimmed here and again when it is stored, so a name made only of spaces is
    // refused.
    if (cmbName1->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("参数名称必须填写"));
        cmbName1->setFocus();
        return false;
    }
    bool ok = false;
    const double value = edtValue1->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        ShowInfo(QStringLiteral("数值必须是数字"));
        edtValue1->setFocus();
        return false;
    }
    // The edits go into a copy. m_record changes only after SaveParam reports success, so a
    // refused or failed save leaves Record() as it was.
    RgzParam r = m_record;
    r.ParamName = cmbName1->currentText().trimmed();
    r.ParamValue = value;
    r.ValidYear = spnYear1->value();
    r.ValidMonth = spnMonth1->value();
    r.Note = edtNote1->text();
    bool saved = false;
    RunCommand([&] {
        // The right is checked again at save time. If the check or the save does not complete,
        // saved stays false and the editor stays open.
        gOperator.CheckRight(rtAccounts);
        saved = m_list->SaveParam(r);
    });
    if (!saved)
        return false;
    m_record = r;
    return true;
}

// ---- List --------------------------------------------------------------------------

TgzParamsFrm::TgzParamsFrm(QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzParamsFrm")), m_params(std::make_unique<TgzParamSet>())
{
    setWindowTitle(QStringLiteral("工资参数"));
    setPosition(Position::CenterOwner);
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("关闭"));
    CancelBtn1->hide();
    auto *box = new QVBoxLayout(clientArea());
    box->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    box->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("工资帐套"), clientArea()));
    cmbAccount1 = new QComboBox(clientArea());
    cmbAccount1->setObjectName(QStringLiteral("cmbAccount1"));
    cmbAccount1->setMinimumWidth(160);
    top->addWidget(cmbAccount1, 1);
    btnAdd1 = button(clientArea(), QStringLiteral("添加"), "btnAdd1");
    btnEdit1 = button(clientArea(), QStringLiteral("修改"), "btnEdit1");
    btnDelete1 = button(clientArea(), QStringLiteral("删除"), "btnDelete1");
    btnPrint1 = button(clientArea(), QStringLiteral("打印"), "btnPrint1");
    btnExport1 = button(clientArea(), QStringLiteral("导出"), "btnExport1");
    for (QPushButton *b : {btnAdd1, btnEdit1, btnDelete1, btnPrint1, btnExport1})
        top->addWidget(b);
    grdParams1 = new TDBGrid(clientArea());
    grdParams1->setObjectName(QStringLiteral("grdParams1"));
    // The grid is bound to the set before any account is opened; the accountChanged call at the
    // end of the constructor fills it.
    grdParams1->Bind(m_params->DataSet(), kParamsLayout);
    box->addWidget(grdParams1, 1);
    auto *exportMenu = new QMenu(btnExport1);
    grdParams1->AddExportActions(exportMenu);
    btnExport1->setMenu(exportMenu);
    auto *hint = new QLabel(QStringLiteral("公式中写作 [参数:参数名称], 取工资表月份有效的数值."), clientArea());
    hint->setObjectName(QStringLiteral("lblHint1"));
    hint->setWordWrap(true);
    box->addWidget(hint);

    TgzAccountSet accounts;
    accounts.OpenAll();
    for (accounts.First(); !accounts.Eof(); accounts.Next()) {
        const RgzAccount a = accounts.GetRecord();
        // The item data is the account Id, which AccountId reads back.
        cmbAccount1->addItem(a.AcountName, a.Id);
    }
    // Adding the first item above already made index 0 current before this connection existed, so
    // the constructor calls accountChanged itself at the end.
    connect(cmbAccount1, &QComboBox::currentIndexChanged, this, [this] { RunCommand([this] { accountChanged(); }); });
    connect(btnAdd1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddClick(); }); });
    connect(btnEdit1, &QPushButton::clicked, this, [this] { RunCommand([this] { EditClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteClick(); }); });
    connect(btnPrint1, &QPushButton::clicked, this, [this] {
        // The print title adds the shown account set's name after the window title.
        RunCommand([this] { PrintGrid(grdParams1, kPrintGroup, this, windowTitle() + QStringLiteral(" - ") + cmbAccount1->currentText()); });
    });
    connect(grdParams1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { EditClick(); }); });
    accountChanged();
    resize(620, 420);
}

// The body runs before the members are destroyed, so the grid goes before the m_params set it is
// bound to.
TgzParamsFrm::~TgzParamsFrm() { delete grdParams1; }

TgzParamsFrm *TgzParamsFrm::Open(QWidget *owner)
{
    TgzParamsFrm *frm = nullptr;
    // The window is created only after CheckRight returns. If the lambda does not run to its end,
    // Open returns nullptr.
    RunCommand([&] {
        gOperator.CheckRight(rtAccounts);
        auto *w = new TgzParamsFrm(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        frm = w;
    });
    return frm;
}

// Returns 0 when the combo has nothing selected, for example when no account set exists. Callers
// treat 0 or less as no account.
int TgzParamsFrm::AccountId() const { return cmbAccount1->currentIndex() < 0 ? 0 : cmbAccount1->currentData().toInt(); }

void TgzParamsFrm::ShowAccount(int accountId)
{
    // An id that is not in the combo leaves the current account as it is.
    const int k = cmbAccount1->findData(accountId);
    if (k >= 0)
        cmbAccount1->setCurrentIndex(k);
}

void TgzParamsFrm::accountChanged()
{
    // With no account the set is closed, so updateButtons sees it inactive and disables 修改 and 删除.
    if (AccountId() > 0)
        m_params->OpenByAccount(AccountId());
    else
        m_params->Close();
    updateButtons();
}

void TgzParamsFrm::updateButtons()
{
    const bool open = AccountId() > 0;
    // 修改 and 删除 need a current row, so they are enabled only when the set is open and has rows. 添加
    // needs only an account.
    const bool any = open && m_params->Active() && !m_params->DataSet()->IsEmpty();
    btnAdd1->setEnabled(open);
    btnEdit1->setEnabled(any);
    btnDelete1->setEnabled(any);
}

void TgzParamsFrm::AddClick()
{
    if (AccountId() <= 0)
        return;
    gOperator.CheckRight(rtAccounts);
    // A new parameter belongs to the shown account and starts valid from January of the current
    // year.
    RgzParam r;
    r.AcountId = AccountId();
    r.ValidYear = ClockToday().year();
    r.ValidMonth = 1;
    TgzParamEditFrm editor(m_params.get(), r, this);
    if (editor.exec() == QDialog::Accepted)
        reopenAt(editor.Record().Id);
    // Refreshes the button states after the editor closes, because the first saved row of an empty
    // list enables 修改 and 删除.
    updateButtons();
}

// The list in its order again, on the row saved.
void TgzParamsFrm::reopenAt(int id)
{
    // Reopening shows the rows in the set's order; Locate then moves to the saved row by its Id.
    m_params->OpenByAccount(AccountId());
    m_params->DataSet()->Locate(QStringLiteral("Id"), id);
}

void TgzParamsFrm::EditClick()
{
    // This is the same guard that sets the button states, so a double-click on an empty grid does
    // nothing.
    if (AccountId() <= 0 || !m_params->Active() || m_params->DataSet()->IsEmpty())
        return;
    gOperator.CheckRight(rtAccounts);
    TgzParamEditFrm editor(m_params.get(), m_params->GetRecord(), this);
    if (editor.exec() == QDialog::Accepted)
        reopenAt(editor.Record().Id);
}

void TgzParamsFrm::DeleteClick()
{
    if (AccountId() <= 0 || !m_params->Active() || m_params->DataSet()->IsEmpty())
        return;
    gOperator.CheckRight(rtAccounts);
    const RgzParam r = m_params->GetRecord();
    // The question names the parameter together with the year and month it is valid from, so
    // entries of one name with different start months can be told apart.
    if (!ConfirmDelete(QStringLiteral("\"%1\"(%2年%3月起)").arg(r.ParamName).arg(r.ValidYear).arg(r.ValidMonth)))
        return;
    m_params->DeleteParam(r);
    // After a delete the list may be empty, which disables 修改 and 删除.
    updateButtons();
}
