/*
 * Builds the base windows every form derives from and the small helpers they share. TaFrm places
 * itself once, on its first show: it is fitted to the screen, positioned by its Position, and
 * clamped so the frame stays on screen. It also sends F1 to help and lets frameless windows be
 * resized from their edges. Its reject and closeEvent share two flags, so Esc and cancel buttons
 * take the same close path as the title-bar button. TADlgFrm and TAInfoDlgFrm put a client widget
 * above a separator and a right-aligned button row. The free helpers build RunCommand actions,
 * text toolbars, standard shortcuts, a busy cursor and a screen-dependent first size.
 */
#include "toolkit/BaseWindows.h"

#include <QAction>
#include <QLabel>
#include <QPalette>

#include "data/AppPaths.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/WindowGeometry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QMainWindow>
#include <QPushButton>
#include <QKeySequence>
#include <QScreen>
#include <QSet>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Returns the first visible QMainWindow in the order Qt lists top-level widgets, or null when none
// is shown. It is the centring reference for CenterMainWindow and the fallback for CenterOwner
// when there is no owner.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

// Appends a sunken horizontal line and then a button row to outer. The stretch goes in first, so
// every button added to the row later sits at the right edge.
QHBoxLayout *buttonRow(QVBoxLayout *outer)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    outer->addLayout(row);
    return row;
}
} // namespace

// ============================================================================
// TaFrm
// ============================================================================

TaFrm::TaFrm(QWidget *parent, const QString &name) : QDialog(parent)
{
    // An empty name leaves the object name unset, so helpTopic then yields an empty topic and help
    // falls back to the index page.
    if (!name.isEmpty())
        setObjectName(name);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setWindowTitle(QCoreApplication::applicationName());
}

QString TaFrm::helpTopic() const
{
    if (!m_helpTopic.isEmpty())
        return m_helpTopic;
    const QString name = objectName();
    // Exactly three characters are cut, and only from a name longer than three; "Frm" or a shorter
    // name is used whole.
    return name.size() > 3 ? name.left(name.size() - 3) : name;
}

void TaFrm::showHelp() { Help::Open(helpTopic()); }

void TaFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placement happens on the first show only; showing a hidden window again keeps the place the
    // user left it at.
    if (m_placed)
        return;
    m_placed = true;
    // This runs at first show rather than in the constructor because a subclass builds its
    // toolbars and actions in its own constructor, after this base one has finished.
    AssignStandardShortcuts(this);
    const QScreen *screen = this->screen();
    // Without a screen, a 1024 by 768 area at the origin is assumed.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A window larger than the screen shrinks to it (as far as its minimum
    // size allows; larger contents scroll).
    // Before the window manager has framed a new window its frame is not
    // known: room is kept for a title bar and borders, so that the framed
    // window still fits (a window placed at the top of a small screen would
    // otherwise lose its bottom edge, scroll bars and status line).
    QSize border = frameGeometry().size() - size();
    // Before framing, frameGeometry equals geometry and border is 0 by 0; a framed window still
    // gets at least 8 by 34. Example: on a 1024 by 768 area, an 1100 by 900 window is cut to 1016
    // by 734. A larger minimum size still wins because expandedTo runs last.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        border = border.expandedTo(QSize(8, 34));
    const QSize fitted = size().boundedTo(avail.size() - border).expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
    // frame is the estimated outer rectangle, title bar included, and all centring and clamping
    // below work on it.
    const QRect frame(frameGeometry().topLeft(), size() + border);
    QPoint topLeft;
    switch (m_position) {
    case Position::AtCursor:
        topLeft = avail.topLeft()
            + WindowGeometry::PlaceAtCursor(QCursor::pos() - avail.topLeft(), frame.size(), avail.size());
        break;
    case Position::CenterOwner:
    case Position::CenterMainWindow: {
        // CenterOwner uses the owner's top-level window and falls back to the main window when
        // there is no parent. When neither exists, the screen's available area is the reference.
        const QWidget *ref = m_position == Position::CenterOwner && parentWidget() ? parentWidget()->window() : mainWindow();
        const QRect r = ref ? ref->frameGeometry() : avail;
        topLeft = r.center() - QPoint(frame.width() / 2, frame.height() / 2);
        break;
    }
    case Position::CenterScreen:
        topLeft = avail.center() - QPoint(frame.width() / 2, frame.height() / 2);
        break;
    }
    // Never partly off the screen: the title bar and buttons stay reachable.
    topLeft.setX(qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() + 1 - frame.width())));
    topLeft.setY(qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() + 1 - frame.height())));
    move(topLeft);
}

