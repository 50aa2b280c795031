#pragma once
// The option pages of the reminder periods: "合同选项" (contracts, setting
// 122) and "证照选项" (certificates, setting 123), whole days from 0 to 100.

#include "toolkit/OptionFrame.h"

class QSpinBox;

class TRemindOptionFra : public TOptionFrame {
    Q_OBJECT
public:
    TRemindOptionFra(int settingKey, const QString &caption, QWidget *parent = nullptr);

    void LoadOptions() override;
    void SaveOptions() override;

    QSpinBox *SpinEdit1;

private:
    int m_key;
};

class TContractOptionFra : public TRemindOptionFra {
    Q_OBJECT
public:
    explicit TContractOptionFra(QWidget *parent = nullptr);
};

class TCertificateOptionFra : public TRemindOptionFra {
    Q_OBJECT
public:
    explicit TCertificateOptionFra(QWidget *parent = nullptr);
};
