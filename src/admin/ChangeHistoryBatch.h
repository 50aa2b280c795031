#pragma once
// History rows of a bulk change (a salary sheet's cells) gathered and
// written several to a statement.  The rows are written inside the caller's
// transaction: Flush before each commit, Discard after a rollback.

#include "admin/ChangeHistory.h"

namespace ChangeHistory {

class TBatch {
public:
    // Keeps the row; writes the gathered rows once there are enough for a
    // statement.
    void Add(const RChange &change);
    // Writes every gathered row (throws EDbError like Record).
    void Flush();
    // Forgets the gathered rows (their change was rolled back).
    void Discard() { m_rows.clear(); }

private:
    void write(qsizetype count);

    QList<RChange> m_rows;
};

}