void TaFrm::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent calls reject; m_closing tells TaFrm::reject that a close is already
    // under way, so it must not call close() again.
    m_closing = true;
    QDialog::closeEvent(event);   // rejects (below) and hides
    m_closing = false;
}

void TaFrm::reject()
{
    // The plain QDialog reject is used when the call comes from closeEvent, when it comes back
    // from the close() below, or when the window is hidden and has no close to run. Otherwise
    // close() dispatches closeEvent, whose override may ignore it and keep the window open.
    if (m_closing || m_rejecting || !isVisible()) {
        QDialog::reject();
        return;
    }
    // The close event comes back here (QDialog closes by rejecting).
    m_rejecting = true;
    close();
    m_rejecting = false;
}

void TaFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TaFrm::mousePressEvent(QMouseEvent *event)
{
    // Borderless windows are moved and resized by their edges themselves.
    if ((windowFlags() & Qt::FramelessWindowHint) && event->button() == Qt::LeftButton && windowHandle()) {
        using WindowGeometry::HitArea;
        const QPoint p = event->position().toPoint();
        const HitArea area = WindowGeometry::HitTest(p.x(), p.y(), width(), height());
        Qt::Edges edges;
        switch (area) {
        case HitArea::TopLeft: edges = Qt::TopEdge | Qt::LeftEdge; break;
        case HitArea::TopRight: edges = Qt::TopEdge | Qt::RightEdge; break;
        case HitArea::BottomRight: edges = Qt::BottomEdge | Qt::RightEdge; break;
        case HitArea::BottomLeft: edges = Qt::BottomEdge | Qt::LeftEdge; break;
        case HitArea::Left: edges = Qt::LeftEdge; break;
        case HitArea::Top: edges = Qt::TopEdge; break;
        case HitArea::Right: edges = Qt::RightEdge; break;
        case HitArea::Bottom: edges = Qt::BottomEdge; break;
        case HitArea::Client: break;
        }
        // Client-area presses leave edges empty. An edge press hands the drag to the window
        // system, and returning keeps the press from also reaching the dialog.
        if (edges) {
            windowHandle()->startSystemResize(edges);
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

// ============================================================================
// Dialog bases
// ============================================================================

TADlgFrm::TADlgFrm(QWidget *parent, const QString &name) : TaFrm(parent, name)
{
    // Modal dialog centred on its owner's window.
    setPosition(Position::CenterOwner);
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    m_client = new QWidget(this);
    outer->addWidget(m_client, 1);
    QHBoxLayout *row = buttonRow(outer);
    OkBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    OkBtn1->setDefault(true);
    CancelBtn1 = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    HelpBtn1 = new QPushButton(QStringLiteral("帮助"), this);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    row->addWidget(OkBtn1);
    row->addWidget(CancelBtn1);
    row->addWidget(HelpBtn1);
    connect(OkBtn1, &QPushButton::clicked, this, [this] {
        // confirm runs inside RunCommand, so an error it throws is reported there and ok stays
        // false, which leaves the dialog open. Only a true result accepts.
        bool ok = false;
        RunCommand([&] { ok = confirm(); });
        if (ok)
            accept();
    });
    // reject is virtual, so Cancel reaches TaFrm::reject and takes the same close path as the
    // window's close button.
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn1, &QPushButton::clicked, this, &TaFrm::showHelp);
}

TAInfoDlgFrm::TAInfoDlgFrm(QWidget *parent, const QString &name) : TaFrm(parent, name)
{
    // Not made modal here, and centred on the main window instead of the owner.
    setPosition(Position::CenterMainWindow);
    auto *outer = new QVBoxLayout(this);
    m_client = new QWidget(this);
    outer->addWidget(m_client, 1);
    QHBoxLayout *row = buttonRow(outer);
    CloseBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    CloseBtn1->setObjectName(QStringLiteral("CloseBtn1"));
    HelpBtn1 = new QPushButton(QStringLiteral("帮助"), this);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    row->addWidget(CloseBtn1);
    row->addWidget(HelpBtn1);
    connect(CloseBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn1, &QPushButton::clicked, this, &TaFrm::showHelp);
}

TWinFrm::TWinFrm(QWidget *parent, const QString &name) : TaFrm(parent, name)
{
    // Qt::Window makes it a top-level window even with a parent. WA_DeleteOnClose frees it once it
    // closes, so a caller must not use the pointer after it closes.
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

QLabel *CreateTitleBanner(QWidget *parent, const QString &text)
{
    auto *banner = new QLabel(text, parent);
    banner->setObjectName(QStringLiteral("lblBanner1"));
    banner->setFixedHeight(50);
    banner->setAutoFillBackground(true);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(pal);
    QFont f = banner->font();
    f.setBold(true);
    // The banner font is 1.4 times the inherited point size; for example, 9 pt becomes 12.6 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    banner->setFont(f);
    banner->setContentsMargins(12, 0, 12, 0);
    return banner;
}

// ============================================================================
// Help
// ============================================================================

namespace Help {

QString PageFor(const QString &topic)
{
    const QString dir = AppPaths::ProgramDir() + QStringLiteral("/help/");
    const QString page = dir + topic + QStringLiteral(".htm");
    // An empty topic, or a topic without a page file, falls through to index.htm. When that is
    // missing too, the result is empty and Open reports it instead of launching anything.
    if (!topic.isEmpty() && QFileInfo(page).isFile())
        return page;
    const QString index = dir + QStringLiteral("index.htm");
    return QFileInfo(index).isFile() ? index : QString();
}

void Open(const QString &topic)
{
    const QString page = PageFor(topic);
    if (page.isEmpty()) {
        ShowInfo(QStringLiteral("没有找到帮助文件."));
        return;
    }
    // openUrl returns false when the desktop has no handler for the local file; the path is shown
    // so the user can open it by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        ShowInfo(QStringLiteral("无法打开帮助页面: %1").arg(page));
}

} // namespace Help

QAction *CommandAction(QObject *owner, const QString &text, const QString &name, std::function<void()> run)
{
    auto *a = new QAction(text, owner);
    a->setObjectName(name);
    // Without run, triggered stays unconnected. The lambda holds its own copy of run, and the
    // connection ends with owner.
    if (run)
        QObject::connect(a, &QAction::triggered, owner, [run] { RunCommand(run); });
    return a;
}

QToolBar *NewTextToolBar(QWidget *parent, const QString &name)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

void AssignStandardShortcuts(QWidget *window)
{
    // Built once. Captions are compared after removing '&' and trimming, so "&保存" matches "保存". 新建
    // and 新增 share Ctrl+N, and the first matching toolbar action found gets it.
    static const QList<QPair<QString, QKeySequence>> keys = {
        {QStringLiteral("保存"), QKeySequence(QKeySequence::Save)},  {QStringLiteral("新建"), QKeySequence(QKeySequence::New)},
        {QStringLiteral("新增"), QKeySequence(QKeySequence::New)},   {QStringLiteral("打开"), QKeySequence(QKeySequence::Open)},
        {QStringLiteral("打印"), QKeySequence(QKeySequence::Print)}, {QStringLiteral("刷新"), QKeySequence(Qt::Key_F5)},
        {QStringLiteral("查询"), QKeySequence(Qt::Key_F3)},
    };
    // Every shortcut already bound by any action under the window is collected first, so a key the
    // window uses anywhere is never given out a second time.
    QSet<QKeySequence> taken;
    const QList<QAction *> all = window->findChildren<QAction *>();
    for (const QAction *a : all) {
        for (const QKeySequence &k : a->shortcuts())
            taken.insert(k);
    }
    for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *a : bar->actions()) {
            // Actions that already have a shortcut, and separators, are left alone.
            if (!a->shortcut().isEmpty() || a->isSeparator())
                continue;
            QString text = a->text();
            text.remove(QLatin1Char('&'));
            text = text.trimmed();
            for (const auto &[caption, key] : keys) {
                if (text != caption || taken.contains(key))
                    continue;
                a->setShortcut(key);
                // WindowShortcut makes the key work anywhere in this window, not only while the
                // toolbar has focus.
                a->setShortcutContext(Qt::WindowShortcut);
                a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
                taken.insert(key);
                break;
            }
        }
    }
}

void AddToolActions(QToolBar *bar, std::initializer_list<QAction *> actions)
{
    for (QAction *a : actions) {
        bar->addAction(a);
        // widgetForAction gives the button the toolbar created for the action. InstantPopup opens
        // the action's menu on a click on the button itself rather than only on its arrow.
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)); b && a->menu())
            b->setPopupMode(QToolButton::InstantPopup);
    }
}

// Override cursors stack, so nested BusyCursor objects each push and pop one level. Copying is
// deleted so that one push is never restored twice.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void SizeForScreen(QWidget *window, const QSize &size, const QSize &small)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // Example: on a 1366 by 728 area (less than 768 high), small, or size when small is invalid,
    // is cut to 1366 by 728.
    if (avail.width() >= 1024 && avail.height() >= 768)
        window->resize(size);
    else
        window->resize((small.isValid() ? small : size).boundedTo(avail));
}
