#pragma once
// The item delegates of the grids: the shading of rows (every other row
// cream, a window's own colours of a row) and the cell editors of the
// editing grids (numbers as text with the field's decimals, text no longer
// than its column; Enter, Up and Down commit the cell and move on).

#include <QColor>
#include <QStyledItemDelegate>

class TEditGrid;
class TField;
class TqxGridcx;

// Every other row cream, unless selected; then the window's own colours of
// the row, when it has any.
class TShadingDelegate : public QStyledItemDelegate {
public:
    TShadingDelegate(const TqxGridcx *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const TqxGridcx *m_grid;
};

// The cell editors of an editing grid.
class TCellDelegate : public TShadingDelegate {
public:
    TCellDelegate(TEditGrid *grid, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    const TField *fieldOf(const QModelIndex &index) const;
    static int decimalsOf(const TField *f);

    TEditGrid *m_grid;
};
