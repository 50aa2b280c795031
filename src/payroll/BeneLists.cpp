/*
 * Wires the benefit item list to TBeneItemSet's save and delete, and gives the bill list stepping
 * between rows plus delete, save and check that change the open rows only after the database call
 * succeeds.
 */
#include "payroll/BeneLists.h"

namespace {
TListKind itemKind()
{
    TListKind k;
    k.DeleteRight = 55;
    k.SaveRight = 55;
    k.ConfirmText = QString::fromUtf8("\r\n确定要删除记录吗?\t\t");
    return k;
}
} // namespace

TBeneItemList::TBeneItemList()
    : TRecordList(itemKind(), &RBeneItem::Id, "Id", [](RBeneItem &r, const RBeneItem *read) { return TBeneItemSet::Save(r, read); },
                  [](const RBeneItem &r) { return TBeneItemSet::DeleteItem(r.Id); })
{
}

// Returns 0 with no open rows; otherwise picks the row holding billId (the last match) and moves
// by step, clamped. With 5 rows and the bill on row 4, step +1 stays on row 4; an unknown bill
// goes to the last row for negative steps, else the first.
int TBenepayList::neighbour(int billId, int step)
{
    TDataSet *ds = DataSet();
    if (!ds->Active() || ds->IsEmpty())
        return 0;
    const TField *id = ds->FieldByName(QStringLiteral("Id"));
    int row = -1;
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->Value(r, id).toInt() == billId)
            row = r;
    if (row < 0)
        row = step < 0 ? ds->RecordCount() - 1 : 0;
    else
        row = qBound(0, row + step, ds->RecordCount() - 1);
    ds->SetRecNo(row);
    return ds->Value(row, id).toInt();
}

bool TBenepayList::Delete(const RBenepayBill &r)
{
    if (!DeleteBill(r))
        return false;
    // The open row is removed only when the set is active and holds the bill.
    if (DataSet()->Active() && DataSet()->Locate(QStringLiteral("Id"), r.Id))
        DataSet()->Delete();
    return true;
}

bool TBenepayList::Save(RBenepayBill &r, const RBenepayBill *read)
{
    if (!SaveBill(r, read))
        return false;
    ShowBillRow(r);
    return true;
}

bool TBenepayList::Check(RBenepayBill &r)
{
    if (!ToggleCheck(r))
        return false;
    ShowBillRow(r);
    return true;
}
