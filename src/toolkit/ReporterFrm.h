#pragma once
// The report window of every printing window: the templates of its report
// group, with preview and, for operators with the design right, new,
// rename, delete and design.

#include "toolkit/BaseWindows.h"

#include <QList>

class QListWidget;
class QPushButton;
class QToolButton;
class TDataSet;
class TRep;

class TReporterFrm : public TaFrm {
    Q_OBJECT
public:
    // The report stays the caller's.
    explicit TReporterFrm(TRep *rep, QWidget *parent = nullptr);

    void SetDesignAllowed(bool allowed);
    bool DesignAllowed() const { return m_designAllowed; }
    // Sets the group and fills the list (the first item selected).
    void SetGroup(int group);
    int Group() const { return m_group; }
    void Reload(int selectId = 0);
    // The selected template's Id, 0 when none is selected.
    int SelectedId() const;

    // The commands (each shows its own messages).
    void NewReport();
    void DeleteReport();
    void RenameReport();
    void DesignReport();
    void PreviewReport();

    // Where the window goes for the mouse at cursor on a screen of that
    // size: a quarter of its height above the mouse, centred on it, or
    // centred on the screen when that would pass the bottom or right edge;
    // then kept on the screen.
    static QPoint Placement(const QPoint &cursor, const QSize &window, const QSize &screen);

    QListWidget *ListBox1 = nullptr;
    QToolButton *tbNew1 = nullptr;
    QToolButton *tbDelete1 = nullptr;
    QToolButton *tbRename1 = nullptr;
    QToolButton *tbDesign1 = nullptr;
    QPushButton *Button4 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool needSelection() const;
    void updateButtons();

    TRep *m_rep;
    bool m_designAllowed = false;
    int m_group = 0;
    bool m_placedHere = false;
};

// The "打印" command of the windows: needs right 10002 (ends the command
// without it), offers design with right 10003, and shows the report window
// of the group for the data sets ("d0", "d1" ... in this order) modally.
void PrintReport(const QList<TDataSet *> &dataSets, int group, QWidget *parent = nullptr);

class TqxGridcx;
// "打印" of a window whose list is a grid: the grid's data set as "d0" and
// the further data sets as "d1" ...; a template never designed prints the
// grid's visible columns in its order and widths, with its footer sums and
// the title (u_Title) when one is given.
void PrintGrid(const TqxGridcx *grid, int group, QWidget *parent = nullptr, const QString &title = QString(),
               const QList<TDataSet *> &more = {});
