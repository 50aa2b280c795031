#pragma once
// The option page "下拉选项": one node per pick list of the personnel
// windows; the selected list's entries are edited in the memo, one per line.
// Saving writes every list and tells the open windows to reload their
// drop-downs.

#include "toolkit/OptionFrame.h"

class QTreeWidget;
class QTreeWidgetItem;
class TqxMemo;

class TEmpOptionPickItemsFra : public TOptionFrame {
    Q_OBJECT
public:
    explicit TEmpOptionPickItemsFra(QWidget *parent = nullptr);

    void LoadOptions() override;
    void SaveOptions() override;

    QTreeWidget *TreeView1;
    TqxMemo *Memo1;

    // The node of a pick list id (nullptr when the page does not offer it).
    QTreeWidgetItem *NodeOf(int pickListId) const;
    // The text a node holds now (edited or as loaded).
    static QString NodeText(const QTreeWidgetItem *node);
    // The lists of the page: id and caption, in tree order.
    static QList<QPair<int, QString>> Lists();

private:
    void nodeSelected();
    void memoChanged();
    void recaption();

    bool m_loading = false;
};
