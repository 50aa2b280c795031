#pragma once
// The age bands of the head-count statistics: a lower limit included and
// an upper limit excluded; Qty is the counter of one counting run and is
// never stored.

#include "data/RecordSet.h"

class TEmployeeSet;

class TAgecountSet : public TQuerySet {
public:
    TAgecountSet();
    TField *IdField() const { return m_id; }
    TField *ItemNameField() const { return m_itemName; }
    TField *AgeminField() const { return m_agemin; }
    TField *AgemaxField() const { return m_agemax; }
    TField *QtyField() const { return m_qty; }

    // The bands in key order, counters at 0.
    void Load();
    // Adds each employee's age (none counts as 0) to every band holding it.
    void CountAges(TEmployeeSet &employees);
    // Saves every band (new ones get their key) in one transaction; true
    // when every band was saved, and for no bands.  A band whose lower
    // limit is not below its upper one is refused with a message naming it.
    bool SaveAll();
    // Deletes the current band; an unsaved band is only dropped.
    bool RemoveBand();

private:
    TField *m_id, *m_itemName, *m_agemin, *m_agemax, *m_qty;
};
