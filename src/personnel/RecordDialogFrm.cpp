/*
 * A modal dialog that edits one record as a QVariantMap through TRecordFields laid out from a
 * TRecordDialogDef. Edit fills it, runs it and copies back the map kept by the caller's save
 * function, and does so only when the dialog was accepted.
 */
#include "personnel/RecordDialogFrm.h"

#include "admin/Operator.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TRecordDialog::TRecordDialog(const TRecordDialogDef &def, std::function<bool(QVariantMap &)> save, QWidget *parent)
    : QDialog(parent), m_def(def), m_save(std::move(save))
{
    setObjectName(QStringLiteral("RecordDialog"));
    setWindowTitle(def.Caption);
    auto *box = new QVBoxLayout(this);
    auto *inner = new QWidget(this);
    auto *form = new QFormLayout(inner);
    form->setContentsMargins(0, 0, 0, 0);
    m_fields = new TRecordFields(def.Fields, inner, form);
    box->addWidget(inner, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk1 = new QPushButton(def.OkText, this);
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    btnOk1->setDefault(true);
    btnCancel1 = new QPushButton(QStringLiteral("取消"), this);
    btnCancel1->setObjectName(QStringLiteral("btnCancel1"));
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    box->addLayout(buttons);
    // OK runs Confirm through RunCommand; the dialog closes only when Confirm reaches accept().
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { Confirm(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

void TRecordDialog::Fill(const QVariantMap &values)
{
    // A record counts as new when the def names a key field whose value is 0, negative or missing,
    // e.g. {Id: 0}. Then NewCaption, when set, and NewDefaults apply.
    const bool isNew = !m_def.KeyField.isEmpty() && values.value(m_def.KeyField).toInt() <= 0;
    setWindowTitle(isNew && !m_def.NewCaption.isEmpty() ? m_def.NewCaption : m_def.Caption);
    QVariantMap v = values;
    if (isNew && m_def.NewDefaults)
        m_def.NewDefaults(v);
    m_fields->Fill(v);
}

// Steps in order: the right, the required fields, the def's Check, then the save function; any
// false stops with the dialog open. The save function gets v by reference, so whatever it writes
// into it, such as a new key, is what Saved() returns.
bool TRecordDialog::Confirm()
{
    if (m_def.SaveRight && !gOperator.CheckRight(m_def.SaveRight, false))
        return false;
    QVariantMap v = m_fields->Values();
    if (!m_fields->CheckRequired(v))
        return false;
    if (m_def.Check && !m_def.Check(v))
        return false;
    if (!m_save || !m_save(v))
        return false;
    m_saved = v;
    accept();
    return true;
}

bool TRecordDialog::Edit(const TRecordDialogDef &def, QVariantMap &values, std::function<bool(QVariantMap &)> save,
                         QWidget *owner)
{
    TRecordDialog dlg(def, std::move(save), owner);
    dlg.Fill(values);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = dlg.Saved();
    return true;
}
