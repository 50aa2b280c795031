/*
 * Shows the login dialog and runs the login through TLogin, which reads and writes the last login
 * name through a guard wrapped around the caller's store. The guard swallows EError on reading, so
 * no name is proposed. It keeps an EError on writing, and OkBtn1Click shows it after a successful
 * login, so the store cannot stop a login half way. ShowLogin builds and runs the dialog inside
 * RunCommand and reports whether it was accepted; the overload without a store uses one backed by
 * TConfiger.
 */
#include "windows/admin/LoginFrm.h"

#include "data/AppIdentity.h"
#include "data/Configer.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginFrm::TLoginFrm(ILastLoginStore *lastLogin, QWidget *parent)
    : TaFrm(parent, QStringLiteral("LoginFrm")), m_lastLogin(lastLogin), m_login(lastLogin ? &m_lastLogin : nullptr)
{
    setWindowTitle(QStringLiteral("登陆"));
    setPosition(Position::CenterScreen);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);

    lblTitle1 = new QLabel(AppIdentity::Title, this);
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    lblTitle1->setAlignment(Qt::AlignCenter);
    lblTitle1->setMinimumHeight(64);
    QFont titleFont = lblTitle1->font();
    titleFont.setPointSize(15);
    titleFont.setBold(true);
    lblTitle1->setFont(titleFont);
    lblTitle1->setAutoFillBackground(true);
    QPalette pal = lblTitle1->palette();
    pal.setColor(QPalette::Window, QColor(0x2f, 0x5d, 0x8a));
    pal.setColor(QPalette::WindowText, Qt::white);
    lblTitle1->setPalette(pal);
    outer->addWidget(lblTitle1);

    auto *form = new QFormLayout;
    form->setContentsMargins(40, 16, 40, 8);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    edtLoginId1 = new TqxComboBox(this);
    edtLoginId1->setObjectName(QStringLiteral("edtLoginId1"));
    edtLoginId1->SetDropDownList(false);
    edtLoginId1->addItems(TLogin::LoginNames());
    // Set after the names are added; it sets the edit text, which need not be one of the listed
    // names.
    edtLoginId1->setEditText(m_login.InitialLoginId());
    edtLoginId1->setMinimumWidth(200);
    edtPassword1 = new QLineEdit(this);
    edtPassword1->setObjectName(QStringLiteral("edtPassword1"));
    edtPassword1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("登陆名:"), edtLoginId1);
    form->addRow(QStringLiteral("密  码:"), edtPassword1);
    outer->addLayout(form);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->addStretch(1);
    OkBtn1 = new QPushButton(QStringLiteral("确定"), this);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    OkBtn1->setDefault(true);
    CancelBtn1 = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    CancelBtn1->setAutoDefault(false);
    row->addWidget(OkBtn1);
    row->addWidget(CancelBtn1);
    outer->addLayout(row);

    // Enter in the password field reaches the dialog, which presses OkBtn1.
    connect(OkBtn1, &QPushButton::clicked, this, &TLoginFrm::OkBtn1Click);
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // The fixed size keeps the dialog from being resized.
    setFixedSize(400, 250);
    // The name is usually proposed: the password is what is typed first.
    if (edtLoginId1->currentText().isEmpty())
        edtLoginId1->setFocus();
    else
        edtPassword1->setFocus();
}

void TLoginFrm::OkBtn1Click()
{
    bool loggedIn = false;
    // An exception out of TryLogin ends inside RunCommand and leaves loggedIn false, so the dialog
    // stays open.
    RunCommand([&] { loggedIn = m_login.TryLogin(edtLoginId1->currentText().trimmed(), edtPassword1->text()); });
    if (loggedIn) {
        // TakeError also empties the kept error, so a failed write is reported once only.
        if (const QString error = m_lastLogin.TakeError(); !error.isEmpty())
            ShowInfo(QStringLiteral("登陆名没有记住: ") + error);
        accept();
        return;
    }
    // A failed attempt keeps the name and selects the whole password so the next typing replaces
    // it.
    edtPassword1->setFocus();
    edtPassword1->selectAll();
}

QString TLoginFrm::TLastLoginGuard::ReadLastLogin()
{
    try {
        // Only EError is caught; any other exception passes on to the caller.
        return m_inner->ReadLastLogin();
    } catch (const EError &) {
        return QString();   // nothing to propose
    }
}

void TLoginFrm::TLastLoginGuard::WriteLastLogin(const QString &loginId)
{
    try {
        m_inner->WriteLastLogin(loginId);
    } catch (const EError &e) {
        // Only the last write error is kept; an earlier one is overwritten.
        m_error = e.text();
    }
}

bool ShowLogin(QWidget *parent, ILastLoginStore *lastLogin)
{
    bool loggedIn = false;
    RunCommand([&] {
        // The dialog lives only inside the lambda, so it is destroyed before ShowLogin returns.
        TLoginFrm dlg(lastLogin, parent);
        loggedIn = dlg.exec() == QDialog::Accepted;
    });
    return loggedIn;
}

bool ShowLogin(QWidget *parent)
{
    TConfiger config;
    // The store refers to config, and both live until the inner ShowLogin returns.
    TLastLoginOf<TConfiger> store(config);
    return ShowLogin(parent, &store);
}
