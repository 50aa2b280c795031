/*
 * Holds the two edit dialogs of the account set window, one for an account set and one for a
 * salary item. Each dialog copies its record into controls when it is built. confirm checks the
 * required fields, writes the controls back into a copy of the record and saves that copy through
 * the data class it was given inside RunCommand. The copy becomes the dialog's record only when
 * the save returns true, so Record() shows what was stored and confirm's result decides whether
 * the dialog closes. The item dialog also swaps its help button for a panel it shows and hides.
 */
#include "windows/payroll/GzAccountEditFrm.h"

#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A refusal: "\r", the text and "\t" in an information box, then the
// control concerned takes the focus.
bool refuse(const QString &text, QWidget *focus)
{
    // It always returns false, so confirm can return this call directly and keep the dialog open.
    MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + text + QLatin1Char('\t'), MsgButtons::Ok);
    focus->setFocus();
    return false;
}

} // namespace

// ---- Account set -------------------------------------------------------------

TgzAccountEditFrm::TgzAccountEditFrm(TgzAccountSet *accounts, const RgzAccount &record, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzAccountEditFrm")), m_accounts(accounts), m_record(record)
{
    setWindowTitle(QStringLiteral("账套"));
    setPosition(Position::CenterOwner);
    auto *form = new QFormLayout(clientArea());
    edtName1 = new QLineEdit(record.AcountName, clientArea());
    edtName1->setObjectName(QStringLiteral("edtName1"));
    edtName1->setMaxLength(50);
    memNotes1 = new QPlainTextEdit(record.AcountNotes, clientArea());
    memNotes1->setObjectName(QStringLiteral("memNotes1"));
    chkActive1 = new QCheckBox(QStringLiteral("当前有效"), clientArea());
    chkActive1->setObjectName(QStringLiteral("chkActive1"));
    chkActive1->setChecked(record.Active);
    form->addRow(QStringLiteral("账套名称"), edtName1);
    form->addRow(QStringLiteral("账套说明"), memNotes1);
    form->addRow(QString(), chkActive1);
    HelpBtn1->hide();
    resize(400, 260);
}

bool TgzAccountEditFrm::confirm()
{
    // A name made only of spaces counts as empty, and the trimmed name is what gets saved.
    if (edtName1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("账套名称必须填写"), edtName1);
    RgzAccount r = m_record;
    r.AcountName = edtName1->text().trimmed();
    r.AcountNotes = memNotes1->toPlainText();
    r.Active = chkActive1->isChecked();
    bool saved = false;
    // saved stays false unless SaveAccount itself returns true inside the command, so m_record
    // keeps the old values after any other outcome.
    RunCommand([&] { saved = m_accounts->SaveAccount(r); });
    if (saved)
        m_record = r;
    return saved;
}

// ---- Salary item -------------------------------------------------------------

TgzAccountFieldEditFrm::TgzAccountFieldEditFrm(TgzAccountfieldsSet *fields, const RgzAccountfield &record, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzAccountFieldEditFrm")), m_fields(fields), m_record(record)
{
    setWindowTitle(QStringLiteral("项目"));
    setPosition(Position::CenterOwner);
    auto *box = new QVBoxLayout(clientArea());
    auto *form = new QFormLayout;
    box->addLayout(form, 1);
    edtLabel1 = new QLineEdit(record.FieldLabel, clientArea());
    edtLabel1->setObjectName(QStringLiteral("edtLabel1"));
    edtLabel1->setMaxLength(50);
    cbxType1 = new QComboBox(clientArea());
    cbxType1->setObjectName(QStringLiteral("cbxType1"));
    cbxType1->addItems({QStringLiteral("数字型"), QStringLiteral("字符型")});
    // Integer items (kind 2) are read and shown as numbers; none is made.
    cbxType1->setCurrentIndex(record.Id > 0 ? (record.FieldType == 1 ? 1 : 0) : -1);
    // The type is locked once an item exists. confirm writes the type only for new items, so a
    // stored type such as 2 is kept.
    cbxType1->setEnabled(record.Id <= 0);
    spnDecimals1 = new QSpinBox(clientArea());
    spnDecimals1->setObjectName(QStringLiteral("spnDecimals1"));
    spnDecimals1->setRange(0, 12);
    // A stored value outside 0..12 is clamped for display, for example 15 shows as 12. Saving
    // writes the clamped value back.
    spnDecimals1->setValue(qBound(0, record.Xiaoshu, 12));
    // Set with the arrows only.
    spnDecimals1->findChild<QLineEdit *>()->setReadOnly(true);
    memFormula1 = new QPlainTextEdit(record.FieldFormula, clientArea());
    memFormula1->setObjectName(QStringLiteral("memFormula1"));
    memNote1 = new QPlainTextEdit(record.FieldNote, clientArea());
    memNote1->setObjectName(QStringLiteral("memNote1"));
    memNote1->setMaximumHeight(60);
    chkTotal1 = new QCheckBox(QStringLiteral("是合计项目"), clientArea());
    chkTotal1->setObjectName(QStringLiteral("chkTotal1"));
    chkTotal1->setChecked(record.IsTotal);
    chkPayslip1 = new QCheckBox(QStringLiteral("印工资条"), clientArea());
    chkPayslip1->setObjectName(QStringLiteral("chkPayslip1"));
    chkPayslip1->setChecked(record.OnPayslip);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkTotal1);
    checks->addWidget(chkPayslip1);
    checks->addStretch(1);
    form->addRow(QStringLiteral("项目名称"), edtLabel1);
    form->addRow(QStringLiteral("项目类型"), cbxType1);
    form->addRow(QStringLiteral("小数位"), spnDecimals1);
    form->addRow(QStringLiteral("计算公式"), memFormula1);
    form->addRow(QStringLiteral("备注"), memNote1);
    form->addRow(QString(), checks);

    pnlHelp1 = new QWidget(clientArea());
    pnlHelp1->setObjectName(QStringLiteral("pnlHelp1"));
    auto *help = new QVBoxLayout(pnlHelp1);
    help->setContentsMargins(4, 4, 4, 4);
    for (const char *line : {"项目名称: 指工资的组成项目,如:基本工资,工龄工资,代扣养老金;",
                             "项目类型: 指组成工资项目的数据类型,能进行数学计算的为数字型,其他为字符型;",
                             "计算公式: 项目之间可以进行\"加减乘除\"以及特定的计算机语言计算;",
                             "备    注: 对项目的补充说明;", "合    计: 指定是否为\"应发合计\"项目;",
                             "印工资条: 指定工资条上是否印出该项目;"}) {
        auto *l = new QLabel(QString::fromUtf8(line), pnlHelp1);
        l->setWordWrap(true);
        help->addWidget(l);
    }
    pnlHelp1->hide();
    box->addWidget(pnlHelp1);
    // "帮助" opens and closes the panel here instead of the help page.
    HelpBtn1->disconnect();
    HelpBtn1->setText(QStringLiteral("帮助 ▼"));
    connect(HelpBtn1, &QPushButton::clicked, this, [this] { ToggleHelp(); });
    resize(460, 380);
}

// isHidden reflects the panel's own flag, so this is correct even before the dialog is shown, when
// isVisible would report false.
bool TgzAccountFieldEditFrm::HelpShown() const { return !pnlHelp1->isHidden(); }

void TgzAccountFieldEditFrm::ToggleHelp()
{
    const bool show = !HelpShown();
    pnlHelp1->setVisible(show);
    HelpBtn1->setText(show ? QStringLiteral("帮助 ▲") : QStringLiteral("帮助 ▼"));
    // The width is kept and the height grows from 380 to 530 so the six help lines fit.
    resize(width(), show ? 530 : 380);
}

bool TgzAccountFieldEditFrm::confirm()
{
    if (edtLabel1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("项目名称必须填写"), edtLabel1);
    if (cbxType1->currentIndex() < 0)
        return refuse(QStringLiteral("项目类型必须填写"), cbxType1);
    RgzAccountfield r = m_record;
    r.FieldLabel = edtLabel1->text().trimmed();
    if (r.Id <= 0)
        r.FieldType = cbxType1->currentIndex();
    r.Xiaoshu = spnDecimals1->value();
    // The formula is trimmed but the note is saved as typed.
    r.FieldFormula = memFormula1->toPlainText().trimmed();
    r.FieldNote = memNote1->toPlainText();
    r.IsTotal = chkTotal1->isChecked();
    r.OnPayslip = chkPayslip1->isChecked();
    bool saved = false;
    RunCommand([&] { saved = m_fields->SaveField(r); });
    if (saved)
        m_record = r;
    return saved;
}
