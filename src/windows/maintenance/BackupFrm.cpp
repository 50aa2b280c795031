/*
 * TDirPickerFrm is a modal folder tree over the local file system that returns the chosen path or
 * an empty string. TFrmBackup shows the backup plan as four radio buttons and a backup folder,
 * both read from Backup::ReadPlan. Its backup and restore buttons ask for a .bak file and call
 * Backup at once, while the plan itself is stored only when the window is confirmed. EError
 * failures from Backup are shown in an information box and leave the window open.
 */
#include "windows/maintenance/BackupFrm.h"

#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "maintenance/Backup.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Caption and pattern pairs separated by |, handed to the Shell file dialogs for both backup and
// restore.
const QString kFilter = QStringLiteral("备份文件(*.bak)|*.bak|所有文件(*.*)|*");

// A failure as the window shows it: "\r\n" and the text in an information box.
void showFailure(const QString &text)
{
    // The leading line break matches the spacing of the window's other messages.
    MessageSink().show(MsgKind::Information, kInfoCaption, QStringLiteral("\r\n") + text, MsgButtons::Ok);
}
} // namespace

// ============================================================================
// Directory picker
// ============================================================================

TDirPickerFrm::TDirPickerFrm(const QString &start, QWidget *parent) : TADlgFrm(parent, QStringLiteral("DirPickerFrm"))
{
    setWindowTitle(QStringLiteral("选择目录"));
    setPosition(Position::CenterOwner);
    auto *layout = new QVBoxLayout(clientArea());
    layout->addWidget(new QLabel(QStringLiteral("请选择备份目录"), clientArea()));
    m_model = new QFileSystemModel(this);
    // Folders and drives only, without . and ..; the columns after the name are hidden below, so
    // the tree shows bare names.
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The model works from the file-system root, so any folder that the start path names can be
    // located in the tree.
    m_model->setRootPath(QDir::rootPath());
    DirList1 = new QTreeView(clientArea());
    DirList1->setObjectName(QStringLiteral("DirList1"));
    DirList1->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        DirList1->hideColumn(c);
    DirList1->header()->hide();
    layout->addWidget(DirList1);
    // A start that does not exist falls back to the home folder. An empty start means the current
    // working folder, which QDir treats as existing.
    const QString from = QDir(start).exists() ? start : QDir::homePath();
    const QModelIndex index = m_model->index(QDir(from).absolutePath());
    DirList1->setCurrentIndex(index);
    DirList1->scrollTo(index);
    DirList1->expand(index);
    resize(360, 380);
}

QString TDirPickerFrm::Directory() const
{
    const QModelIndex index = DirList1->currentIndex();
    // Empty when no folder is current.
    return index.isValid() ? m_model->filePath(index) : QString();
}


QString TDirPickerFrm::Pick(QWidget *owner, const QString &start)
{
    TDirPickerFrm dlg(start, owner);
    // Empty on cancel; the Button2 handler then leaves the text box unchanged.
    return dlg.exec() == QDialog::Accepted ? dlg.Directory() : QString();
}

// ============================================================================
// Backup window
// ============================================================================

TFrmBackup::TFrmBackup(QWidget *parent) : TADlgFrm(parent, QStringLiteral("FrmBackup"))
{
    setWindowTitle(QStringLiteral("备份设置与恢复"));
    setPosition(Position::CenterMainWindow);
    auto *layout = new QVBoxLayout(clientArea());

    auto *planBox = new QGroupBox(QStringLiteral("备份计划"), clientArea());
    auto *planLayout = new QVBoxLayout(planBox);
    rgPlan1 = new QButtonGroup(this);
    const QStringList plans{QStringLiteral("不备份"), QStringLiteral("每次系统退出时备份"),
                            QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")};
    for (int i = 0; i < plans.size(); ++i) {
        auto *b = new QRadioButton(plans.at(i), planBox);
        b->setObjectName(QStringLiteral("rbPlan%1").arg(i));
        // Button ids are 0 to 3 in list order and are matched against the stored TypeId.
        rgPlan1->addButton(b, i);
        planLayout->addWidget(b);
    }
    layout->addWidget(planBox);

    auto *dirBox = new QGroupBox(QStringLiteral("备份目录"), clientArea());
    auto *dirLayout = new QGridLayout(dirBox);
    edtBackDir1 = new QLineEdit(dirBox);
    edtBackDir1->setObjectName(QStringLiteral("edtBackDir1"));
    Button2 = new QPushButton(QStringLiteral("..."), dirBox);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFixedWidth(32);
    dirLayout->addWidget(edtBackDir1, 0, 0);
    dirLayout->addWidget(Button2, 0, 1);
    auto *note = new QLabel(QStringLiteral("注意：这里指的是数据库所在机器的目录."), dirBox);
    note->setWordWrap(true);
    dirLayout->addWidget(note, 1, 0, 1, 2);
    layout->addWidget(dirBox);

    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("备份"), clientArea());
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("恢复"), clientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    const RBackupPlan plan = Backup::ReadPlan();
    // A TypeId outside 0..3 has no button, so none is checked.
    if (QAbstractButton *b = rgPlan1->button(plan.TypeId))
        b->setChecked(true);
    edtBackDir1->setText(plan.BackDir);

    connect(Button2, &QPushButton::clicked, this, [this] {
        const QString dir = TDirPickerFrm::Pick(this, edtBackDir1->text());
        if (!dir.isEmpty())
            edtBackDir1->setText(dir);
    });
    connect(Button3, &QPushButton::clicked, this, [this] { BackupClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { RestoreClick(); });
    resize(400, 360);
}

QString TFrmBackup::startDir() const
{
    const QString dir = edtBackDir1->text().trimmed();
    // Gives the trimmed text only when that folder exists on this machine, otherwise empty, even
    // though the note above says the folder is meant on the database machine.
    return QDir(dir).exists() ? dir : QString();
}

void TFrmBackup::BackupClick()
{
    const QString file = Shell::AskSaveFileName(this, QStringLiteral("备份"), kFilter, QStringLiteral("bak"), startDir());
    if (file.isEmpty())
        return;
    // Only an EError is caught here; the success message is reached only when BackupTo returns.
    try {
        Backup::BackupTo(file);
    } catch (const EError &e) {
        showFailure(e.text());
        return;
    }
    MessageSink().show(MsgKind::Information, kInfoCaption, QStringLiteral("\r\n备份操作执行成功!"), MsgButtons::Ok);
}

void TFrmBackup::RestoreClick()
{
    const QString file = Shell::AskOpenFileName(this, QStringLiteral("恢复"), kFilter, startDir());
    if (file.isEmpty())
        return;
    // Restore asks for confirmation after the file is chosen, and any answer but OK stops it.
    if (MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"),
                           MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    try {
        Backup::RestoreFrom(file);
    } catch (const EError &e) {
        showFailure(e.text());
        return;
    }
    MessageSink().show(MsgKind::Information, kInfoCaption, QStringLiteral("\r\n恢复操作执行成功!"), MsgButtons::Ok);
}

bool TFrmBackup::confirm()
{
    RBackupPlan plan;
    // checkedId is -1 when no button is checked, for example after an unknown stored TypeId; qMax
    // turns that into 0, the "不备份" plan.
    plan.TypeId = qMax(0, rgPlan1->checkedId());
    plan.BackDir = edtBackDir1->text();
    // The result of RunCommand is what confirm returns, and the plan is saved only here, never by
    // the backup or restore buttons.
    return RunCommand([&] { Backup::SavePlan(plan); });
}

void TFrmBackup::Open(QWidget *owner)
{
    TFrmBackup dlg(owner);
    dlg.exec();
}
