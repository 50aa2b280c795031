/*
 * Builds and runs the modal record dialog. The constructor lays out the definition's fields in a
 * form, puts each Tabs entry on its own page as a captionless memo, then adds the extra buttons
 * and OK and Cancel. Fill applies new-record defaults and enables the extra buttons only for a
 * saved record. Confirm merges the form and tab values, checks the right, the required fields and
 * Check, then calls the save and accepts. Edit chains Fill, exec and Saved; m_saved is set only
 * when a save succeeds.
 */
#include "windows/personnel/RecordDialogFrm.h"

#include "admin/Operator.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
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
    // Without tabs, the field form takes the spare height; with tabs, the tab widget takes it.
    box->addWidget(inner, def.Tabs.isEmpty() ? 1 : 0);
    if (!def.Tabs.isEmpty()) {
        auto *tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("tabMemos1"));
        for (const TEditField &f : def.Tabs) {
            auto *page = new QWidget(tabs);
            auto *pageForm = new QFormLayout(page);
            pageForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
            // The tab's caption becomes the page title and the field is forced to a memo. The
            // height limit is lifted so the memo fills the page.
            TEditField memo = f;
            memo.Caption.clear();
            memo.Kind = TEditKind::Memo;
            m_tabs << new TRecordFields({memo}, page, pageForm);
            if (auto *edit = m_tabs.last()->Control(f.Name))
                edit->setMaximumHeight(QWIDGETSIZE_MAX);
            tabs->addTab(page, f.Caption);
        }
        box->addWidget(tabs, 1);
    }
    auto *buttons = new QHBoxLayout;
    for (const TDialogButton &extra : def.Buttons) {
        auto *b = new QPushButton(extra.Caption, this);
        b->setObjectName(extra.Name);
        const auto run = extra.Run;
        // The extra button receives the form's current values, not the tab texts.
        connect(b, &QPushButton::clicked, this, [this, run] { RunCommand([this, run] { run(this, m_fields->Values()); }); });
        buttons->addWidget(b);
        m_extra << b;
    }
    buttons->addStretch(1);
    btnOk1 = new QPushButton(def.OkText, this);
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    btnOk1->setDefault(true);
    btnCancel1 = new QPushButton(QStringLiteral("取消"), this);
    btnCancel1->setObjectName(QStringLiteral("btnCancel1"));
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    box->addLayout(buttons);
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { Confirm(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

void TRecordDialog::Fill(const QVariantMap &values)
{
    // A record is new when KeyField is set and its value is 0 or less; a missing key reads as 0.
    // With an empty KeyField, no record is ever new: NewDefaults never runs and the extra buttons
    // stay enabled.
    const bool isNew = !m_def.KeyField.isEmpty() && values.value(m_def.KeyField).toInt() <= 0;
    setWindowTitle(isNew && !m_def.NewCaption.isEmpty() ? m_def.NewCaption : m_def.Caption);
    QVariantMap v = values;
    if (isNew && m_def.NewDefaults)
        m_def.NewDefaults(v);
    for (QPushButton *b : std::as_const(m_extra))
        b->setEnabled(!isNew);
    m_fields->Fill(v);
    for (TRecordFields *tab : std::as_const(m_tabs))
        tab->Fill(v);
}

TRecordFields *TRecordDialog::TabFields(const QString &name) const
{
    for (TRecordFields *tab : m_tabs)
        if (tab->Control(name))
            return tab;
    return nullptr;
}

bool TRecordDialog::Confirm()
{
    // Without the right, nothing is saved and the dialog stays open.
    if (m_def.SaveRight && !gOperator.CheckRight(m_def.SaveRight, false))
        return false;
    QVariantMap v = m_fields->Values();
    // Tab values are merged by index; m_tabs was built in the same order as m_def.Tabs.
    for (int i = 0; i < m_tabs.size(); ++i) {
        const QString name = m_def.Tabs.at(i).Name;
        v.insert(name, m_tabs.at(i)->Values().value(name));
    }
    if (!m_fields->CheckRequired(v))
        return false;
    if (m_def.Check && !m_def.Check(v))
        return false;
    // The save may write keys back into v; those values become Saved().
    if (!m_save || !m_save(v)) {
        MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + m_def.SaveFailure + QLatin1Char('\t'),
                           MsgButtons::Ok);
        return false;
    }
    m_saved = v;
    accept();
    return true;
}

bool TRecordDialog::Edit(const TRecordDialogDef &def, QVariantMap &values, std::function<bool(QVariantMap &)> save,
                         QWidget *owner)
{
    TRecordDialog dlg(def, std::move(save), owner);
    dlg.Fill(values);
    // On cancel, values is left as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = dlg.Saved();
    return true;
}
