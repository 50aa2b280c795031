#pragma once
// "工具属性": one entry of the tools menu, a web link or a document or
// program.

#include "maintenance/Links.h"
#include "toolkit/BaseWindows.h"

class QLineEdit;
class QRadioButton;

class TToolEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    // id -1: a new entry.
    explicit TToolEditorFrm(int id, QWidget *parent = nullptr);
    // Shows the editor; true when the entry was stored.
    static bool Edit(QWidget *owner, int id, TLink *stored = nullptr);
    const TLink &Link() const { return m_link; }
    // The collected messages of the checks, in their order (empty: none).
    QStringList Problems() const;

    QLineEdit *edtTitle;
    QRadioButton *RadioButton1;   // 网页链接
    QRadioButton *RadioButton2;   // 文档或应用程序
    QLineEdit *edtUrl;
    QLineEdit *edtFile;
    QPushButton *Button1;         // 浏览(&D)...
    QLineEdit *edtNote;

protected:
    bool confirm() override;

private:
    void updateKind();
    TLink m_link;
};
