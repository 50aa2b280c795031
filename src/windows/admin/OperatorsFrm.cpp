/*
 * Lists operator login names and drives add, edit and delete through m_set and the single m_editor
 * dialog. The list is built once from m_set's login ids and then kept in step by hand: an insert
 * adds an item, a delete removes one, and an update changes nothing visible. Each button action
 * runs inside RunCommand. Add and edit reopen the editor until the database call succeeds or the
 * user cancels.
 */
#include "windows/admin/OperatorsFrm.h"

#include "admin/Rights.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "windows/admin/OperatorEditorFrm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TOperatorsFrm::TOperatorsFrm(QWidget *parent) : TAInfoDlgFrm(parent, QStringLiteral("OperatorsFrm"))
{
    setWindowTitle(QStringLiteral("操作员及权限"));
    setModal(true);
    auto *row = new QHBoxLayout(clientArea());
    row->setContentsMargins(4, 4, 4, 4);

    ListView1 = new QTreeWidget(clientArea());
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QStringLiteral("用户列表")});
    ListView1->setRootIsDecorated(false);
    ListView1->header()->setSectionResizeMode(QHeaderView::Stretch);
    row->addWidget(ListView1, 1);

    auto *buttons = new QVBoxLayout;
    btnProp1 = new QPushButton(QStringLiteral("属性"), clientArea());
    btnProp1->setObjectName(QStringLiteral("btnProp1"));
    Button2 = new QPushButton(QStringLiteral("添加"), clientArea());
    Button2->setObjectName(QStringLiteral("Button2"));
    btnDelete1 = new QPushButton(QStringLiteral("删除"), clientArea());
    btnDelete1->setObjectName(QStringLiteral("btnDelete1"));
    for (QPushButton *b : {btnProp1, Button2, btnDelete1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);

    // Made once with the window as its Qt parent, so it is deleted with the window; every add and
    // edit reopens this same instance.
    m_editor = new TOperatorEditorFrm(this);

    // The login ids come back as one newline-joined string and are split again; SkipEmptyParts
    // drops empty pieces, so an empty set gives an empty list.
    for (const QString &login : m_set.JoinValues(m_set.UserIdField(), QStringLiteral("\n")).split(
             QLatin1Char('\n'), Qt::SkipEmptyParts))
        addItem(login);

    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TOperatorsFrm::updateButtons);
    // A double click does the same as the properties button, including the RunCommand guard.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand([this] { btnProp1Click(); }); });
    connect(btnProp1, &QPushButton::clicked, this, [this] { RunCommand([this] { btnProp1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunCommand([this] { Button2Click(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { btnDelete1Click(); }); });
    // Called once here so the properties and delete buttons start disabled, since nothing is
    // selected yet.
    updateButtons();
    resize(380, 340);
}

void TOperatorsFrm::Open(QWidget *owner)
{
    RunCommand([&] {
        // If CheckRight throws, the command ends before the window is built, so the operator list
        // is never read.
        gOperator.CheckRight(rtOperators);
        TOperatorsFrm frm(owner);
        frm.exec();
    });
}

QTreeWidgetItem *TOperatorsFrm::addItem(const QString &loginId)
{
    // New items are appended at the end of the list, not sorted in.
    auto *item = new QTreeWidgetItem(ListView1, {loginId});
    return item;
}

QStringList TOperatorsFrm::LoginIds() const
{
    QStringList out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        out << ListView1->topLevelItem(i)->text(0);
    return out;
}

bool TOperatorsFrm::SelectLogin(const QString &loginId)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->text(0) == loginId) {
            ListView1->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

QString TOperatorsFrm::selectedLogin() const
{
    const QList<QTreeWidgetItem *> sel = ListView1->selectedItems();
    // With several items selected, the first one is used.
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

void TOperatorsFrm::updateButtons()
{
    const bool selected = !ListView1->selectedItems().isEmpty();
    btnProp1->setEnabled(selected);
    btnDelete1->setEnabled(selected);
}

void TOperatorsFrm::Button2Click()
{
    m_editor->Clear();
    // Each failed insert goes round the loop and reopens the editor still holding what was typed,
    // because Clear is not repeated; Cancel ends the loop without adding anything.
    while (m_editor->exec() == QDialog::Accepted) {
        const ROperator r = m_editor->Values();
        // A failure (a login name that exists, say) shows the database's
        // text; the editor comes back with what was typed.
        if (RunCommand([&] { m_set.InsertOperator(r); })) {
            // Only a successful insert adds the login to the list, and the new item is selected.
            ListView1->setCurrentItem(addItem(r.LoginId));
            return;
        }
    }
}

void TOperatorsFrm::btnProp1Click()
{
    const QString login = selectedLogin();
    if (login.isEmpty())
        return;
    // Moves the dataset to this operator so AsData reads his row; a login that is no longer in the
    // set is reported instead.
    if (!m_set.DataSet()->Locate(QStringLiteral("LoginId"), login)) {
        ShowInfo(QStringLiteral("找不到操作员 %1,可能已被删除.").arg(login));
        return;
    }
    m_editor->Load(m_set.AsData());
    while (m_editor->exec() == QDialog::Accepted) {
        const ROperator r = m_editor->Values();
        // Success ends the loop; the list shows only login ids, which the editor cannot change, so
        // no item needs updating.
        if (RunCommand([&] { m_set.UpdateOperator(r); }))
            return;
    }
}

void TOperatorsFrm::btnDelete1Click()
{
    // Both the current item and the selection must exist; the item deleted is the current one,
    // while the login is read from the selection.
    QTreeWidgetItem *item = ListView1->currentItem();
    const QString login = selectedLogin();
    if (login.isEmpty() || !item)
        return;
    if (!ConfirmDelete(login))
        return;
    // The item is removed only after the database delete succeeds; deleting the QTreeWidgetItem
    // also takes it out of the tree.
    if (RunCommand([&] { m_set.DeleteOperator(login); }))
        delete item;
    // Refreshed because the deletion may leave nothing selected.
    updateButtons();
}
