/*
 * An operator editor dialog: a form of text fields and a checkable list holding every right from
 * RightsList. Clear and Load set m_isNew and fill the form for a new or an existing operator.
 * Values reads the form back into an ROperator, with the rights encoded by RightsText from the
 * right numbers the checked items keep under Qt::UserRole. confirm refuses an empty login name or
 * two passwords that differ. Since one instance is reused, Clear or Load must run before each
 * exec, or the previous values stay in the fields.
 */
#include "windows/admin/OperatorEditorFrm.h"

#include "admin/Rights.h"
#include "data/qxLib.h"
#include "toolkit/QxEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// Column sizes of the table operator.
constexpr int kLoginIdSize = 50;
constexpr int kNameSize = 50;
constexpr int kContactSize = 100;
constexpr int kNoteSize = 100;
// A typed password is stored as its hash; its length is only kept sensible.
constexpr int kPasswordSize = 64;

// Makes one line edit with an object name and a length cap; masked edits hide the typed
// characters.
TqxEdit *field(QWidget *parent, const char *name, int maxLength, bool masked = false)
{
    auto *e = new TqxEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

TOperatorEditorFrm::TOperatorEditorFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("OperatorEditorFrm"))
{
    setWindowTitle(QStringLiteral("操作员属性"));
    QWidget *client = clientArea();
    auto *columns = new QHBoxLayout(client);
    columns->setContentsMargins(4, 4, 4, 4);

    auto *left = new QGroupBox(QStringLiteral("基本信息"), client);
    auto *form = new QFormLayout(left);
    form->setVerticalSpacing(8);
    edtUserId1 = field(left, "edtUserId1", kLoginIdSize);
    edtName1 = field(left, "edtName1", kNameSize);
    edtContact1 = field(left, "edtContact1", kContactSize);
    edtNote1 = field(left, "edtNote1", kNoteSize);
    // Both password fields are masked; confirm compares them only with each other, never with a
    // stored password.
    edtPassword1 = field(left, "edtPassword1", kPasswordSize, true);
    edtPassword2 = field(left, "edtPassword2", kPasswordSize, true);
    lblPasswordHint1 = new QLabel(left);
    lblPasswordHint1->setObjectName(QStringLiteral("lblPasswordHint1"));
    lblPasswordHint1->setWordWrap(true);
    lblPasswordHint1->setStyleSheet(QStringLiteral("color: #555555;"));
    form->addRow(QStringLiteral("登陆名:"), edtUserId1);
    form->addRow(QStringLiteral("姓名:"), edtName1);
    form->addRow(QStringLiteral("联系方式:"), edtContact1);
    form->addRow(QStringLiteral("备注:"), edtNote1);
    form->addRow(QStringLiteral("密码:"), edtPassword1);
    form->addRow(QStringLiteral("验证密码:"), edtPassword2);
    // The hint row has an empty label, so the hint sits under the field column.
    form->addRow(QString(), lblPasswordHint1);
    columns->addWidget(left, 1);

    auto *right = new QGroupBox(QStringLiteral("权限"), client);
    auto *rightLayout = new QVBoxLayout(right);
    CheckListBox1 = new QListWidget(right);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // Items follow RightsList's order, and each keeps its right number under Qt::UserRole;
    // RightsText, SetRightsText and RightItem all find a right by that number.
    for (const TRightItem &r : RightsList()) {
        auto *item = new QListWidgetItem(r.Caption, CheckListBox1);
        item->setData(Qt::UserRole, r.Number);
        // The flags leave out editing, so a right's caption cannot be renamed, only checked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A double click toggles the check as well, not only a click on the check box.
    connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    rightLayout->addWidget(CheckListBox1);
    columns->addWidget(right, 1);

    resize(620, 440);
    // The dialog starts in the new-operator state.
    Clear();
}

void TOperatorEditorFrm::Clear()
{
    m_isNew = true;
    for (TqxEdit *e : {edtUserId1, edtName1, edtContact1, edtNote1, edtPassword1, edtPassword2})
        e->clear();
    // The login name can be edited only for a new operator; Load disables it, so an existing
    // operator's login name cannot change here.
    edtUserId1->setEnabled(true);
    SetRightsText(QString());
    setPasswordHint();
    edtUserId1->setFocus();
}

void TOperatorEditorFrm::Load(const ROperator &r)
{
    m_isNew = false;
    edtUserId1->setText(r.LoginId);
    edtUserId1->setEnabled(false);
    edtName1->setText(r.Name);
    edtContact1->setText(r.Contact);
    edtNote1->setText(r.Note);
    edtPassword1->clear();
    edtPassword2->clear();
    SetRightsText(r.Rights);
    setPasswordHint();
    edtName1->setFocus();
}

void TOperatorEditorFrm::setPasswordHint()
{
    // The hint appears only when editing, because a new operator has no stored password to keep.
    lblPasswordHint1->setText(m_isNew ? QString() : QStringLiteral("不修改密码时请留空."));
}

ROperator TOperatorEditorFrm::Values() const
{
    ROperator r;
    // Only the login name is trimmed; the password is taken as typed, so spaces in it count.
    r.LoginId = edtUserId1->text().trimmed();
    r.Password = edtPassword1->text();
    r.Name = edtName1->text();
    r.Contact = edtContact1->text();
    r.Note = edtNote1->text();
    r.Rights = RightsText();
    return r;
}

QString TOperatorEditorFrm::RightsText() const
{
    // One token per checked item, in list order; with nothing checked the text is empty. Example:
    // with the items for rights 3 and 7 checked, the text is RightToken(3) followed by
    // RightToken(7).
    QString text;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = CheckListBox1->item(i);
        if (item->checkState() == Qt::Checked)
            text += RightToken(item->data(Qt::UserRole).toInt());
    }
    return text;
}

void TOperatorEditorFrm::SetRightsText(const QString &rights)
{
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        // Each item is checked exactly when RightsTextHas finds its number, so an empty text
        // unchecks every item and rights with no list item are ignored.
        item->setCheckState(RightsTextHas(rights, item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
    if (CheckListBox1->count() > 0)
        CheckListBox1->scrollToTop();
}

QListWidgetItem *TOperatorEditorFrm::RightItem(int number) const
{
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->data(Qt::UserRole).toInt() == number)
            return CheckListBox1->item(i);
    }
    return nullptr;
}

bool TOperatorEditorFrm::confirm()
{
    // The same trim as in Values, so a login name of only spaces is refused.
    if (edtUserId1->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("必须填写登陆名."));
        edtUserId1->setFocus();
        return false;
    }
    // The comparison is exact, without trimming, and two empty passwords pass; after a mismatch
    // both fields are cleared so they are typed again together.
    if (edtPassword1->text() != edtPassword2->text()) {
        ShowInfo(QStringLiteral("两次输入的密码不一样,请重新输入."));
        edtPassword1->clear();
        edtPassword2->clear();
        edtPassword1->setFocus();
        return false;
    }
    return true;
}
