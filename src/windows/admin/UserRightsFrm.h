#pragma once
// The advanced rights: for every operator except "sa", whether he sees the
// employees of all departments or only those of the listed departments and
// the departments below them.  Nothing is written before "确定".

#include "personnel/ViewRights.h"
#include "toolkit/BaseWindows.h"

class QLabel;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TUserRightsFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TUserRightsFrm(QWidget *parent = nullptr);

    // Checks right 53 and shows the window modally.
    static void Open(QWidget *owner);

    QTreeWidget *TreeView1;
    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QTreeWidget *ListView1;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button1;
    QPushButton *Button2;

    // The records as edited so far, in the order of the tree.
    const QList<ROperatorRight> &Rights() const { return m_rights; }
    bool SelectLogin(const QString &loginId);

    void Button1Click();
    void Button3Click();
    void Button4Click();

private:
    int currentIndex() const;
    void operatorSelected();
    void flagChanged();
    void listDepartments();

    QList<ROperatorRight> m_rights;
    bool m_loading = false;
};
