/*
 * Gives the editing grids their keyboard flow. The constructor installs a cell delegate, turns
 * editing on, selects single cells and filters the view's own key presses, so Return or Enter on
 * the view calls MoveToNextInputCell instead of reaching the view. MoveRow moves the current cell
 * up or down within its column. TGzGrid changes only the look.
 */
#include "toolkit/DataGrid.h"

#include "data/RecordSetModel.h"
#include "toolkit/GridDelegates.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

TEditGrid::TEditGrid(QWidget *parent) : TqxGridcx(parent)
{
    m_view->setItemDelegate(new TCellDelegate(this, m_view));
    SetReadOnly(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // eventFilter checks for m_view, so it sees only key presses sent to the view itself.
    m_view->installEventFilter(this);
}

void TEditGrid::MoveToNextInputCell()
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || !m_model || m_model->rowCount() == 0)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    const int columns = m_model->columnCount();
    const bool editing = m_view->editTriggers() != QAbstractItemView::NoEditTriggers;
    // With editing off, every visible column qualifies. With editing on, only cells the model
    // flags editable qualify.
    auto takesInput = [&](int row, int logical) {
        if (m_view->isColumnHidden(logical))
            return false;
        return !editing || (m_model->flags(m_model->index(row, logical)) & Qt::ItemIsEditable);
    };
    // The rest of this row, then the next rows from their first column.
    int row = cur.row();
    // Columns are walked in visual order, so a column the user has dragged is visited where it is
    // shown.
    int visual = header->visualIndex(cur.column()) + 1;
    // The loop makes rowCount + 1 passes, wrapping past the last row to row 0 and ending on the
    // starting row, whose cells left of the start are tried last. If nothing takes input, the
    // current cell stays. For example, with 3 rows and the cursor at the end of row 2, the search
    // goes on in row 0 from visual column 0.
    for (int rowsSeen = 0; rowsSeen <= m_model->rowCount(); ++rowsSeen) {
        for (; visual < columns; ++visual) {
            const int logical = header->logicalIndex(visual);
            if (takesInput(row, logical)) {
                m_view->setCurrentIndex(m_model->index(row, logical));
                return;
            }
        }
        row = (row + 1) % m_model->rowCount();
        visual = 0;
    }
}

void TEditGrid::MoveRow(int delta)
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || !m_model)
        return;
    // The target row is clamped to the first and last rows, so MoveRow(-1) on row 0 stays on row
    // 0.
    const int row = qBound(0, cur.row() + delta, m_model->rowCount() - 1);
    m_view->setCurrentIndex(m_model->index(row, cur.column()));
}

bool TEditGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Enter outside an editor moves on as it does inside one.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            MoveToNextInputCell();
            return true;
        }
    }
    return TqxGridcx::eventFilter(watched, event);
}

TGzGrid::TGzGrid(QWidget *parent) : TEditGrid(parent)
{
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setShowGrid(true);
}
