/*
 * Edits the pick lists through a tree with one node per list; each list's current text lives on
 * its node under kTextRole, not in the memo. Selecting a node copies its text into the memo, and
 * typing copies the memo back onto the current node, so switching nodes keeps unsaved edits.
 * SaveOptions writes every node's text to gPickLists with blank lines removed, saves all lists and
 * broadcasts. A captions broadcast relabels the nodes in place without touching their text.
 */
#include "windows/admin/EmpOptionPickItemsFra.h"

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "toolkit/QxMemo.h"
#include "windows/personnel/Broadcast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// kIdRole holds a node's pick list id and kTextRole its current, possibly unsaved, text.
constexpr int kIdRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;

// Lines that hold nothing would be offered as empty choices.
QString withoutBlankLines(const QString &text)
{
    QStringList lines = TPickListSet::SplitLines(text);
    // Lines that are empty or only whitespace are dropped; for example, split lines "A", "", "B"
    // come back as "A" and "B" joined.
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return TPickListSet::JoinLines(lines);
}
} // namespace

TEmpOptionPickItemsFra::TEmpOptionPickItemsFra(QWidget *parent) : TOptionFrame(parent)
{
    setObjectName(QStringLiteral("EmpOptionPickItemsFra"));
    auto *row = new QHBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderLabels({QStringLiteral("下拉项目")});
    TreeView1->setRootIsDecorated(false);
    TreeView1->setMaximumWidth(200);
    row->addWidget(TreeView1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("内容(一行一项,切勿空行)"), this));
    Memo1 = new TqxMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    right->addWidget(Memo1, 1);
    row->addLayout(right, 1);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TEmpOptionPickItemsFra::nodeSelected);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TEmpOptionPickItemsFra::memoChanged);
    // Captions can change while this page is open, for instance when the labels page saves, so the
    // node captions follow them.
    connect(&TBroadcast::Instance(), &TBroadcast::captionsChanged, this, &TEmpOptionPickItemsFra::recaption);
}

QList<QPair<int, QString>> TEmpOptionPickItemsFra::Lists() { return TPickListSet::NamedLists(); }

void TEmpOptionPickItemsFra::LoadOptions()
{
    // Clearing first means a repeated LoadOptions replaces any unsaved node text with what
    // gPickLists holds.
    TreeView1->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (const auto &[id, caption] : Lists()) {
        auto *node = new QTreeWidgetItem(TreeView1, {caption});
        node->setIcon(0, icon);
        node->setData(0, kIdRole, id);
        node->setData(0, kTextRole, gPickLists.GetList(id));
    }
    // Selecting the first node fills the memo through nodeSelected; with no lists, nothing is
    // selected.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void TEmpOptionPickItemsFra::SaveOptions()
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = TreeView1->topLevelItem(i);
        // Every node is written, not only edited ones; the memo's latest text is already on the
        // current node through memoChanged.
        gPickLists.SetList(node->data(0, kIdRole).toInt(), withoutBlankLines(NodeText(node)), false);
    }
    // All lists are stored before the broadcast, so windows that reload their drop-downs read the
    // saved lists.
    gPickLists.SaveAll();
    TBroadcast::Send(TBroadcast::PickListsChanged);
}

QTreeWidgetItem *TEmpOptionPickItemsFra::NodeOf(int pickListId) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        if (TreeView1->topLevelItem(i)->data(0, kIdRole).toInt() == pickListId)
            return TreeView1->topLevelItem(i);
    }
    return nullptr;
}

QString TEmpOptionPickItemsFra::NodeText(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTextRole).toString() : QString();
}

void TEmpOptionPickItemsFra::nodeSelected()
{
    // The flag makes memoChanged ignore the text change caused by this fill, so loading a node
    // does not write its text back.
    m_loading = true;
    Memo1->SetText(NodeText(TreeView1->currentItem()));
    m_loading = false;
    // With no current node, the memo is disabled so typed text has no node to go to.
    Memo1->setEnabled(TreeView1->currentItem() != nullptr);
}

void TEmpOptionPickItemsFra::memoChanged()
{
    if (m_loading)
        return;
    // Only the node changes here; nothing reaches gPickLists until SaveOptions.
    if (QTreeWidgetItem *node = TreeView1->currentItem())
        node->setData(0, kTextRole, Memo1->Text());
}

void TEmpOptionPickItemsFra::recaption()
{
    // Only nodes already in the tree are relabelled; an id without a node is skipped.
    for (const auto &[id, caption] : Lists()) {
        if (QTreeWidgetItem *node = NodeOf(id))
            node->setText(0, caption);
    }
}
