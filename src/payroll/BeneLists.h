#pragma once
// The list objects of the benefit windows: the benefit items for the
// generic list window and the item picker, and the bills for the bill list
// and the bill window (neighbours, delete, save and check that keep the
// list's row up to date).

#include "payroll/Bene.h"
#include "personnel/RecordLists.h"

#include <functional>

// Items: new and edit through the item dialog (OnEdit), delete with right 55
// and the question "\r\n确定要删除记录吗?\t\t", refresh, pick.
class TBeneItemList : public TRecordList<TBeneItemSet, RBeneItem>, public IViewList {
public:
    TBeneItemList();
    void ViewNew() override { New(); }
    void ViewEdit() override { Edit(); }
    bool ViewDelete() override { return Delete(); }
    int ViewRefresh() override { return OpenAll(); }
    void ViewPick() override { Pick(); }
};

class TBenepayList : public TBenepaySet {
public:
    // Opens the bill window on a new bill (0) or a stored one.
    std::function<void(int billId)> OnOpen;
    void New() { if (OnOpen) OnOpen(0); }
    void Open() { if (OnOpen && CurrentId() > 0) OnOpen(CurrentId()); }
    // The bill before or after the given one in the list's order; at either
    // end the nearest end.  0 for an empty list.
    int Prior(int billId) { return neighbour(billId, -1); }
    int Next(int billId) { return neighbour(billId, 1); }
    bool Delete(const RBenepayBill &r);
    bool Save(RBenepayBill &r, const RBenepayBill *read = nullptr);
    bool Check(RBenepayBill &r);

private:
    int neighbour(int billId, int step);
};
