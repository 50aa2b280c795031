/*
 * An options dialog built from tab pages chosen by a bit mask. Each page is a TOptionFrame that
 * loads its values when it is added and saves them when the dialog is confirmed. Open checks the
 * right, builds the dialog, adds the pages and reports whether the dialog was accepted.
 */
#include "windows/admin/OptionEditorFrm.h"

#include "admin/Operator.h"
#include "admin/Rights.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/OptionFrame.h"
#include "windows/admin/EmpOptionLabelFra.h"
#include "windows/admin/EmpOptionPickItemsFra.h"
#include "windows/admin/RemindOptionFra.h"
#include "windows/admin/TestOptionFra.h"

#include <QTabWidget>
#include <QVBoxLayout>

TOptionEditorFrm::TOptionEditorFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("OptionEditorFrm"))
{
    setWindowTitle(QStringLiteral("选项"));
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    resize(640, 500);
}

void TOptionEditorFrm::AddPages(int pages)
{
    // Pages are added in this fixed order whatever the order of the bits: opLabels | opPickItems
    // gives the pick items tab first, then the labels tab. A mask of 0 gives a dialog with no
    // tabs.
    if (pages & opPickItems)
        AddPage(new TEmpOptionPickItemsFra(PageControl1), QStringLiteral("下拉选项"));
    if (pages & opLabels)
        AddPage(new TEmpOptionLabelFra(PageControl1), QStringLiteral("标签定义"));
    if (pages & opContract)
        AddPage(new TContractOptionFra(PageControl1), QStringLiteral("合同选项"));
    if (pages & opCertificate)
        AddPage(new TCertificateOptionFra(PageControl1), QStringLiteral("证照选项"));
    if (pages & opTest)
        AddPage(new TTestOptionFra(PageControl1), QStringLiteral("考核选项"));
}

void TOptionEditorFrm::AddPage(TOptionFrame *page, const QString &caption)
{
    PageControl1->addTab(page, caption);
    // Each page loads its options as soon as it is added, before the dialog is shown.
    page->LoadOptions();
}

QList<TOptionFrame *> TOptionEditorFrm::Pages() const
{
    QList<TOptionFrame *> out;
    for (int i = 0; i < PageControl1->count(); ++i) {
        // qobject_cast skips any tab that is not an option frame, so such a tab is never saved.
        if (auto *page = qobject_cast<TOptionFrame *>(PageControl1->widget(i)))
            out << page;
    }
    return out;
}

bool TOptionEditorFrm::confirm()
{
    // An error of a page ends the loop (the command guard shows it) and the
    // editor stays open.
    for (TOptionFrame *page : Pages())
        page->SaveOptions();
    // Reaching this line means every page saved; pages save in tab order, so the pages before a
    // failing one are already stored.
    return true;
}

bool TOptionEditorFrm::Open(int pages, QWidget *owner)
{
    bool saved = false;
    RunCommand([&] {
        gOperator.CheckRight(rtOptions);
        TOptionEditorFrm frm(owner);
        frm.AddPages(pages);
        // saved is set only if exec returns, so a refused right leaves it false.
        saved = frm.exec() == QDialog::Accepted;
    });
    return saved;
}
