/*
 * Enters piece-work records for one day in a modal dialog: the employee comes from the current row
 * of the caller's TjjDaily dataset, the production step from a typed code or a picker, and the
 * quantity from a field. Enter in the code field looks up the step, and Enter in the quantity
 * field adds the record. A successful add can move the daily dataset to the next employee, which
 * reloads the lower grid of that employee's records for the day. TgzJJRecordFrm edits the price,
 * quantity and notes of one saved record and writes it back through the same TJijianSet.
 */
#include "windows/payroll/JijianEditFrm.h"

#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "windows/payroll/GongxuPickFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum : int { kRecordsLayout = 44 };
// This text is shared by the add check and the record editor's quantity check.
const QString kQtyRefused = QStringLiteral("计件数量必须是大于0的整数.");

QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// A whole number above 0, or 0 for anything else.
int quantityOf(const QString &text)
{
    bool ok = false;
    // For example, " 7 " gives 7, while "0", "-3", "12abc" and text beyond the int range all give
    // 0.
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}
} // namespace

TgzJJEditFrm::TgzJJEditFrm(TjjDaily *daily, const QDate &day, QWidget *parent)
    : TaFrm(parent, QStringLiteral("gzJJEditFrm")), m_daily(daily), m_day(day),
      m_records(std::make_unique<TJijianSet>()), m_steps(std::make_unique<TGongxuSet>())
{
    setWindowTitle(QStringLiteral("日计件"));
    setModal(true);
    setPosition(Position::CenterOwner);
    auto *box = new QVBoxLayout(this);
    auto *entry = new QGroupBox(QStringLiteral("计件工资录入"), this);
    box->addWidget(entry);
    auto *form = new QFormLayout(entry);
    // The button is returned through the reference parameter so that each caller's member pointer
    // is set while the row layout is built.
    auto withButton = [entry](QLineEdit *e, QToolButton *&b, const char *name) {
        auto *row = new QHBoxLayout;
        row->addWidget(e, 1);
        b = new QToolButton(entry);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        row->addWidget(b);
        return row;
    };
    edtEmp1 = lineEdit(entry, "edtEmp1", true);
    edtDate1 = lineEdit(entry, "edtDate1", true);
    edtCode1 = lineEdit(entry, "edtCode1", false);
    edtCode1->setMaxLength(30);
    edtName1 = lineEdit(entry, "edtName1", true);
    edtQty1 = lineEdit(entry, "edtQty1", false);
    // Nine digits keep any typed quantity below the int maximum of 2147483647, so toInt does not
    // overflow.
    edtQty1->setMaxLength(9);
    form->addRow(QStringLiteral("职员"), withButton(edtEmp1, btnEmp1, "btnEmp1"));
    form->addRow(QStringLiteral("日期"), edtDate1);
    form->addRow(QStringLiteral("工序编号"), withButton(edtCode1, btnCode1, "btnCode1"));
    form->addRow(QStringLiteral("工序名称"), edtName1);
    form->addRow(QStringLiteral("计件数量"), edtQty1);
    chkAuto1 = new QCheckBox(QStringLiteral("回车自动跳到下一位"), entry);
    chkAuto1->setObjectName(QStringLiteral("chkAuto1"));
    chkAuto1->setChecked(true);
    form->addRow(QString(), chkAuto1);

    auto *buttons = new QHBoxLayout;
    box->addLayout(buttons);
    auto button = [this, buttons](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter in a field does not press a focused push button; Enter is
        // handled by eventFilter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd1 = button(QStringLiteral("添加"), "btnAdd1");
    btnPrior1 = button(QStringLiteral("前一个"), "btnPrior1");
    btnNext1 = button(QStringLiteral("后一个"), "btnNext1");
    btnDelete1 = button(QStringLiteral("删除"), "btnDelete1");
    btnEdit1 = button(QStringLiteral("修改"), "btnEdit1");
    btnClose1 = button(QStringLiteral("关闭"), "btnClose1");

    box->addWidget(new QLabel(QStringLiteral("明细"), this));
    grdRecords1 = new TDBGrid(this);
    grdRecords1->setObjectName(QStringLiteral("grdRecords1"));
    grdRecords1->Bind(m_records->DataSet(), kRecordsLayout);
    box->addWidget(grdRecords1, 1);

    // Enter in these two fields drives the entry flow through eventFilter.
    edtCode1->installEventFilter(this);
    edtQty1->installEventFilter(this);
    // A code typed again forgets the step taken before.
    connect(edtCode1, &QLineEdit::textEdited, this, [this] {
        m_step = RGongxu();
        edtName1->clear();
    });
    connect(btnAdd1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddClick(); }); });
    connect(btnPrior1, &QPushButton::clicked, this, [this] { RunCommand([this] { PriorClick(); }); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { RunCommand([this] { NextClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteClick(); }); });
    connect(btnEdit1, &QPushButton::clicked, this, [this] { RunCommand([this] { EditClick(); }); });
    connect(grdRecords1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { EditClick(); }); });
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCode1, &QToolButton::clicked, this, [this] { RunCommand([this] { PickStepClick(); }); });
    connect(btnEmp1, &QToolButton::clicked, this, [this] { RunCommand([this] { PickEmployeeClick(); }); });
    // The employee button works only when a lookup picker for employees is installed.
    btnEmp1->setEnabled(LookupPickers::Installed(TLookupKind::Employee));

    edtDate1->setText(m_day.toString(QStringLiteral("yyyy-MM-dd")));
    // This takes the employee from the daily dataset's current row and loads that employee's
    // records for the day.
    showEmployee();
    resize(560, 480);
    edtCode1->setFocus();
}

