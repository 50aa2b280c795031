/*
 * Reminder-period option pages: a spin box of whole days bound to one integer setting of
 * gKeyValues. The setting is read on LoadOptions and written on SaveOptions under the key given to
 * the constructor. The contract and certificate pages differ only in key, caption and object name.
 */
#include "windows/admin/RemindOptionFra.h"

#include "admin/KeyValues.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TRemindOptionFra::TRemindOptionFra(int settingKey, const QString &caption, QWidget *parent)
    : TOptionFrame(parent), m_key(settingKey)
{
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("提醒"), this);
    auto *row = new QHBoxLayout(group);
    auto *label = new QLabel(caption, group);
    SpinEdit1 = new QSpinBox(group);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // QSpinBox clamps on setValue, so a stored 150 shows as 100 and is saved back as 100.
    SpinEdit1->setRange(0, 100);
    SpinEdit1->setSuffix(QStringLiteral(" 天"));
    SpinEdit1->setMinimumWidth(90);
    label->setBuddy(SpinEdit1);
    row->addWidget(label);
    row->addWidget(SpinEdit1);
    row->addStretch(1);
    outer->addWidget(group);
    outer->addStretch(1);
}

void TRemindOptionFra::LoadOptions() { SpinEdit1->setValue(gKeyValues.GetInt(m_key)); }

void TRemindOptionFra::SaveOptions() { gKeyValues.SetInt(m_key, SpinEdit1->value()); }

TContractOptionFra::TContractOptionFra(QWidget *parent)
    : TRemindOptionFra(skContractRemindDays, QStringLiteral("合同提醒天数"), parent)
{
    setObjectName(QStringLiteral("ContractOptionFra"));
}

TCertificateOptionFra::TCertificateOptionFra(QWidget *parent)
    : TRemindOptionFra(skCertRemindDays, QStringLiteral("证照提醒天数"), parent)
{
    setObjectName(QStringLiteral("CertificateOptionFra"));
}
