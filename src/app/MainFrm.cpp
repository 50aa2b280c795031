/*
 * Builds the main window: a top banner, two picture tabs that switch between a personnel panel and
 * a payroll panel of picture buttons, a hint strip, a bottom banner with the status hint, and the
 * menu bar. Every button and menu item carries a facade command name. Items whose command has no
 * opener are disabled and marked as not yet provided, and a triggered item goes through Tmall::Run
 * inside RunCommand. Write notices restart a single-shot timer, so a burst of writes refreshes the
 * hint strip once. The LoginDialog hook enables re-login, and closing the window runs the facade's
 * exit steps.
 */
#include "app/MainFrm.h"

#include "admin/Operator.h"
#include "data/AppIdentity.h"
#include "app/Facade.h"
#include "app/ToolsMenu.h"
#include "data/Database.h"
#include "maintenance/Links.h"
#include "data/AppPaths.h"
#include "data/qxLib.h"
#include "toolkit/BaseWindows.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"
#include "data/WriteNotice.h"
#include "windows/personnel/HintFra.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

// Set from outside the window. While it is empty, the re-login menu item is disabled and Relogin
// returns false.
std::function<bool(QWidget *)> TmainFrm::LoginDialog;
// Messages of pictures that failed to load, kept so that each message is shown only once per run.
QStringList TmainFrm::MissingPictures;
// A replaceable function. The default reads the width of the widget's screen, or 1024 when the
// widget has no screen.
std::function<int(const QWidget *)> TmainFrm::ScreenWidth = [](const QWidget *w) {
    const QScreen *s = w->screen();
    return s ? s->geometry().width() : 1024;
};

namespace {

QPixmap loadPicture(const QString &name)
{
    // Pictures are PNG files in the program directory. For example, the name 'Z003A' reads
    // Z003A.png there.
    const QString path = AppPaths::ProgramDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QImageReader reader(path);
    const QImage img = reader.read();
    if (img.isNull()) {
        // Shown once per picture; the program goes on without it.
        // Button pictures are named by their code (Z<code>A), the others by name.
        const bool coded = name.size() >= 4 && name.startsWith(QLatin1Char('Z')) && name.at(1).isDigit();
        // Example: 'Z003A' is coded and is reported as '003', while 'banner_top' is reported by
        // its full name. The reader's error text follows the colon.
        const QString message = QStringLiteral("%1:%2").arg(coded ? name.mid(1, 3) : name, reader.errorString());
        if (!TmainFrm::MissingPictures.contains(message)) {
            TmainFrm::MissingPictures << message;
            ShowInfo(message);
        }
        // An empty pixmap lets callers test isNull and draw nothing, so a missing picture never
        // stops the window from building.
        return {};
    }
    return QPixmap::fromImage(img);
}

const QString kNotYet = QStringLiteral("(此功能尚未提供)");

} // namespace

// ============================================================================
// Picture buttons
// ============================================================================

TImageButton::TImageButton(const QString &code, const QString &hint, QWidget *parent)
    : QWidget(parent), m_code(code), m_hint(hint)
{
    // The object name follows the code, for example imgBtn003. The main window renames its tab and
    // exit buttons afterwards.
    setObjectName(QStringLiteral("imgBtn") + code);
    // The normal picture is Z<code>A and the hover picture is Z<code>B. Either may be empty if its
    // file is missing.
    m_normal = loadPicture(QStringLiteral("Z%1A").arg(code));
    m_hover = loadPicture(QStringLiteral("Z%1B").arg(code));
    setCursor(Qt::PointingHandCursor);
    setToolTip(hint);
    // WA_Hover makes the widget repaint when the pointer enters or leaves, which the hover picture
    // relies on.
    setAttribute(Qt::WA_Hover);
}

// Without a normal picture, the button still asks for 104 by 88, so the grid keeps its shape.
QSize TImageButton::sizeHint() const { return m_normal.isNull() ? QSize(104, 88) : m_normal.size(); }

