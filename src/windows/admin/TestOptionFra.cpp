/*
 * An option page that edits three labelled pick lists through one memo. m_texts holds each list's
 * text by label, the list box chooses which text the memo shows, and memo edits are written back
 * into m_texts. Saving drops blank lines from each list, stores the lists in gPickLists, saves
 * them all and broadcasts that the pick lists changed.
 */
#include "windows/admin/TestOptionFra.h"

#include "admin/PickLists.h"
#include "toolkit/QxMemo.h"
#include "windows/personnel/Broadcast.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

TTestOptionFra::TTestOptionFra(QWidget *parent) : TOptionFrame(parent)
{
    setObjectName(QStringLiteral("TestOptionFra"));
    auto *row = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(Labels());
    ListBox1->setMaximumWidth(160);
    row->addWidget(ListBox1);
    auto *group = new QGroupBox(QStringLiteral("下拉项目"), this);
    auto *groupLayout = new QVBoxLayout(group);
    Memo1 = new TqxMemo(group);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    groupLayout->addWidget(Memo1);
    row->addWidget(group, 1);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TTestOptionFra::listSelected);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TTestOptionFra::memoChanged);
}

QStringList TTestOptionFra::Labels()
{
    return {QStringLiteral("考核类别"), QStringLiteral("考核等级"), QStringLiteral("考核期间")};
}

void TTestOptionFra::LoadOptions()
{
    // Cleared first so a reload drops edits that were never saved.
    m_texts.clear();
    for (const QString &label : Labels())
        m_texts.insert(label, gPickLists.GetListByLabel(label));
    ListBox1->setCurrentRow(0);
    // Called directly because setCurrentRow(0) emits no currentRowChanged when row 0 is already
    // current, as on a second load; without this call the memo would keep stale text.
    listSelected();
}

void TTestOptionFra::SaveOptions()
{
    for (const QString &label : Labels()) {
        QStringList lines = TPickListSet::SplitLines(m_texts.value(label));
        lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
        gPickLists.SetListByLabel(label, TPickListSet::JoinLines(lines));
    }
    gPickLists.SaveAll();
    // Sent only after SaveAll has run for every label.
    TBroadcast::Send(TBroadcast::PickListsChanged);
}

void TTestOptionFra::listSelected()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    // Raised while the memo is filled so that memoChanged ignores any textChanged raised by
    // SetText.
    m_loading = true;
    Memo1->SetText(item ? m_texts.value(item->text()) : QString());
    m_loading = false;
}

void TTestOptionFra::memoChanged()
{
    if (m_loading)
        return;
    // An edit is stored under the label that is current when it is typed; with no current item it
    // is not kept.
    if (const QListWidgetItem *item = ListBox1->currentItem())
        m_texts.insert(item->text(), Memo1->Text());
}
