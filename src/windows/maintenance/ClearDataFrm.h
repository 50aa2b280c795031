#pragma once
// "数据清理": empties the database (details only, or everything with the
// employees and departments) after a confirmation; then the program starts
// again.

#include "toolkit/BaseWindows.h"

#include <functional>

class QRadioButton;

class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget *parent = nullptr);
    // Opens the window (the facade checks right 0).
    static void Open(QWidget *owner);
    // Ends the program normally and starts it again (set by the shell).
    static std::function<void()> Restart;

    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;

protected:
    bool confirm() override;
};