void TImageButton::setDown(bool down)
{
    m_down = down;
    update();
}

void TImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The hover picture is shown while the pointer is inside or the button is held down, as the
    // active tab is. Without a hover picture, the normal one is used.
    const QPixmap &pm = (m_inside || m_down) && !m_hover.isNull() ? m_hover : m_normal;
    if (pm.isNull())
        return;
    if (!isEnabled()) {
        // Disabled buttons have no picture of their own; they are drawn at 35% opacity.
        p.setOpacity(0.35);
    }
    p.drawPixmap(QPoint((width() - pm.width()) / 2, (height() - pm.height()) / 2), pm);
}

void TImageButton::enterEvent(QEnterEvent *)
{
    // A disabled button records no hover, so it keeps its normal picture. hovered is still
    // emitted, so the hint can show the not-yet text.
    m_inside = isEnabled();
    update();
    Q_EMIT hovered(true);
}

void TImageButton::leaveEvent(QEvent *)
{
    m_inside = false;
    update();
    Q_EMIT hovered(false);
}

void TImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Fires only when the left button is released inside the widget, so dragging off the button
    // cancels the click.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TImageButton::changeEvent(QEvent *event)
{
    // Repaints on every enable change, so the opacity follows the state.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

// ============================================================================
// Main window
// ============================================================================

TmainFrm::TmainFrm()
{
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(AppIdentity::Title, AppIdentity::Version));
    buildMenus();

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_topBanner = new QLabel(central);
    // m_topBanner is reached through a cast to QLabel to set its picture. It is stretched to the
    // window width at a fixed 64 pixel height.
    static_cast<QLabel *>(m_topBanner)->setPixmap(loadPicture(QStringLiteral("banner_top")));
    static_cast<QLabel *>(m_topBanner)->setScaledContents(true);
    m_topBanner->setFixedHeight(64);
    outer->addWidget(m_topBanner);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(16, 8, 16, 0);
    m_tabPersonnel = new TImageButton(QStringLiteral("003"), QStringLiteral("人事管理"), central);
    m_tabPersonnel->setObjectName(QStringLiteral("imgBtnRS1"));
    m_tabPayroll = new TImageButton(QStringLiteral("004"), QStringLiteral("工资管理"), central);
    m_tabPayroll->setObjectName(QStringLiteral("imgBtnGZ1"));
    tabs->addWidget(m_tabPersonnel);
    tabs->addWidget(m_tabPayroll);
    tabs->addStretch(1);
    m_title = new QLabel(central);
    m_title->setFixedHeight(56);
    tabs->addWidget(m_title);
    m_exit = new TImageButton(QStringLiteral("001"), QStringLiteral("退出, 关闭并返回上一个界面"), central);
    m_exit->setObjectName(QStringLiteral("imgBtnExit1"));
    tabs->addWidget(m_exit);
    outer->addLayout(tabs);

    m_panels = new QStackedWidget(central);
    // Buttons are laid out in list order. Each code maps to its facade command through the
    // separate hash below.
    const QList<QPair<QString, QString>> personnel = {
        {"100", "职员列表, 查看添加修改删除以及相关的人事信息操作"},
        {"101", "招聘, 包括设置招聘岗位,录入应聘者资料,入职等流程"},
        {"102", "调职, 录入调职信息,查询调职记录等"},
        {"103", "离职, 录入离职信息及查询历史离职记录等"},
        {"105", "奖惩, 奖励或惩罚信息的输入与查询"},
        {"106", "考核, 录入和查询职员的各次考核成绩及相关信息"},
        {"107", "休假, 录入和查询职员的休假记录"},
        {"108", "证照, 录入和查看职员的各类证照信息,包括图片"},
        {"109", "合同, 职员合同管理,包括合同到期提醒"},
        {"110", "培训, 包括培训机构和课程的设置及培训记录管理"},
    };
    const QHash<QString, QString> personnelCommands = {
        {"100", "EmployeeList"}, {"101", "RecruitJobs"}, {"102", "Transfers"}, {"103", "Leavings"},
        {"105", "Rewards"}, {"106", "Assessments"}, {"107", "Vacations"}, {"108", "Certificates"},
        {"109", "Contracts"}, {"110", "Trains"}};
    // Code 208 has an empty hint. When it is available, hovering it passes an empty text to
    // setHint, which shows the welcome line.
    const QList<QPair<QString, QString>> payroll = {
        {"201", "账套设置, 创建新的账套,编辑工资项目,设置计算公式等"},
        {"202", "员工账套设置, 设置员工适合的工资账套"},
        {"203", "工资表, 每月工资数据录入,查看,打印等"},
        {"204", "工资记录明细表, 查看某员工或某部门的工资记录(变动)表"},
        {"205", "月份工资统计表, 统计部门或员工各个月份的工资金额"},
        {"206", "工资项目统计表, 按一定的条件统计工资账套内的各项目金额"},
        {"208", QString()},
        {"209", "福利费发放, 员工福利费发放管理"},
    };
    const QHash<QString, QString> payrollCommands = {
        {"201", "SalaryAccounts"}, {"202", "EmployeeAccounts"}, {"203", "SalaryTable"}, {"204", "SalaryDetails"},
        {"205", "TotalsByMonth"}, {"206", "TotalsByItem"}, {"208", "PieceRateDaily"}, {"209", "BenefitList"}};
    // Added in this order, so panel index 0 is personnel and 1 is payroll. The Show*Panel methods
    // rely on these indices.
    QWidget *pnlRenshi = buildPanel(personnel, personnelCommands);
    pnlRenshi->setObjectName(QStringLiteral("pnlRenshi1"));
    QWidget *pnlGongzi = buildPanel(payroll, payrollCommands);
    pnlGongzi->setObjectName(QStringLiteral("pnlGongzi1"));
    m_panels->addWidget(pnlRenshi);
    m_panels->addWidget(pnlGongzi);
    outer->addWidget(m_panels, 1);

    m_hintStrip = new THintFra(central);
    m_hintStrip->hide();
    outer->addWidget(m_hintStrip);
    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(300);
    connect(m_hintTimer, &QTimer::timeout, this, &TmainFrm::RefreshHints);
    // The listener holds a QPointer, so a notice arriving after the window is gone does nothing.
    // Each notice restarts the 300 ms timer, so writes less than 300 ms apart lead to a single
    // RefreshHints.
    WriteNotice::SetListener([self = QPointer<TmainFrm>(this)] {
        if (self)
            self->m_hintTimer->start();
    });

    m_bottomBanner = new QWidget(central);
    m_bottomBanner->setFixedHeight(28);
    m_bottomBanner->setAutoFillBackground(true);
    {
        QPalette pal = m_bottomBanner->palette();
        const QPixmap bg = loadPicture(QStringLiteral("banner_bottom"));
        // If the bottom picture is missing, the banner keeps the palette's own window colour.
        if (!bg.isNull())
            pal.setBrush(QPalette::Window, QBrush(bg));
        m_bottomBanner->setPalette(pal);
    }
    auto *bl = new QHBoxLayout(m_bottomBanner);
    bl->setContentsMargins(16, 0, 16, 0);
    m_hint = new QLabel(m_bottomBanner);
    m_hint->setObjectName(QStringLiteral("lblHint1"));
    m_hint->setStyleSheet(QStringLiteral("color: white;"));
    bl->addWidget(m_hint);
    outer->addWidget(m_bottomBanner);
    setCentralWidget(central);

    connect(m_tabPersonnel, &TImageButton::clicked, this, &TmainFrm::ShowPersonnelPanel);
    connect(m_tabPayroll, &TImageButton::clicked, this, &TmainFrm::ShowPayrollPanel);
    connect(m_exit, &TImageButton::clicked, this, &QWidget::close);
    connect(m_exit, &TImageButton::hovered, this, [this](bool in) { setHint(in ? m_exit->hint() : QString()); });
    // Starts on the personnel panel with the welcome text in the hint.
    ShowPersonnelPanel();
    setHint(QString());
    resize(1024, 700);
}

