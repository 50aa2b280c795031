#pragma once
// Tree views whose nodes carry a routine to run.  TTreeView (the page tree of
// the profile editor) runs a node's routine with its window when the node
// becomes selected; TTreeView2 (the category tree of the employee list)
// carries two further values per node and leaves selection to its owner.
// The payload of every node goes with the node.

#include <QIcon>
#include <QPointer>
#include <QTreeWidget>
#include <QVariant>
#include <functional>

using TNodeRoutine = std::function<void(QWidget *window, QTreeWidgetItem *node)>;

struct TTreeNodeData {
    TNodeRoutine Routine;
    QPointer<QWidget> Window;
    QVariant Value1;
    QVariant Value2;
};
Q_DECLARE_METATYPE(TTreeNodeData)

// What both trees share: one column, no header, an image list.
class TNodeTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TNodeTree(QWidget *parent = nullptr);

    // The small images the nodes show by index.
    void SetImages(const QList<QIcon> &images) { m_images = images; }
    const QList<QIcon> &Images() const { return m_images; }

    TNodeRoutine NodeRoutine(const QTreeWidgetItem *node) const { return payload(node).Routine; }
    QWidget *NodeWindow(const QTreeWidgetItem *node) const { return payload(node).Window; }

protected:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &caption, int imageIndex,
                             const TTreeNodeData &data);
    TTreeNodeData payload(const QTreeWidgetItem *node) const;

private:
    QList<QIcon> m_images;
};

class TTreeView : public TNodeTree {
    Q_OBJECT
public:
    explicit TTreeView(QWidget *parent = nullptr);

    // A child of the parent node (top level for nullptr) with the caption and
    // image (also while selected), carrying the routine and the window.
    QTreeWidgetItem *AddPage(QTreeWidgetItem *parent, const QString &caption, int imageIndex,
                             const TNodeRoutine &routine, QWidget *window);

private:
    void nodeSelected(QTreeWidgetItem *node);
};

class TTreeView2 : public TNodeTree {
    Q_OBJECT
public:
    explicit TTreeView2(QWidget *parent = nullptr);

    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, int imageIndex,
                             const TNodeRoutine &routine, QWidget *window, const QVariant &value1 = QVariant(),
                             const QVariant &value2 = QVariant());
    QVariant NodeValue1(const QTreeWidgetItem *node) const { return payload(node).Value1; }
    QVariant NodeValue2(const QTreeWidgetItem *node) const { return payload(node).Value2; }
    // Runs the node's routine with its window (for owners that want it).
    void RunNode(QTreeWidgetItem *node);
};
