#pragma once
// The main window: menus, the personnel and payroll panels of picture
// buttons, the hint line and the banners.

#include <QHash>
#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;
class THintFra;

// A button showing picture A, and picture B while the mouse is over it.
class TImageButton : public QWidget {
    Q_OBJECT
public:
    TImageButton(const QString &code, const QString &hint, QWidget *parent = nullptr);
    const QString &code() const { return m_code; }
    const QString &hint() const { return m_hint; }
    bool pictureLoaded() const { return !m_normal.isNull(); }
    void setDown(bool down);
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();
    void hovered(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_code;
    QString m_hint;
    QPixmap m_normal;
    QPixmap m_hover;
    bool m_inside = false;
    bool m_down = false;
};

class TmainFrm : public QMainWindow {
    Q_OBJECT
public:
    TmainFrm();

    // Shows the login dialog; on success the previous operator's windows are
    // closed first.  False when cancelled.
    static std::function<bool(QWidget *parent)> LoginDialog;

    void ShowPersonnelPanel();
    void ShowPayrollPanel();
    bool PersonnelPanelShown() const;
    QString HintText() const;
    TImageButton *Button(const QString &code) const { return m_buttons.value(code); }
    QAction *MenuAction(const QString &caption) const;
    // Login again: closes the windows of the operator before.
    bool Relogin();
    // After every login: the welcome line names the operator.
    void OnLoggedIn();
    // The tools menu: its fixed items, then the entries of the table "link".
    void RebuildToolsMenu();
    QList<QAction *> ToolEntries() const;
    static constexpr int kFixedToolItems = 5;
    // Closes every window opened from this one.
    void CloseChildWindows();

    // Every picture that could not be loaded, as "code: reason".
    static QStringList MissingPictures;
    // The width of the screen the window is on (replaceable for tests).
    static std::function<int(const QWidget *)> ScreenWidth;
    bool BannersShown() const;
    // The reminder strip: shown only while it has lines.  Counted after
    // every login, and shortly after the window becomes active or data was
    // written.
    THintFra *HintStrip() const { return m_hintStrip; }
    void RefreshHints();

Q_SIGNALS:
    // The window closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    QWidget *buildPanel(const QList<QPair<QString, QString>> &buttons, const QHash<QString, QString> &commands);
    void runCommand(const QString &name);
    void setHint(const QString &text);
    void updateBannerVisibility();

    QStackedWidget *m_panels;
    QMenu *m_toolsMenu = nullptr;
    QWidget *m_topBanner;
    QLabel *m_title;
    QWidget *m_bottomBanner;
    QLabel *m_hint;
    THintFra *m_hintStrip;
    QTimer *m_hintTimer;
    TImageButton *m_tabPersonnel;
    TImageButton *m_tabPayroll;
    TImageButton *m_exit;
    QHash<QString, TImageButton *> m_buttons;
    QHash<QString, QAction *> m_actions;
};
