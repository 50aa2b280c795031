#pragma once
// The operator list: every operator except "sa", with "属性", "添加" and
// "删除".  One operator editor is made with the window and used for every
// add and edit.

#include "admin/Operator.h"
#include "toolkit/BaseWindows.h"

class QTreeWidget;
class QTreeWidgetItem;
class TOperatorEditorFrm;

class TOperatorsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TOperatorsFrm(QWidget *parent = nullptr);

    // Checks right 100001 and shows the window modally.
    static void Open(QWidget *owner);

    QTreeWidget *ListView1;
    QPushButton *btnProp1;
    QPushButton *Button2;
    QPushButton *btnDelete1;

    TOperatorEditorFrm *Editor() const { return m_editor; }
    QStringList LoginIds() const;
    // Selects the operator in the list; false when he is not listed.
    bool SelectLogin(const QString &loginId);

    void btnProp1Click();
    void Button2Click();
    void btnDelete1Click();

private:
    QTreeWidgetItem *addItem(const QString &loginId);
    void updateButtons();
    QString selectedLogin() const;

    TOperatorSet m_set;
    TOperatorEditorFrm *m_editor;
};
