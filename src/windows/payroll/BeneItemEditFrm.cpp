/*
 * Dialog for one benefit item's name and note, the list window over all benefit items, and the
 * picker for benefit item fields. The dialog never writes the record itself: confirm hands an
 * edited copy to the save callback, and the list's OnEdit supplies that callback through
 * EditBeneItem.
 */
#include "windows/payroll/BeneItemEditFrm.h"

#include "admin/Operator.h"
#include "data/qxLib.h"
#include "windows/personnel/InfoListFrm.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"
#include "toolkit/PickerFrm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
enum : int { rtItems = 55, kItemsLayout = 49, kPickLayout = 52 };
}

TBeneItemEditFrm::TBeneItemEditFrm(const RBeneItem &r, const TSave &save, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("BeneItemEditFrm")), m_record(r), m_save(save)
{
    setWindowTitle(QStringLiteral("福利费"));
    HelpBtn1->hide();
    OkBtn1->setText(QStringLiteral("确定"));
    auto *form = new QFormLayout(clientArea());
    edtName1 = new QLineEdit(r.Name, clientArea());
    edtName1->setObjectName(QStringLiteral("edtName1"));
    edtName1->setMaxLength(30);
    edtNote1 = new QLineEdit(r.Note, clientArea());
    edtNote1->setObjectName(QStringLiteral("edtNote1"));
    edtNote1->setMaxLength(50);
    form->addRow(QStringLiteral("名称*"), edtName1);
    form->addRow(QStringLiteral("备注"), edtNote1);
    resize(320, 140);
}

bool TBeneItemEditFrm::confirm()
{
    // A name of only spaces counts as empty, though the untrimmed text is what is saved.
    if (edtName1->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("名称不能为空"));
        edtName1->setFocus();
        return false;
    }
    RBeneItem r = m_record;
    r.Name = edtName1->text();
    r.Note = edtNote1->text();
    // With no callback, or one that returns false, the dialog stays open and m_record keeps its
    // old values.
    if (!m_save || !m_save(r))
        return false;
    m_record = r;
    return true;
}

bool EditBeneItem(const RBeneItem &r, const TBeneItemEditFrm::TSave &save, QWidget *owner)
{
    // Without right 55 no dialog opens and the result is false.
    if (!gOperator.CheckRight(rtItems, false))
        return false;
    TBeneItemEditFrm dlg(r, save, owner);
    return dlg.exec() == QDialog::Accepted;
}

namespace {
void connectEditor(TBeneItemList *list, QWidget *owner)
{
    list->OnEdit = [owner](const RBeneItem &r, const TBeneItemList::Callbacks &c) { EditBeneItem(r, c.Save, owner); };
}
} // namespace

TInfoListFrm *OpenBeneItems(QWidget *owner)
{
    auto *list = new TBeneItemList;
    TInfoListFrm *frm = nullptr;
    // Until the window exists the list is deleted here on any exception; afterwards the window's
    // callback deletes it.
    try {
        list->OpenAll();
        frm = new TInfoListFrm(QStringLiteral("福利项目"), list, list->DataSet(), kItemsLayout, owner,
                               [list] { delete list; });
    } catch (...) {
        delete list;
        throw;
    }
    connectEditor(list, frm);
    frm->show();
    return frm;
}

void InstallBeneItemPicker()
{
    LookupPickers::Install(TLookupKind::BeneItem, [](QWidget *owner, const TLookupRecord &held, const TLookupPick &pick) {
        TBeneItemList list;
        list.OpenAll();
        // Puts the cursor on the item already held by the field, when it has an id above 0.
        if (held.Id.toInt() > 0)
            list.DataSet()->Locate(QStringLiteral("Id"), held.Id.toInt());
        bool accepted = false;
        list.OnPick = [&](const RBeneItem &r) { accepted = pick(Lookup::BeneItem(r)); };
        // True only when the list was confirmed and the pick callback accepted the chosen item.
        return SelectFromList(&list, list.DataSet(), kPickLayout, owner) && accepted;
    });
}
