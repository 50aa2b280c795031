/*
 * Stores each node's routine, window and values in the item's own data under one private role, so
 * the payload lives and dies with the item. TNodeTree builds the nodes and reads the payloads
 * back. TTreeView runs a node's routine through RunCommand whenever the current item changes,
 * while TTreeView2 runs one only when its owner calls RunNode.
 */
#include "toolkit/TreeViews.h"

#include "toolkit/MessageBoxes.h"

#include <QHeaderView>

namespace {
// One role past Qt::UserRole, so the payload does not clash with plain user data stored at
// UserRole.
const int kPayloadRole = Qt::UserRole + 1;
}

TNodeTree::TNodeTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QTreeWidgetItem *TNodeTree::addNode(QTreeWidgetItem *parent, const QString &caption, int imageIndex,
                                    const TTreeNodeData &data)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, caption);
    // An index outside the image list leaves the node without an icon rather than failing.
    if (imageIndex >= 0 && imageIndex < m_images.size()) {
        // The same image, also while selected.
        QIcon icon;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
            for (const QSize &size : m_images.at(imageIndex).availableSizes())
                icon.addPixmap(m_images.at(imageIndex).pixmap(size), mode);
        }
        // An image with no listed sizes gives a null copy, so the original icon is used as it is.
        node->setIcon(0, icon.isNull() ? m_images.at(imageIndex) : icon);
    }
    node->setData(0, kPayloadRole, QVariant::fromValue(data));
    return node;
}

TTreeNodeData TNodeTree::payload(const QTreeWidgetItem *node) const
{
    // A null node reads as an empty payload: no routine, no window and null values.
    if (!node)
        return {};
    return node->data(0, kPayloadRole).value<TTreeNodeData>();
}

TTreeView::TTreeView(QWidget *parent) : TNodeTree(parent)
{
    // This also fires for programmatic changes, and with a null current item when the tree is
    // cleared; nodeSelected ignores the null case.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
}

QTreeWidgetItem *TTreeView::AddPage(QTreeWidgetItem *parent, const QString &caption, int imageIndex,
                                    const TNodeRoutine &routine, QWidget *window)
{
    return addNode(parent, caption, imageIndex, TTreeNodeData{routine, window, {}, {}});
}

void TTreeView::nodeSelected(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const TTreeNodeData data = payload(node);
    if (data.Routine)
        RunCommand([&] { data.Routine(data.Window, node); });
}

TTreeView2::TTreeView2(QWidget *parent) : TNodeTree(parent) {}

QTreeWidgetItem *TTreeView2::AddNode(QTreeWidgetItem *parent, const QString &caption, int imageIndex,
                                     const TNodeRoutine &routine, QWidget *window, const QVariant &value1,
                                     const QVariant &value2)
{
    return addNode(parent, caption, imageIndex, TTreeNodeData{routine, window, value1, value2});
}

void TTreeView2::RunNode(QTreeWidgetItem *node)
{
    const TTreeNodeData data = payload(node);
    if (data.Routine)
        RunCommand([&] { data.Routine(data.Window, node); });
}