QWidget *TmainFrm::buildPanel(const QList<QPair<QString, QString>> &buttons, const QHash<QString, QString> &commands)
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(40, 24, 40, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    int i = 0;
    for (const auto &[code, hint] : buttons) {
        auto *b = new TImageButton(code, hint, panel);
        // A code missing from the hash gives an empty command name. That name finds no opener, so
        // the button stays disabled.
        const QString command = commands.value(code);
        const bool available = Tmall::Available(command);
        // Availability is decided once here, when the panel is built. Nothing else in this window
        // enables the buttons later.
        b->setEnabled(available);
        if (!available)
            b->setToolTip(hint + kNotYet);
        m_buttons.insert(code, b);
        // Five buttons per row. For example, the seventh button (i = 6) goes to row 1, column 1.
        grid->addWidget(b, i / 5, i % 5, Qt::AlignCenter);
        connect(b, &TImageButton::clicked, this, [this, command] { runCommand(command); });
        connect(b, &TImageButton::hovered, this, [this, b](bool in) {
            // Disabled buttons add the not-yet suffix to the hover text. Leaving the button
            // restores the welcome line.
            setHint(in ? (b->isEnabled() ? b->hint() : b->hint() + kNotYet) : QString());
        });
        ++i;
    }
    // An empty stretching row below the last row keeps the buttons at the top of the panel.
    grid->setRowStretch(grid->rowCount(), 1);
    return panel;
}

