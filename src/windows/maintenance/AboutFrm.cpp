/*
 * Three windows, each run modally by its static method. TaboutFrm shows the product name, version
 * and code, a clickable install folder and the database data source, with a button to the company
 * info editor. TTipsFrm reads tips.txt once and shows random lines, storing its startup checkbox
 * at once. TFeedbackFrm prefills contact fields from gCompany, posts the form through THttper on
 * confirm and reports the outcome.
 */
#include "windows/maintenance/AboutFrm.h"

#include "admin/Company.h"
#include "admin/KeyValues.h"
#include "data/AppIdentity.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "maintenance/Http.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"
#include "windows/admin/CompanyInfoFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QVBoxLayout>

// ============================================================================
// About
// ============================================================================

TaboutFrm::TaboutFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("aboutFrm"))
{
    setWindowTitle(QStringLiteral("关于..."));
    setPosition(Position::CenterMainWindow);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Adds a caption row with a mouse-selectable, wrapping label and returns the label so a caller
    // can name it, as done for lblData1.
    auto value = [&](const QString &caption, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        form->addRow(caption, l);
        return l;
    };
    value(QStringLiteral("产品名称:"), AppIdentity::Title);
    value(QStringLiteral("产品版本:"), QStringLiteral("%1 %2").arg(AppIdentity::Version, AppIdentity::BuildLabel()));
    value(QStringLiteral("产品代码:"), AppIdentity::ProductCode);
    const QString dir = QDir::toNativeSeparators(AppPaths::ProgramDir());
    // The install folder is both link text and target, HTML-escaped so characters such as & or <
    // in the path show literally.
    lblPath1 = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(dir.toHtmlEscaped()), this);
    lblPath1->setObjectName(QStringLiteral("lblPath1"));
    lblPath1->setWordWrap(true);
    // The activated link is handed to Shell::OpenDocument; when it reports false the operator is
    // told that no program can open the path.
    connect(lblPath1, &QLabel::linkActivated, this, [](const QString &path) {
        if (!Shell::OpenDocument(path))
            ShowInfo(QStringLiteral("没有可以打开 %1 的程序.").arg(path));
    });
    form->addRow(QStringLiteral("安装路径:"), lblPath1);
    // Shows gDatabase's data source text as it is.
    lblData1 = value(QStringLiteral("数据地址:"), gDatabase->DataSource());
    lblData1->setObjectName(QStringLiteral("lblData1"));
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnUser1 = new QPushButton(QStringLiteral("用户信息"), this);
    btnUser1->setObjectName(QStringLiteral("btnUser1"));
    OkBtn1 = new QPushButton(QStringLiteral("确定"), this);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    OkBtn1->setDefault(true);
    buttons->addWidget(btnUser1);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn1);
    layout->addLayout(buttons);
    connect(btnUser1, &QPushButton::clicked, this, [this] { TCompanyInfoFrm::EditCompany(this, true); });
    connect(OkBtn1, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 220);
}

void TaboutFrm::ShowAbout(QWidget *owner)
{
    TaboutFrm dlg(owner);
    // Modal; returns when the window is closed.
    dlg.exec();
}

// ============================================================================
// Tips
// ============================================================================

QStringList TTipsFrm::Tips()
{
    // Read from the program folder; when the file cannot be opened the list is simply empty.
    QFile f(AppPaths::ProgramDir() + QStringLiteral("/tips.txt"));
    QStringList tips;
    if (f.open(QIODevice::ReadOnly)) {
        // Decoded as UTF-8 and split on line feeds, and trimming also strips a trailing carriage
        // return. A line "  # old" is skipped as a comment, and "Press F1" followed by a carriage
        // return yields "Press F1".
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString tip = line.trimmed();
            if (!tip.isEmpty() && !tip.startsWith(QLatin1Char('#')))
                tips << tip;
        }
    }
    return tips;
}

