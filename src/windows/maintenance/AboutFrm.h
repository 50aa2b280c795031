#pragma once
// "关于...": the product's identity, where it is installed and which
// database it uses; "每日一贴", a tip drawn at random; "用户反馈表", the
// operator's comments posted to the maker.

#include "toolkit/BaseWindows.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

class TaboutFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TaboutFrm(QWidget *parent = nullptr);
    static void ShowAbout(QWidget *owner);

    QLabel *lblPath1;
    QLabel *lblData1;
    QPushButton *btnUser1;
    QPushButton *OkBtn1;
};

class TTipsFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TTipsFrm(QWidget *parent = nullptr);
    static void ShowTips(QWidget *owner);
    // The tips shipped with the program (tips.txt beside it, one a line).
    static QStringList Tips();

    QTextEdit *Memo1;
    QCheckBox *chkShow1;
    QPushButton *btnPrior1;
    QPushButton *btnNext1;
    QPushButton *btnClose1;

private:
    void showRandomTip();
    QStringList m_tips;
};

class TFeedbackFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFeedbackFrm(QWidget *parent = nullptr);
    // The window; without a configured feedback address it says so instead.
    static void ShowFeedback(QWidget *owner);

    QLineEdit *edtCompany1;
    QLineEdit *edtAddress1;
    QLineEdit *edtZip1;
    QLineEdit *edtLinkman1;
    QLineEdit *edtLinkTel1;
    QLineEdit *edtEmail1;
    QPlainTextEdit *MmNote1;
    QCheckBox *chkShow1;

protected:
    bool confirm() override;
};
