#pragma once
// What the change history keeps of salary items: their stored definition
// read inside the saving transaction, and the rows of what a save changed.

#include "admin/ChangeHistory.h"

namespace GzHistory {

// The stored definition of an item (empty when there is none).
ChangeHistory::TFieldValues StoredItem(int itemId);
// One row for each part of the definition that differs from before (a new
// item: "新增" rows of every part that has a value).
void RecordItem(bool isNew, int itemId, const ChangeHistory::TFieldValues &before);

}
