/*
 * Empties the database after the operator picks a scope and confirms. confirm refuses when neither
 * option is chosen, asks for the delete confirmation, clears with DataInit::Clear, then holds back
 * the automatic backup and calls the Restart hook. Any refusal or failure returns false and leaves
 * the dialog open.
 */
#include "windows/maintenance/ClearDataFrm.h"

#include "data/Errors.h"
#include "data/qxLib.h"
#include "maintenance/Backup.h"
#include "maintenance/DataInit.h"
#include "toolkit/MessageBoxes.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// Empty unless the shell sets it; then confirm still succeeds but nothing restarts.
std::function<void()> TClearDataFrm::Restart;

TClearDataFrm::TClearDataFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("ClearDataFrm"))
{
    setWindowTitle(QStringLiteral("数据清理"));
    setPosition(Position::CenterMainWindow);
    auto *layout = new QVBoxLayout(clientArea());
    auto *warning = new QLabel(QStringLiteral("警告：") + QStringLiteral("数据清除之后将不可恢复！"), clientArea());
    warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    layout->addWidget(warning);
    layout->addWidget(new QLabel(QStringLiteral("请选择清除范围:"), clientArea()));
    auto option = [&](QRadioButton *&button, const QString &name, const QString &caption, const QString &note) {
        button = new QRadioButton(caption, clientArea());
        button->setObjectName(name);
        layout->addWidget(button);
        auto *l = new QLabel(note, clientArea());
        l->setWordWrap(true);
        l->setContentsMargins(22, 0, 0, 6);
        layout->addWidget(l);
    };
    option(RadioButton1, QStringLiteral("RadioButton1"), QStringLiteral("仅明细数据，包括："),
           QStringLiteral("调职记录、休假记录等"));
    option(RadioButton2, QStringLiteral("RadioButton2"), QStringLiteral("所有数据，包括职员记录部份"),
           QStringLiteral("除以上的各类明细数据外，还包括清除职员记录，部门设置等所有用户数据"));
    layout->addStretch(1);
    resize(380, 280);
}

bool TClearDataFrm::confirm()
{
    if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) {
        ShowInfo(QStringLiteral("必须选择要清除的数据范围!"));
        return false;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据")))
        return false;
    // The second option clears everything; the first only the details.
    const DataInit::Scope scope = RadioButton2->isChecked() ? DataInit::Scope::All : DataInit::Scope::Details;
    // A failing clear returns false here, so no message, no backup suppression and no restart
    // follow.
    if (!RunCommand([&] { DataInit::Clear(scope); }))
        return false;
    ShowInfo(QStringLiteral("操作已完成,软件将需要重新启动!"));
    // Today's automatic backup must not be replaced by the emptied database.
    Backup::Suppress(true);
    if (Restart)
        Restart();
    return true;
}

void TClearDataFrm::Open(QWidget *owner)
{
    TClearDataFrm dlg(owner);
    dlg.exec();
}
