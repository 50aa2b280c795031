#pragma once
// The generic list window over a list object (IViewList): a grid and a
// toolbar whose buttons call the list's operations.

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