// The tips are read once, when the window is built, so changes to the file show only in a new
// window.
TTipsFrm::TTipsFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("TipsFrm")), m_tips(Tips())
{
    setWindowTitle(QStringLiteral("每日一贴"));
    setPosition(Position::CenterMainWindow);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("您知道吗？"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    layout->addWidget(heading);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    chkShow1 = new QCheckBox(QStringLiteral("启动时显示每日一贴"), this);
    chkShow1->setObjectName(QStringLiteral("chkShow1"));
    // Set before the toggled connection below, so this initial value is not written back.
    chkShow1->setChecked(gKeyValues.DailyTipPrompt());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkShow1);
    buttons->addStretch(1);
    btnPrior1 = new QPushButton(QStringLiteral("前一贴"), this);
    btnNext1 = new QPushButton(QStringLiteral("后一贴"), this);
    btnClose1 = new QPushButton(QStringLiteral("关闭"), this);
    auto *help = new QPushButton(QStringLiteral("帮助"), this);
    for (QPushButton *b : {btnPrior1, btnNext1, btnClose1, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Each toggle is stored in gKeyValues at once, not when the window closes.
    connect(chkShow1, &QCheckBox::toggled, this, [](bool on) { RunCommand([on] { gKeyValues.SetDailyTipPrompt(on); }); });
    // Both buttons draw independently at random, so the same tip may come up twice in a row.
    connect(btnPrior1, &QPushButton::clicked, this, [this] { showRandomTip(); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { showRandomTip(); });
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    // A first tip is shown before the window opens.
    showRandomTip();
    resize(440, 280);
}

void TTipsFrm::showRandomTip()
{
    // Without tips the memo says so instead of drawing from an empty list.
    if (m_tips.isEmpty()) {
        Memo1->setPlainText(QStringLiteral("\r\n\r\n没有可以显示的提示(缺少 tips.txt)."));
        return;
    }
    // bounded(n) yields 0 to n-1, so with 3 tips the index is 0, 1 or 2. The leading line breaks
    // push the tip down from the top of the memo.
    Memo1->setPlainText(QStringLiteral("\r\n\r\n") + m_tips.at(QRandomGenerator::global()->bounded(int(m_tips.size()))));
}

void TTipsFrm::ShowTips(QWidget *owner)
{
    TTipsFrm dlg(owner);
    dlg.exec();
}

// ============================================================================
// Feedback
// ============================================================================

TFeedbackFrm::TFeedbackFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("FeedbackFrm"))
{
    setWindowTitle(QStringLiteral("用户反馈表"));
    setPosition(Position::CenterMainWindow);
    // OkBtn1 comes from TADlgFrm; only its caption changes here.
    OkBtn1->setText(QStringLiteral("提交(&S)"));
    auto *layout = new QVBoxLayout(clientArea());
    auto *intro = new QLabel(QStringLiteral("感谢您使用本软件！为了使软件更好地为您服务，欢迎您提出宝贵的意见和建议。\n"
                                            "请参考以下几个主题发表您的看法或意见：\n"
                                            "1.您希望添加哪些新功能\n"
                                            "2.现有功能哪些是做得不够好，需要改进或是无用的，可以删除\n"
                                            "3.与您曾经用过的软件相比较，哪些是值得借鉴的\n"
                                            "4.您希望本公司将来研制哪一类软件\n"
                                            "5.本类软件，您的心理价位是多少\n"
                                            "6.您的需求及其他值得反馈的内容"),
                             clientArea());
    intro->setWordWrap(true);
    layout->addWidget(intro);
    MmNote1 = new QPlainTextEdit(clientArea());
    MmNote1->setObjectName(QStringLiteral("MmNote1"));
    layout->addWidget(MmNote1, 1);
    layout->addWidget(new QLabel(QStringLiteral("请留下您的联系方式(不是必须)"), clientArea()));
    auto *grid = new QGridLayout;
    // Places a caption and its edit side by side in the grid: caption at column 2*col and edit at
    // 2*col+1, so col 1 uses columns 2 and 3.
    auto edit = [&](const QString &caption, const QString &name, int row, int col) {
        auto *e = new QLineEdit(clientArea());
        e->setObjectName(name);
        grid->addWidget(new QLabel(caption, clientArea()), row, col * 2);
        grid->addWidget(e, row, col * 2 + 1);
        return e;
    };
    edtCompany1 = edit(QStringLiteral("用户名称："), QStringLiteral("edtCompany1"), 0, 0);
    edtAddress1 = edit(QStringLiteral("通信地址："), QStringLiteral("edtAddress1"), 0, 1);
    edtZip1 = edit(QStringLiteral("邮政编码："), QStringLiteral("edtZip1"), 1, 0);
    edtLinkman1 = edit(QStringLiteral("联系人："), QStringLiteral("edtLinkman1"), 1, 1);
    edtLinkTel1 = edit(QStringLiteral("联系电话："), QStringLiteral("edtLinkTel1"), 2, 0);
    edtEmail1 = edit(QStringLiteral("E-mail："), QStringLiteral("edtEmail1"), 2, 1);
    layout->addLayout(grid);
    chkShow1 = new QCheckBox(QStringLiteral("退出系统时请显示此反馈表单"), clientArea());
    chkShow1->setObjectName(QStringLiteral("chkShow1"));
    // As with the tips checkbox, it is set before connecting so the initial value is not stored
    // again, and each toggle is saved at once.
    chkShow1->setChecked(gKeyValues.FeedbackPrompt());
    layout->addWidget(chkShow1);
    connect(chkShow1, &QCheckBox::toggled, this, [](bool on) { RunCommand([on] { gKeyValues.SetFeedbackPrompt(on); }); });
    // Contact fields start from gCompany; E-mail has no company source and starts empty.
    edtCompany1->setText(gCompany.CompanyName);
    edtAddress1->setText(gCompany.Address);
    edtZip1->setText(gCompany.Zip);
    edtLinkman1->setText(gCompany.Manager);
    edtLinkTel1->setText(gCompany.Tel);
    resize(560, 520);
}

bool TFeedbackFrm::confirm()
{
    RFeedback f;
    f.Company = edtCompany1->text();
    f.Address = edtAddress1->text();
    f.Zip = edtZip1->text();
    f.Linkman = edtLinkman1->text();
    f.LinkTel = edtLinkTel1->text();
    f.Email = edtEmail1->text();
    f.Note = MmNote1->toPlainText();
    THttper http;
    // All fields go as one form field named Data, holding the text FeedbackText makes of the
    // record.
    http.AddField(QStringLiteral("Data"), FeedbackText(f));
    // The wait cursor covers the blocking post and is restored before the result message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sent = http.PostForm();
    QApplication::restoreOverrideCursor();
    MessageSink().show(MsgKind::Information, AppIdentity::Title,
                       sent ? QStringLiteral(":) 反馈成功！谢谢您的支持！")
                            : QStringLiteral("反馈没有发送成功,请检查网络连接后再试."),
                       MsgButtons::Ok);
    // Returns true either way, so the window closes after the thanks and after the failure message
    // alike, and the typed text is not kept for a retry.
    return true;
}

void TFeedbackFrm::ShowFeedback(QWidget *owner)
{
    // Checked before the window is built, so without an address the operator sees only the
    // message.
    if (THttper::FeedbackAddress().isEmpty()) {
        ShowInfo(QStringLiteral("本系统没有设置反馈地址,不能发送用户反馈."));
        return;
    }
    TFeedbackFrm dlg(owner);
    dlg.exec();
}
