/*
 * Edits which category switches of the employee tree are on, shown as eight checkable captions.
 * Edit loads each switch from gKeyValues into a modal dialog and writes all of them back only on
 * acceptance. recaption keeps the item texts in step with changed field captions.
 */
#include "windows/personnel/EmpListOptionFrm.h"

#include "admin/KeyValues.h"
#include "toolkit/MessageBoxes.h"
#include "windows/personnel/Broadcast.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TEmpListOptionFrm::TEmpListOptionFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("EmpListOptionFrm"))
{
    setWindowTitle(QStringLiteral("选项"));
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(clientArea());
    layout->addWidget(PageControl1);
    auto *page = new QWidget(PageControl1);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(QStringLiteral("是否在职员浏览中显示以下项目:"), page));
    CheckListBox1 = new QListWidget(page);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    for (const QString &caption : Captions()) {
        auto *item = new QListWidgetItem(caption, CheckListBox1);
        // Checkable items start unchecked; SetSwitch later sets them from the stored values.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A double click toggles the item as well as the checkbox.
    connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    pageLayout->addWidget(CheckListBox1);
    PageControl1->addTab(page, QStringLiteral("其他选项"));
    connect(&TBroadcast::Instance(), &TBroadcast::captionsChanged, this, &TEmpListOptionFrm::recaption);
    resize(340, 340);
}

QStringList TEmpListOptionFrm::Captions()
{
    return {QStringLiteral("所在部门"), QStringLiteral("职称"),    gFieldCaptions.Duty,      QStringLiteral("学历"),
            QStringLiteral("婚姻"),     gFieldCaptions.Party, QStringLiteral("聘用来源"), gFieldCaptions.EmployType};
}

void TEmpListOptionFrm::recaption()
{
    const QStringList captions = Captions();
    // Bounded by both counts, so a list or caption set of different length is never overrun.
    for (int i = 0; i < CheckListBox1->count() && i < captions.size(); ++i)
        CheckListBox1->item(i)->setText(captions.at(i));
}

bool TEmpListOptionFrm::Switch(int position) const
{
    // item() returns null for a position out of range, so Switch gives false and SetSwitch does
    // nothing.
    const QListWidgetItem *item = CheckListBox1->item(position);
    return item && item->checkState() == Qt::Checked;
}

void TEmpListOptionFrm::SetSwitch(int position, bool on)
{
    if (QListWidgetItem *item = CheckListBox1->item(position))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool TEmpListOptionFrm::Edit(QWidget *owner)
{
    bool stored = false;
    RunCommand([&] {
        // The dialog lives on the stack inside the lambda; stored becomes true only after an
        // accepted exec and every switch is written.
        TEmpListOptionFrm dlg(owner);
        for (int i = 0; i < kSwitchCount; ++i)
            dlg.SetSwitch(i, gKeyValues.EmpTreeSwitch(i));
        if (dlg.exec() != QDialog::Accepted)
            return;
        for (int i = 0; i < kSwitchCount; ++i)
            gKeyValues.SetEmpTreeSwitch(i, dlg.Switch(i));
        stored = true;
    });
    return stored;
}
