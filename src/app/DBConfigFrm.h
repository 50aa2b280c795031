#pragma once
// The connection settings dialog: shown by start-up after every failed
// connection attempt until the session opens or the operator cancels.

#include "data/Configer.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TDBConfigFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDBConfigFrm(TConfiger &config, QWidget *parent = nullptr);

    // Fills the controls from the configuration.
    void LoadControls();
    // Copies the controls into the configuration and saves it; false (with
    // the focus on the faulty control) when a value is not acceptable.
    bool SaveControls();

    QComboBox *ComboBox1;
    QLineEdit *mssqlServerEdit1;
    QLineEdit *mssqlDbEdit1;
    QLineEdit *mssqlUserEdit1;
    QLineEdit *mssqlPwEdit1;
    QLineEdit *mssqlPortEdit1;
    QCheckBox *CheckBox1;
    QLineEdit *jetfileEdit1;
    QPushButton *jetFileButton1;
    QLineEdit *jetUserEdit1;
    QLineEdit *jetPwEdit1;
    QCheckBox *jetDefaultCheckBox1;
    QLineEdit *edtDipUrl1;
    QLineEdit *edtDipUser1;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyDefaultCheck();
    TConfiger &m_config;
    QStackedWidget *m_pages;
};

// The dialog as the connect loop uses it.
class TDBConfigDialog : public IConnectionDialog {
public:
    bool Execute(TConfiger &config) override;
};
