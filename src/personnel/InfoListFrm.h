#pragma once
// The generic list window over a list object (IViewList): a grid and a
// toolbar whose buttons call the list's operations; and the general picker
// over a list object (SelectFromList).

#include "toolkit/BaseWindows.h"

#include <functional>

class IViewList;
class QAction;
class QToolBar;
class TDataSet;
class TDBGrid;

class TInfoListFrm : public TWinFrm {
    Q_OBJECT
public:
    // The window shows the list's rows; it does not own the list unless
    // ownList is given (deleted with the window).
    TInfoListFrm(const QString &caption, IViewList *list, TDataSet *rows, int layoutId, QWidget *parent = nullptr,
                 std::function<void()> ownList = {});
    ~TInfoListFrm() override;
    TDBGrid *Grid() const { return grdList1; }

    QAction *actNew1, *actEdit1, *actDelete1, *actRefresh1, *actImport1, *actExport1, *actPrint1, *actSort1, *actSetup1,
        *actExit1;

private:
    IViewList *m_list;
    TDBGrid *grdList1;
    QToolBar *ToolBar1;
    std::function<void()> m_freeList;
};

class TSelectFromListFrm : public TADlgFrm {
    Q_OBJECT
public:
    // pick hands the current row to the caller (the list's pick); true
    // when the caller accepts it, and the picker closes with OK.
    TSelectFromListFrm(const QString &caption, TDataSet *rows, int layoutId, std::function<bool()> pick,
                       QWidget *parent = nullptr);
    ~TSelectFromListFrm() override;
    TDBGrid *Grid() const { return grdList1; }

protected:
    bool confirm() override;

private:
    std::function<bool()> m_pick;
    TDBGrid *grdList1;
};