TgzJJEditFrm::~TgzJJEditFrm() { delete grdRecords1; }

bool TgzJJEditFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtCode1)
                RunCommand([this] { CodeEntered(); });
            else if (watched == edtQty1)
                RunCommand([this] { AddClick(); });
            // Enter is consumed in both watched fields, so it never reaches the dialog's own key
            // handling.
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}

void TgzJJEditFrm::beep()
{
    ++m_beeps;
    QApplication::beep();
}

void TgzJJEditFrm::takeStep(const RGongxu &g)
{
    m_step = g;
    edtCode1->setText(g.Code);
    edtName1->setText(g.Name);
    edtQty1->setFocus();
    edtQty1->selectAll();
}

void TgzJJEditFrm::CodeEntered()
{
    // The step list is opened only once, on the first Enter in the code field.
    if (!m_stepsLoaded) {
        m_steps->OpenSteps();
        m_stepsLoaded = true;
    }
    const QString code = edtCode1->text().trimmed();
    // An empty code is ignored without a beep.
    if (code.isEmpty())
        return;
    RGongxu g;
    if (m_steps->FindByCode(code, g)) {
        takeStep(g);
        return;
    }
    // When the code is not found and there are fewer than two steps, the picker would offer
    // nothing to choose, so the dialog only beeps.
    if (m_steps->RecordCount() < 2) {
        beep();
        edtCode1->setFocus();
        return;
    }
    // The picker starts from the typed code, and its callback takes the chosen step and returns
    // true.
    TGongxuPickFrm picker(TGongxuPickFrm::Mode::Code, code, [this](const RGongxu &picked) {
        takeStep(picked);
        return true;
    }, this);
    picker.exec();
    backFromPicker();
}

void TgzJJEditFrm::backFromPicker()
{
    activateWindow();
    // After a picker closes, focus goes to the quantity field when a step is held and back to the
    // code field otherwise.
    if (m_step.Id > 0) {
        edtQty1->setFocus();
        edtQty1->selectAll();
    } else {
        edtCode1->setFocus();
    }
}

void TgzJJEditFrm::PickStepClick()
{
    TGongxuPickFrm picker(TGongxuPickFrm::Mode::Product, QString(), [this](const RGongxu &picked) {
        takeStep(picked);
        return true;
    }, this);
    picker.exec();
    backFromPicker();
}

void TgzJJEditFrm::PickEmployeeClick()
{
    LookupPickers::Open(TLookupKind::Employee, this, TLookupRecord(), [this](const TLookupRecord &picked) {
        // A pick without a positive id is rejected by returning false, and the current employee is
        // kept.
        if (picked.Id.toInt() <= 0)
            return false;
        m_emp.EmpId = picked.Id.toInt();
        m_emp.EmpName = picked.Text;
        edtEmp1->setText(m_emp.EmpName);
        openRecords();
        return true;
    });
}

bool TgzJJEditFrm::AddClick()
{
    // Without a step taken or with no quantity nothing is stored: the
    // field at fault keeps the focus.
    if (m_step.Id <= 0) {
        beep();
        edtCode1->setFocus();
        edtCode1->selectAll();
        return false;
    }
    // An empty quantity only beeps, while text such as "abc" or "0" shows the refusal message.
    if (edtQty1->text().trimmed().isEmpty()) {
        beep();
        edtQty1->setFocus();
        return false;
    }
    const int qty = quantityOf(edtQty1->text());
    if (qty <= 0) {
        ShowInfo(kQtyRefused);
        edtQty1->setFocus();
        edtQty1->selectAll();
        return false;
    }
    // The record takes the dialog's day, the shown employee and the price of the step that is
    // held.
    RJijian r;
    r.BizDate = m_day;
    r.EmpId = m_emp.EmpId;
    r.EmpName = m_emp.EmpName;
    r.GongxuId = m_step.Id;
    r.GongxuName = m_step.Name;
    r.BizQty = qty;
    r.Price = m_step.Price;
    // When the save fails, the fields and focus stay as they are.
    if (!m_records->SaveJijian(r))
        return false;
    // With auto-advance on, the step code is kept and selected, so the same step can be entered
    // for the next employee at once.
    if (chkAuto1->isChecked()) {
        moveEmployee(1);
        edtQty1->clear();
        edtCode1->setFocus();
        edtCode1->selectAll();
    }
    return true;
}

