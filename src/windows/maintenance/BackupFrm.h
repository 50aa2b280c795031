#pragma once
// "备份设置与恢复": the backup plan and directory, a backup by hand and a
// restore; and the directory picker it opens.

#include "toolkit/BaseWindows.h"

class QButtonGroup;
class QFileSystemModel;
class QLineEdit;
class QRadioButton;
class QTreeView;

class TDirPickerFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TDirPickerFrm(const QString &start, QWidget *parent = nullptr);
    QString Directory() const;
    // Shows the picker; the chosen directory, or empty when cancelled.
    static QString Pick(QWidget *owner, const QString &start);

    QTreeView *DirList1;

private:
    QFileSystemModel *m_model;
};

class TFrmBackup : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget *parent = nullptr);
    // Opens the window (the facade checks right 10005).
    static void Open(QWidget *owner);

    QButtonGroup *rgPlan1;
    QLineEdit *edtBackDir1;
    QPushButton *Button1;   // 恢复
    QPushButton *Button2;   // ...
    QPushButton *Button3;   // 备份

    void BackupClick();
    void RestoreClick();

protected:
    bool confirm() override;

private:
    QString startDir() const;
};
