#pragma once
// The base windows: TaFrm (every window), TADlgFrm (modal dialog with OK,
// Cancel and Help), TAInfoDlgFrm (dialog with Close and Help) and TWinFrm
// (non-modal record window that stays on top and frees itself when closed).

#include <QDialog>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class TaFrm : public QDialog {
    Q_OBJECT
public:
    enum class Position { AtCursor, CenterOwner, CenterMainWindow, CenterScreen };

    explicit TaFrm(QWidget *parent = nullptr, const QString &name = QString());

    void setPosition(Position position) { m_position = position; }
    Position position() const { return m_position; }
    // The help topic: the given one, or the window's name without its last
    // three characters ("OperatorsFrm" gives "Operators").
    QString helpTopic() const;
    void setHelpTopic(const QString &topic) { m_helpTopic = topic; }
    void showHelp();
    // Esc and the cancel buttons close the window as its close button does:
    // through its closeEvent, which may keep it open (unsaved values).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Position m_position = Position::AtCursor;
    QString m_helpTopic;
    bool m_placed = false;
    bool m_rejecting = false;
    bool m_closing = false;
};

// Content above a bottom line with the dialog's buttons.
class TADlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget *parent = nullptr, const QString &name = QString());
    QWidget *clientArea() const { return m_client; }
    QPushButton *OkBtn1 = nullptr;
    QPushButton *CancelBtn1 = nullptr;
    QPushButton *HelpBtn1 = nullptr;

protected:
    // OK pressed: accept unless it returns false (the window then stays).
    virtual bool confirm() { return true; }

private:
    QWidget *m_client;
};

class TAInfoDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TAInfoDlgFrm(QWidget *parent = nullptr, const QString &name = QString());
    QWidget *clientArea() const { return m_client; }
    QPushButton *CloseBtn1 = nullptr;
    QPushButton *HelpBtn1 = nullptr;

private:
    QWidget *m_client;
};

class TWinFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TWinFrm(QWidget *parent = nullptr, const QString &name = QString());
};

class QLabel;
// The title banner of the query windows: a white band 50 high across the
// top showing the text.
QLabel *CreateTitleBanner(QWidget *parent, const QString &text);

// A window's first size: size on a screen of at least 1024 by 768, else
// small (or size) cut to the screen's available area.
void SizeForScreen(QWidget *window, const QSize &size, const QSize &small = QSize());

// The busy cursor for the length of a step.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

class QAction;
// A named action of a window's toolbar or menu whose command runs through
// RunCommand (its errors shown, never thrown into the event loop); without
// a command it only carries its text and name.
QAction *CommandAction(QObject *owner, const QString &text, const QString &name, std::function<void()> run);

class QToolBar;
// A window's toolbar of text buttons.
QToolBar *NewTextToolBar(QWidget *parent, const QString &name);
// The usual keys for the toolbar commands of a window that has none of its
// own: 保存 Ctrl+S, 新建/新增 Ctrl+N, 打开 Ctrl+O, 打印 Ctrl+P, 刷新 F5,
// 查询 F3 (a key the window already uses is left to it).  Every window
// gets them when first shown.
void AssignStandardShortcuts(QWidget *window);
// Adds the actions to the toolbar; a button whose action has a menu opens
// the menu at once.
void AddToolActions(QToolBar *bar, std::initializer_list<QAction *> actions);

namespace Help {
// The page shown for a topic: help/<topic>.htm beside the program, or the
// index when there is no page for it; empty when no help is installed.
QString PageFor(const QString &topic);
void Open(const QString &topic);
}