void TgzJJEditFrm::showEmployee()
{
    // An empty or missing daily dataset gives a default RJjEmp, whose id openRecords then replaces
    // with -1.
    m_emp = m_daily && !m_daily->DataSet()->IsEmpty() ? m_daily->GetEmp() : RJjEmp();
    edtEmp1->setText(m_emp.EmpName);
    openRecords();
}

void TgzJJEditFrm::moveEmployee(int step)
{
    if (!m_daily || m_daily->DataSet()->IsEmpty())
        return;
    TDataSet *ds = m_daily->DataSet();
    // The row is clamped: with 5 rows at RecNo 4, step 1 gives qBound(0, 5, 4) = 4, so the last
    // employee is shown again.
    const int row = qBound(0, ds->RecNo() + step, ds->RecordCount() - 1);
    ds->SetRecNo(row);
    showEmployee();
}

void TgzJJEditFrm::openRecords()
{
    TJijianWhere *w = m_records->Where();
    w->Clear();
    // A non-positive employee id is replaced by -1 in the filter.
    w->EmpIdFld()->SetAsInteger(m_emp.EmpId > 0 ? m_emp.EmpId : -1);
    // Both date bounds are midnight of the same day, so the query covers that one day.
    w->BizDate1Fld()->SetAsDateTime(QDateTime(m_day, QTime(0, 0)));
    w->BizDate2Fld()->SetAsDateTime(QDateTime(m_day, QTime(0, 0)));
    m_records->OpenRecords();
}

void TgzJJEditFrm::DeleteClick()
{
    if (!m_records->Active() || m_records->DataSet()->IsEmpty())
        return;
    // Deletion needs OK in the warning box; Cancel leaves the record.
    if (MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("\r\n确定要删除计件记录吗?\t"),
                           MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    // The record under the grid cursor is deleted by its id.
    m_records->DeleteJijian(m_records->GetRecord().Id);
}

void TgzJJEditFrm::EditClick()
{
    if (!m_records->Active() || m_records->DataSet()->IsEmpty())
        return;
    // The editor gets the set and a copy of the current record; this method does not reopen the
    // grid afterwards.
    TgzJJRecordFrm editor(m_records.get(), m_records->GetRecord(), this);
    editor.exec();
}

// ---- Edit mode ---------------------------------------------------------------------------

TgzJJRecordFrm::TgzJJRecordFrm(TJijianSet *records, const RJijian &r, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzJJRecordFrm")), m_records(records), m_record(r)
{
    setWindowTitle(QStringLiteral("修改"));
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    auto *form = new QFormLayout(clientArea());
    edtDate1 = lineEdit(clientArea(), "edtDate1", true);
    edtEmp1 = lineEdit(clientArea(), "edtEmp1", true);
    edtStep1 = lineEdit(clientArea(), "edtStep1", true);
    edtPrice1 = lineEdit(clientArea(), "edtPrice1", false);
    edtQty1 = lineEdit(clientArea(), "edtQty1", false);
    edtNotes1 = lineEdit(clientArea(), "edtNotes1", false);
    edtNotes1->setMaxLength(50);
    form->addRow(QStringLiteral("计件日期"), edtDate1);
    form->addRow(QStringLiteral("计件员工"), edtEmp1);
    form->addRow(QStringLiteral("生产工序"), edtStep1);
    form->addRow(QStringLiteral("工序单价"), edtPrice1);
    form->addRow(QStringLiteral("计件数量"), edtQty1);
    form->addRow(QStringLiteral("备注"), edtNotes1);
    edtDate1->setText(r.BizDate.toString(QStringLiteral("yyyy-MM-dd")));
    edtEmp1->setText(r.EmpName);
    edtStep1->setText(r.GongxuName);
    edtPrice1->setText(QString::number(r.Price));
    edtQty1->setText(QString::number(r.BizQty));
    edtNotes1->setText(r.Notes);
    resize(340, 260);
}

bool TgzJJRecordFrm::confirm()
{
    bool ok = false;
    // For example, "0" is accepted, while "-1" and "abc" are refused.
    const double price = edtPrice1->text().trimmed().toDouble(&ok);
    if (!ok || price < 0) {
        ShowInfo(QStringLiteral("工序单价必须是不小于0的数字."));
        edtPrice1->setFocus();
        return false;
    }
    // A whole number; a decimal quantity is taken as its whole part.
    const double qty = edtQty1->text().trimmed().toDouble(&ok);
    // For example, "2.7" passes and is stored as 2, while "0.5" fails the lower bound and "1e10"
    // fails the upper one.
    if (!ok || qty < 1 || qty > 999999999) {
        ShowInfo(kQtyRefused);
        edtQty1->setFocus();
        return false;
    }
    // Starting from the held record keeps its id, date, employee and step, so only price, quantity
    // and notes change.
    RJijian r = m_record;
    r.Price = price;
    r.BizQty = int(qty);
    r.Notes = edtNotes1->text();
    if (!m_records->SaveJijian(r))
        return false;
    // The held record is replaced only after a successful save, so a failed save keeps the earlier
    // values.
    m_record = r;
    return true;
}
