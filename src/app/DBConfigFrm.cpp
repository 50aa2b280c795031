/*
 * Builds and runs the connection settings dialog over a TConfiger that it edits in place. The
 * provider combo box selects a page of a stacked widget by position (server, file, DIP), so the
 * pages must be added in the order of TConfiger::ProviderNames. The constructor lays out the
 * controls, wires the signals and only then calls LoadControls. The OK button runs SaveControls
 * inside RunCommand and closes the dialog only when that returns true. In edits, check boxes and
 * the combo box, Enter moves the focus on instead of pressing OK.
 */
#include "app/DBConfigFrm.h"

#include "data/Errors.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Creates a line edit owned by parent and gives it an object name equal to its member field.
QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

TDBConfigFrm::TDBConfigFrm(TConfiger &config, QWidget *parent) : QDialog(parent), m_config(config)
{
    setObjectName(QStringLiteral("DBConfigFrm"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    setFixedSize(516, 368);
    auto *outer = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    image->setAlignment(Qt::AlignTop);
    top->addWidget(image);
    auto *texts = new QVBoxLayout;
    for (const QString &t : {QStringLiteral("注意，程序无法正常连接到指定的数据库。"),
                             QStringLiteral("1.单机版用户，请检查数据库文件是否存在或者已被破坏；"),
                             QStringLiteral("2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。"),
                             QStringLiteral("另外，请检查以下连接参数是否正确：")})
        texts->addWidget(new QLabel(t, this));
    top->addLayout(texts, 1);
    outer->addLayout(top);

    auto *providerRow = new QHBoxLayout;
    providerRow->addWidget(new QLabel(QStringLiteral("提供者"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(TConfiger::ProviderNames());
    providerRow->addWidget(ComboBox1, 1);
    outer->addLayout(providerRow);

    auto *params = new QGroupBox(QStringLiteral("参数"), this);
    auto *pl = new QVBoxLayout(params);
    m_pages = new QStackedWidget(params);
    pl->addWidget(m_pages);
    outer->addWidget(params, 1);

    // The page widgets start without a parent; addWidget on the stacked widget later takes
    // ownership of them and of their child controls.
    auto *server = new QWidget;
    auto *sf = new QFormLayout(server);
    mssqlServerEdit1 = edit("mssqlServerEdit1", server);
    mssqlDbEdit1 = edit("mssqlDbEdit1", server);
    mssqlUserEdit1 = edit("mssqlUserEdit1", server);
    mssqlPwEdit1 = edit("mssqlPwEdit1", server);
    mssqlPwEdit1->setEchoMode(QLineEdit::Password);
    mssqlPortEdit1 = edit("mssqlPortEdit1", server);
    // Only a placeholder: LoadControls, which runs at the end of the constructor, overwrites it
    // with the configured port.
    mssqlPortEdit1->setText(QStringLiteral("5432"));
    CheckBox1 = new QCheckBox(QStringLiteral("采用智能连接"), server);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    sf->addRow(QStringLiteral("服务器"), mssqlServerEdit1);
    sf->addRow(QStringLiteral("数据库名"), mssqlDbEdit1);
    sf->addRow(QStringLiteral("登陆名"), mssqlUserEdit1);
    sf->addRow(QStringLiteral("密 码"), mssqlPwEdit1);
    sf->addRow(QStringLiteral("端口"), mssqlPortEdit1);
    sf->addRow(QString(), CheckBox1);
    m_pages->addWidget(server);

    auto *file = new QWidget;
    auto *ff = new QFormLayout(file);
    auto *fileRow = new QHBoxLayout;
    jetfileEdit1 = edit("jetfileEdit1", file);
    jetFileButton1 = new QPushButton(QStringLiteral("..."), file);
    jetFileButton1->setObjectName(QStringLiteral("jetFileButton1"));
    jetFileButton1->setFixedWidth(32);
    fileRow->addWidget(jetfileEdit1, 1);
    fileRow->addWidget(jetFileButton1);
    jetUserEdit1 = edit("jetUserEdit1", file);
    jetPwEdit1 = edit("jetPwEdit1", file);
    jetPwEdit1->setEchoMode(QLineEdit::Password);
    jetDefaultCheckBox1 = new QCheckBox(QStringLiteral("使用默认连接"), file);
    jetDefaultCheckBox1->setObjectName(QStringLiteral("jetDefaultCheckBox1"));
    ff->addRow(QStringLiteral("数据库文件:"), fileRow);
    ff->addRow(QStringLiteral("用户名:"), jetUserEdit1);
    ff->addRow(QStringLiteral("密码:"), jetPwEdit1);
    ff->addRow(QString(), jetDefaultCheckBox1);
    m_pages->addWidget(file);

    auto *dip = new QWidget;
    auto *df = new QFormLayout(dip);
    edtDipUrl1 = edit("edtDipUrl1", dip);
    edtDipUser1 = edit("edtDipUser1", dip);
    df->addRow(QStringLiteral("DIP地址"), edtDipUrl1);
    df->addRow(QStringLiteral("DIP用户"), edtDipUser1);
    m_pages->addWidget(dip);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("确定(&Y)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);

    // Keeps the visible page index equal to the combo index whenever the user picks another
    // provider.
    connect(ComboBox1, &QComboBox::currentIndexChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // Re-evaluates which file controls are enabled each time the default connection box changes
    // state.
    connect(jetDefaultCheckBox1, &QCheckBox::toggled, this, [this] { applyDefaultCheck(); });
    connect(jetFileButton1, &QPushButton::clicked, this, [this] {
        const QString file = Shell::AskOpenFileName(this, QStringLiteral("数据库文件"),
                                                    QStringLiteral("SQLite 数据库(*.db)|*.db|所有文件|*.*"),
                                                    jetfileEdit1->text());
        // An empty result means the file choice was cancelled, so the path already typed stays.
        if (!file.isEmpty())
            jetfileEdit1->setText(file);
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // saved becomes true only when SaveControls returns true. Otherwise the dialog stays open
        // with the typed values.
        bool saved = false;
        RunCommand([&] { saved = SaveControls(); });
        if (saved)
            accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on to the next control.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    }
    // Loaded last, after the connections, so setting the check box and the combo index also runs
    // their handlers.
    LoadControls();
}

bool TDBConfigFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Return and Enter are consumed here, so QDialog never treats them as pressing a default
    // button while an input control has focus. Other events pass on unchanged.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDBConfigFrm::applyDefaultCheck()
{
    // With the default connection, the file path, browse button, user and password controls are
    // disabled. Their edit backgrounds take the dialog's button colour. Unticking restores the
    // base colour.
    const bool useDefault = jetDefaultCheckBox1->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(jetfileEdit1), static_cast<QWidget *>(jetFileButton1),
                       static_cast<QWidget *>(jetUserEdit1), static_cast<QWidget *>(jetPwEdit1)})
        w->setEnabled(!useDefault);
    const QColor colour = useDefault ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
    for (QLineEdit *e : {jetfileEdit1, jetUserEdit1, jetPwEdit1}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, colour);
        e->setPalette(p);
    }
}

void TDBConfigFrm::LoadControls()
{
    mssqlServerEdit1->setText(m_config.mssqlServer);
    mssqlDbEdit1->setText(m_config.mssqlDb);
    mssqlUserEdit1->setText(m_config.mssqlUser);
    mssqlPwEdit1->setText(m_config.mssqlPw);
    mssqlPortEdit1->setText(QString::number(m_config.mssqlPort));
    CheckBox1->setChecked(false);
    jetfileEdit1->setText(m_config.jetfile);
    jetUserEdit1->setText(m_config.jetUser);
    jetPwEdit1->setText(m_config.jetPw);
    jetDefaultCheckBox1->setChecked(m_config.defaultCon);
    edtDipUrl1->setText(m_config.dipUrl);
    edtDipUser1->setText(m_config.dipUser);
    // A stored index outside the combo range is clamped. For example, with three entries, 7
    // becomes 2 and -1 becomes 0, so a damaged cfg.ini still shows a page.
    const int index = qBound(0, m_config.providerIdx, ComboBox1->count() - 1);
    ComboBox1->setCurrentIndex(index);
    // Set as well because the combo emits no change signal when the index is already 0, its value
    // right after addItems.
    m_pages->setCurrentIndex(index);
    // Called directly because setChecked emits toggled only when the state actually changes.
    applyDefaultCheck();
}

bool TDBConfigFrm::SaveControls()
{
    bool ok = false;
    // The port is checked before anything is copied, so a bad port leaves the configuration
    // untouched. Example: ' 5432 ' trims to 5432 and passes, while '0', '70000' and 'abc' fail.
    const int port = mssqlPortEdit1->text().trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
        // Caught here: the dialog stays open with the typed values.
        ShowInfo(QStringLiteral("\"%1\" 不是有效的端口号.").arg(mssqlPortEdit1->text()));
        // Switching the combo also switches the page through the connection, so the faulty port
        // edit is visible before it takes the focus.
        ComboBox1->setCurrentIndex(TConfiger::ProviderServer);
        mssqlPortEdit1->setFocus();
        mssqlPortEdit1->selectAll();
        return false;
    }
    m_config.mssqlServer = mssqlServerEdit1->text().trimmed();
    m_config.mssqlDb = mssqlDbEdit1->text().trimmed();
    m_config.mssqlUser = mssqlUserEdit1->text().trimmed();
    // The passwords and the file user name are copied without trimming, so spaces in them are
    // kept.
    m_config.mssqlPw = mssqlPwEdit1->text();
    m_config.mssqlPort = port;
    m_config.smartConnection = CheckBox1->isChecked();
    m_config.jetfile = jetfileEdit1->text().trimmed();
    m_config.jetUser = jetUserEdit1->text();
    m_config.jetPw = jetPwEdit1->text();
    m_config.defaultCon = jetDefaultCheckBox1->isChecked();
    m_config.dipUrl = edtDipUrl1->text().trimmed();
    m_config.dipUser = edtDipUser1->text().trimmed();
    m_config.providerIdx = ComboBox1->currentIndex();
    // m_config is a reference, so the caller's TConfiger already holds the new values when they
    // are saved.
    m_config.SaveSettings();
    return true;
}

bool TDBConfigDialog::Execute(TConfiger &config)
{
    // Parented to the active window so the modal dialog opens over it. The result is true only
    // when OK saved the settings.
    TDBConfigFrm dlg(config, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}
