/*
 * Asks for a new month's salary sheet. The caller may preset the year, month and department, and
 * the clerk may change them. confirm checks the input, builds an RGzMonth and hands it with the
 * copy choice to the Accept callback. The title is rebuilt from the department name, year and
 * month whenever one of those is set or typed, so a hand-typed title lasts only until then.
 */
#include "windows/payroll/GzMonthNewFrm.h"

#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TgzMonthNewFrm::TgzMonthNewFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("gzMonthNewFrm"))
{
    setWindowTitle(QStringLiteral("新建工资表"));
    setModal(true);
    auto *box = new QVBoxLayout(clientArea());
    box->addWidget(new QLabel(QStringLiteral("新建工资表,请指定月份"), clientArea()));
    auto *form = new QFormLayout;
    box->addLayout(form);
    // Names a line edit and returns it, so each edit is made and named in one line.
    auto named = [this](QLineEdit *e, const char *name) {
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtYear1 = named(new QLineEdit(clientArea()), "edtYear1");
    edtYear1->setValidator(new QIntValidator(1900, 9999, edtYear1));
    edtMonth1 = named(new QLineEdit(clientArea()), "edtMonth1");
    edtMonth1->setValidator(new QIntValidator(1, 12, edtMonth1));
    form->addRow(QStringLiteral("年"), edtYear1);
    form->addRow(QStringLiteral("月"), edtMonth1);
    chkCopy1 = new QCheckBox(QStringLiteral("复制上月工资数据"), clientArea());
    chkCopy1->setObjectName(QStringLiteral("chkCopy1"));
    form->addRow(QString(), chkCopy1);
    edtTitle1 = named(new QLineEdit(clientArea()), "edtTitle1");
    form->addRow(QStringLiteral("工资表标题"), edtTitle1);
    auto *deptRow = new QHBoxLayout;
    edtDept1 = named(new QLineEdit(clientArea()), "edtDept1");
    // Read-only, so the department comes only from the picker, which sets its name, Id and code
    // together.
    edtDept1->setReadOnly(true);
    btnDept1 = new QToolButton(clientArea());
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    deptRow->addWidget(edtDept1, 1);
    deptRow->addWidget(btnDept1);
    form->addRow(QStringLiteral("部门"), deptRow);

    // textEdited fires only for typing, not for setText, which is why SetYearMonth calls
    // updateTitle itself.
    connect(edtYear1, &QLineEdit::textEdited, this, &TgzMonthNewFrm::updateTitle);
    connect(edtMonth1, &QLineEdit::textEdited, this, &TgzMonthNewFrm::updateTitle);
    connect(btnDept1, &QToolButton::clicked, this, &TgzMonthNewFrm::DeptClick);
    resize(360, 240);
}

void TgzMonthNewFrm::SetYearMonth(int year, int month)
{
    edtYear1->setText(QString::number(year));
    edtMonth1->setText(QString::number(month));
    updateTitle();
}

void TgzMonthNewFrm::SetDepartment(int id, const QString &code, const QString &name)
{
    m_deptId = id;
    m_deptCode = code;
    m_deptName = name;
    edtDept1->setText(name);
    updateTitle();
}

void TgzMonthNewFrm::DeptClick()
{
    // The picker starts from the current department code and hands back the department chosen.
    SelectDepartment(m_deptCode, [this](const RDepartment &d) {
        SetDepartment(d.Id, d.Code, d.Name);
        return true;
    }, this);
}

void TgzMonthNewFrm::updateTitle()
{
    // Example: department name D, year Y and month M give "DY年M月工资表"; with no department the title
    // starts with the year.
    edtTitle1->setText(QStringLiteral("%1%2年%3月工资表").arg(m_deptName, edtYear1->text(), edtMonth1->text()));
}

bool TgzMonthNewFrm::refuse(const QString &text, QWidget *focus)
{
    // The text is framed by a carriage return and a tab, like the file's other messages. It
    // returns false so confirm can return the call directly.
    MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + text + QLatin1Char('\t'), MsgButtons::Ok);
    focus->setFocus();
    return false;
}

bool TgzMonthNewFrm::confirm()
{
    if (edtYear1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("年份必须填写"), edtYear1);
    if (edtMonth1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("月份必须填写"), edtMonth1);
    RGzMonth r;
    r.YearX = edtYear1->text().toInt();
    r.MonthX = edtMonth1->text().toInt();
    // Copying needs a sheet for the month before the one entered.
    if (chkCopy1->isChecked() && !TgzMonthSet::MonthExists(TgzMonthSet::PreviousYearMonth(r)))
        return refuse(QStringLiteral("上月工资数据不存在,不能复制."), chkCopy1);
    // Without a chosen department, DeptId keeps RGzMonth's default.
    if (m_deptId > 0)
        r.DeptId = m_deptId;
    // A second sheet of the same month and departments is made only when
    // the clerk means it (a second payment); its rows leave out everyone
    // the first one pays.
    const QStringList existing = TgzMonthSet::SheetTitles(r.YearX, r.MonthX, r.DeptId);
    if (!existing.isEmpty()
        && MessageSink().show(MsgKind::Question, kInfoCaption,
                              QStringLiteral("\r\n%1年%2月已有这些部门的工资表: %3.\r\n"
                                             "新工资表不含已在其中发放的职员. 确定要再新建一张吗?\t")
                                  .arg(r.YearX).arg(r.MonthX).arg(existing.join(QStringLiteral(", "))),
                              MsgButtons::YesNo) != MsgResult::Yes) {
        edtMonth1->setFocus();
        return false;
    }
    r.DeptCode = m_deptCode;
    r.DeptName = m_deptName;
    r.Title = edtTitle1->text();
    r.Locked = false;
    // Without an Accept callback confirm succeeds at once; otherwise the callback's answer
    // decides.
    return Accept ? Accept(r, chkCopy1->isChecked()) : true;
}
