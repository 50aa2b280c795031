#pragma once
// The options of the employee list's tree: which categories it shows
// (departments, job titles, posts, education, marital status, political
// status, recruitment sources, employment forms), switches 0 to 7 of the
// settings 17 to 24.

#include "toolkit/BaseWindows.h"

class QListWidget;
class QTabWidget;

class TEmpListOptionFrm : public TADlgFrm {
    Q_OBJECT
public:
    static constexpr int kSwitchCount = 8;

    explicit TEmpListOptionFrm(QWidget *parent = nullptr);

    // Shows the switches stored in the settings and stores them on OK; true
    // when stored.
    static bool Edit(QWidget *owner);

    bool Switch(int position) const;
    void SetSwitch(int position, bool on);
    // The captions of the switches, with the current field captions.
    static QStringList Captions();

    QTabWidget *PageControl1;
    QListWidget *CheckListBox1;

private:
    void recaption();
};
