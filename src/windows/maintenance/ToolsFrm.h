#pragma once
// "工具菜单设置": the list of the tools menu's own entries with new,
// properties and delete.

#include "toolkit/BaseWindows.h"

#include <functional>

class QListWidget;

class TToolsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TToolsFrm(QWidget *parent = nullptr);
    // Opens the window (the facade checks right 10007); afterwards the
    // tools menu is built again (MenuChanged).
    static void Open(QWidget *owner);
    static std::function<void()> MenuChanged;

    void Reload();
    void NewClick();
    void PropertiesClick();
    void DeleteClick();

    QListWidget *ListBox1;
    QPushButton *btnNew1;
    QPushButton *btnProperties1;
    QPushButton *btnDelete1;

private:
    bool needSelection() const;
};