void TmainFrm::buildMenus()
{
    struct Item {
        const char *caption;
        const char *command;   // facade command, or a special name starting with '@'
    };
    auto addMenu = [this](const QString &title, const QList<Item> &items) {
        QMenu *menu = menuBar()->addMenu(title);
        for (const Item &it : items) {
            // A caption of '-' gives a separator and creates no action.
            if (QString::fromUtf8(it.caption) == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(QString::fromUtf8(it.caption));
            const QString command = QString::fromUtf8(it.command);
            // Actions are keyed by caption for MenuAction. A later action with the same caption
            // would replace the earlier entry.
            m_actions.insert(a->text(), a);
            if (command.startsWith(QLatin1Char('@'))) {
                connect(a, &QAction::triggered, this, [this, command] {
                    RunCommand([&] {
                        if (command == QLatin1String("@exit"))
                            close();
                        else if (command == QLatin1String("@relogin"))
                            Relogin();
                        else if (command == QLatin1String("@notepad"))
                            ToolsMenu::StartTextEditor();
                        else if (command == QLatin1String("@calculator"))
                            ToolsMenu::StartCalculator();
                        else if (command == QLatin1String("@help"))
                            Help::Open(QStringLiteral("main"));
                        else if (command == QLatin1String("@readme"))
                            ToolsMenu::OpenProgramFile(QStringLiteral("readme.txt"));
                        else if (command == QLatin1String("@whatsnew"))
                            ToolsMenu::OpenProgramFile(QStringLiteral("whatsnew.txt"));
                    });
                });
                // Special '@' commands are always enabled, except @relogin, which needs the
                // LoginDialog hook to be set when the menus are built.
                a->setEnabled(command != QLatin1String("@relogin") || bool(LoginDialog));
            } else {
                const bool available = Tmall::Available(command);
                a->setEnabled(available);
                // A facade command without an opener is disabled and shows the not-yet text as its
                // tooltip.
                if (!available)
                    a->setToolTip(kNotYet);
                connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
            }
        }
        menu->setToolTipsVisible(true);
        return menu;
    };
    addMenu(QStringLiteral("文件(&F)"), {{"公司信息", "EditCompany"},
                                        {"操作员及权限", "Operators"},
                                        {"操作员高级权限", "AdvancedRights"},
                                        {"部门设置", "Departments"},
                                        {"选项设置", "Options"},
                                        {"-", ""},
                                        {"初始化数据", "ClearData"},
                                        {"数据备份与恢复", "BackupSettings"},
                                        {"变更记录", "ChangeHistory"},
                                        {"-", ""},
                                        {"更改密码", "ChangePassword"},
                                        {"重新登陆", "@relogin"},
                                        {"退出系统", "@exit"}});
    addMenu(QStringLiteral("人事(&R)"), {{"招聘项目", "RecruitJobs"},
                                        {"面试信息", "Applicants"},
                                        {"试用记录", "Trials"},
                                        {"-", ""},
                                        {"调职记录", "Transfers"},
                                        {"离职记录", "Leavings"},
                                        {"-", ""},
                                        {"证照记录", "Certificates"},
                                        {"合同记录", "Contracts"},
                                        {"奖惩记录", "Rewards"},
                                        {"休假记录", "Vacations"},
                                        {"考核记录", "Assessments"},
                                        {"-", ""},
                                        {"物品管理", "ItemsWindow"},
                                        {"-", ""},
                                        {"培训课程", "TrainCourses"},
                                        {"培训机构", "TrainOrgans"},
                                        {"培训记录", "Trains"}});
    addMenu(QStringLiteral("工资(&G)"), {{"工资帐套", "SalaryAccounts"},
                                        {"工资参数", "PayrollParams"},
                                        {"导出方案", "ExportProfiles"},
                                        {"员工账套", "EmployeeAccounts"},
                                        {"工资权限设置", "PayrollRights"},
                                        {"-", ""},
                                        {"计件工资", "PieceRateDaily"},
                                        {"工资表", "SalaryTable"},
                                        {"-", ""},
                                        {"工资记录明细表", "SalaryDetails"},
                                        {"工资项目统计表", "TotalsByItem"},
                                        {"月份工资统计表", "TotalsByMonth"},
                                        {"-", ""},
                                        {"福利发放", "BenefitList"}});
    // The five entries given here, separators included, are the fixed part that RebuildToolsMenu
    // keeps. The operators' own links are appended after them.
    m_toolsMenu = addMenu(QStringLiteral("工具(&T)"),
                          {{"记事本", "@notepad"}, {"计算器", "@calculator"}, {"-", ""}, {"配置...", "ExternalTools"}, {"-", ""}});
    // Fills the links now if the database is already connected. Otherwise only the fixed items
    // remain until the next rebuild.
    RebuildToolsMenu();
    menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    addMenu(QStringLiteral("帮助(&H)"), {{"帮助文件", "@help"},
                                        {"每日一贴", "TipOfTheDay"},
                                        {"-", ""},
                                        {"自述文件", "@readme"},
                                        {"最新功能", "@whatsnew"},
                                        {"-", ""},
                                        {"在线反馈", "Feedback"},
                                        {"关于...", "About"}});
}

QAction *TmainFrm::MenuAction(const QString &caption) const { return m_actions.value(caption); }

void TmainFrm::RebuildToolsMenu()
{
    // The five fixed items stay; the operators' own entries follow in Id order.
    const QList<QAction *> actions = m_toolsMenu->actions();
    // Removal works on the copied list, so the indices do not shift while later actions are
    // deleted.
    for (int i = kFixedToolItems; i < actions.size(); ++i) {
        m_toolsMenu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    // Without a connection, only the fixed items stay.
    if (!gDatabase->Connected())
        return;
    RunCommand([this] {
        TLinkSet links;
        // Adds one action per link row, in the set's order. The Id is stored in the action data
        // and captured by the handler, which reloads the link each time it is triggered.
        for (links.First(); !links.Eof(); links.Next()) {
            QAction *a = m_toolsMenu->addAction(links.FieldByName(QStringLiteral("Title"))->AsString());
            a->setToolTip(links.FieldByName(QStringLiteral("Note"))->AsString());
            const int id = links.FieldByName(QStringLiteral("Id"))->AsInteger();
            a->setData(id);
            connect(a, &QAction::triggered, this, [id] {
                RunCommand([id] {
                    TLink link;
                    // If the link no longer loads, the handler does nothing.
                    if (link.LoadLink(id))
                        link.RunLink();
                });
            });
        }
    });
}

// Returns only the operators' entries, that is, everything after the fixed items.
QList<QAction *> TmainFrm::ToolEntries() const { return m_toolsMenu->actions().mid(kFixedToolItems); }

void TmainFrm::runCommand(const QString &name)
{
    RunCommand([&] { Tmall::Run(name, this); });
}

void TmainFrm::ShowPersonnelPanel()
{
    m_panels->setCurrentIndex(0);
    m_tabPersonnel->setDown(true);
    // The pressed state keeps the active tab on its hover picture, and the other tab is released.
    m_tabPayroll->setDown(false);
    // The title picture is read from disk on every switch. A missing file is reported only the
    // first time.
    m_title->setPixmap(loadPicture(QStringLiteral("Z901")));
}

void TmainFrm::ShowPayrollPanel()
{
    m_panels->setCurrentIndex(1);
    m_tabPayroll->setDown(true);
    m_tabPersonnel->setDown(false);
    m_title->setPixmap(loadPicture(QStringLiteral("Z902")));
}

bool TmainFrm::PersonnelPanelShown() const { return m_panels->currentIndex() == 0; }

void TmainFrm::setHint(const QString &text)
{
    // An empty text means the welcome line with the current operator's login id.
    m_hint->setText(text.isEmpty() ? QStringLiteral("%1: 您好! 欢迎您使用本系统.").arg(gOperator.LoginId) : text);
}

QString TmainFrm::HintText() const { return m_hint->text(); }

bool TmainFrm::BannersShown() const { return !m_topBanner->isHidden(); }

void TmainFrm::updateBannerVisibility()
{
    // Banners, title picture and exit button only on screens wider than 800.
    const bool wide = ScreenWidth(this) > 800;
    m_topBanner->setVisible(wide);
    m_title->setVisible(wide);
    m_exit->setVisible(wide);
    m_bottomBanner->setVisible(wide);
}

void TmainFrm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    updateBannerVisibility();
}

void TmainFrm::CloseChildWindows()
{
    // Closes every other visible top-level window, dialogs included. Hidden windows are left
    // alone.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
}

bool TmainFrm::Relogin()
{
    if (!LoginDialog)
        return false;
    // The hook returns false when the login is cancelled. In that case the open windows and the
    // hints stay as they were.
    if (!LoginDialog(this))
        return false;   // cancelled: nothing changes
    // The windows of the operator before must not stay open with data the
    // new operator may not see.
    CloseChildWindows();
    OnLoggedIn();
    return true;
}

void TmainFrm::OnLoggedIn()
{
    setHint(QString());
    RefreshHints();
}

void TmainFrm::RefreshHints()
{
    // The timer is stopped first, so a pending notice does not trigger a second refresh.
    m_hintTimer->stop();
    // The strip is hidden while there is no connection or no logged-in operator. After a refresh,
    // it shows only when it has items.
    if (!gDatabase->Connected() || gOperator.LoginId.isEmpty()) {
        m_hintStrip->hide();
        return;
    }
    m_hintStrip->Refresh();
    m_hintStrip->setVisible(m_hintStrip->HasItems());
}

void TmainFrm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Coming back to the main window schedules a hint refresh through the same timer that write
    // notices use.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_hintTimer->start();
}

void TmainFrm::closeEvent(QCloseEvent *event)
{
    // Hidden first, so the feedback form and the automatic backup run after the main window has
    // left the screen. Then the other windows are closed and closed() is emitted. The close is
    // never refused.
    hide();
    Tmall::OnExit(this);
    CloseChildWindows();
    event->accept();
    Q_EMIT closed();
}
