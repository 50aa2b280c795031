/*
 * Shows one record in a window with two faces on a stacked widget: index 0 is a read-only view
 * with a toolbar, and index 1 is the edit form with OK and Cancel. The opener supplies the
 * operations as callbacks. Each toolbar action is enabled only when its callback exists and,
 * except for New, only when the record is saved (key above 0). ShowRecord, NewRecord and
 * EditRecord set m_values and switch faces. Confirm saves through ops.Save and then either closes
 * or shows the saved values. Closing while editing asks CloseQuestion, and the window deletes
 * itself on close.
 */
#include "windows/personnel/RecordEditFrm.h"

#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"

#include <QAction>
#include <QCloseEvent>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A refusal: "\r", the text and "\t", then the control concerned.
void refuse(const QString &text, QWidget *focus)
{
    MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + text + QLatin1Char('\t'), MsgButtons::Ok);
    if (focus)
        focus->setFocus();
}

} // namespace

TRecordEditFrm::TRecordEditFrm(const TRecordEditorDef &def, const TRecordEditorOps &ops, const QString &keyField, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("RecordEditFrm")), m_def(def), m_ops(ops), m_keyField(keyField)
{
    setWindowTitle(def.Caption);
    // The window deletes itself when closed, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 4);
    Faces1 = new QStackedWidget(this);
    Faces1->setObjectName(QStringLiteral("Faces1"));
    // The order matters: Editing and showFace rely on the view being index 0 and the edit form
    // index 1.
    Faces1->addWidget(buildView());
    Faces1->addWidget(buildEdit());
    box->addWidget(Faces1, 1);
    resize(520, 460);
}

QWidget *TRecordEditFrm::buildView()
{
    auto *face = new QWidget(this);
    auto *box = new QVBoxLayout(face);
    box->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = NewTextToolBar(face, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);
    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        ToolBar1->addAction(a);
        return a;
    };
    actNew1 = act(QStringLiteral(" 新建 "), "actNew1", [this] { NewClick(); });
    actEdit1 = act(QStringLiteral("修改"), "actEdit1", [this] { EditRecord(); });
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { DeleteClick(); });
    ToolBar1->addSeparator();
    actPrior1 = act(QStringLiteral("前一个"), "actPrior1", [this] { PriorClick(); });
    actNext1 = act(QStringLiteral("后一个"), "actNext1", [this] { NextClick(); });
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { RefreshClick(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] {
        if (m_ops.Print)
            m_ops.Print(m_values);
    });
    ToolBar1->addSeparator();
    // Exit has no command of its own; it closes the window, so the close question in closeEvent
    // still applies.
    actExit1 = act(QStringLiteral("退出"), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    // showFace never touches New, so it stays enabled only when a PickEmployee operation exists.
    actNew1->setEnabled(bool(m_ops.PickEmployee));
    actPrint1->setEnabled(bool(m_ops.Print));

    auto *scroll = new QScrollArea(face);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *form = new QFormLayout(inner);
    for (const TEditField &f : std::as_const(m_def.Fields)) {
        auto *l = new QLabel(inner);
        l->setObjectName(QStringLiteral("view") + f.Name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(f.Kind == TEditKind::Memo);
        l->setMinimumHeight(22);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Base);
        l->setMargin(2);
        form->addRow(f.Caption, l);
        m_views.insert(f.Name, l);
    }
    scroll->setWidget(inner);
    box->addWidget(scroll, 1);
    return face;
}

QWidget *TRecordEditFrm::buildEdit()
{
    auto *face = new QWidget(this);
    auto *box = new QVBoxLayout(face);
    auto *scroll = new QScrollArea(face);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *form = new QFormLayout(inner);
    m_fields = new TRecordFields(m_def.Fields, inner, form);
    scroll->setWidget(inner);
    box->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk1 = new QPushButton(QStringLiteral("确定"), face);
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    btnCancel1 = new QPushButton(QStringLiteral("取消"), face);
    btnCancel1->setObjectName(QStringLiteral("btnCancel1"));
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    box->addLayout(buttons);
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { Confirm(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, [this] { CancelEdit(); });
    return face;
}

bool TRecordEditFrm::Editing() const { return Faces1->currentIndex() == 1; }

void TRecordEditFrm::showFace(bool edit)
{
    Faces1->setCurrentIndex(edit ? 1 : 0);
    // A record counts as saved when its key in m_values is above 0; a new record therefore has no
    // edit, delete, refresh, navigation or print.
    const bool saved = m_values.value(m_keyField).toInt() > 0;
    actEdit1->setEnabled(saved);
    actDelete1->setEnabled(saved && bool(m_ops.Delete));
    actRefresh1->setEnabled(saved && bool(m_ops.Reload));
    actPrior1->setEnabled(saved && bool(m_ops.Prior));
    actNext1->setEnabled(saved && bool(m_ops.Next));
    actPrint1->setEnabled(saved && bool(m_ops.Print));
}

void TRecordEditFrm::ShowRecord(const QVariantMap &values)
{
    m_values = values;
    for (const TEditField &f : std::as_const(m_def.Fields))
        m_views.value(f.Name)->setText(TRecordFields::Shown(values.value(f.Name)));
    showFace(false);
}

void TRecordEditFrm::NewRecord(const QVariantMap &employee)
{
    QVariantMap v = employee;
    // The key is forced to 0 before the defaults run, so NewDefaults and showFace treat the record
    // as new.
    v.insert(m_keyField, 0);
    if (m_def.NewDefaults)
        m_def.NewDefaults(v);
    m_values = v;
    m_fields->Fill(v);
    showFace(true);
}

void TRecordEditFrm::EditRecord()
{
    // A record that is not yet saved cannot be entered through EditRecord.
    if (m_values.value(m_keyField).toInt() <= 0)
        return;
    m_fields->Fill(m_values);
    showFace(true);
}

void TRecordEditFrm::SetEditValue(const QString &name, const QVariant &value) { m_fields->Set(name, value); }

bool TRecordEditFrm::Confirm()
{
    if (m_def.SaveRight)
        gOperator.CheckRight(m_def.SaveRight);
    QVariantMap v = m_fields->Values();
    if (!m_fields->CheckRequired(v))
        return false;
    if (m_def.Check && !m_def.Check(v))
        return false;
    if (!m_ops.Save || !m_ops.Save(v)) {
        refuse(m_def.SaveFailure, nullptr);
        return false;
    }
    // The face is switched to view before close, so closeEvent does not ask the close question
    // about a record just saved.
    m_values = v;
    if (m_closeAfterSave) {
        showFace(false);
        close();
        return true;
    }
    ShowRecord(v);
    return true;
}

void TRecordEditFrm::CancelEdit()
{
    // A saved record in a window that stays open goes back to the view face with its earlier
    // values. A new record, or a close-after-save window, switches face first so that closing asks
    // nothing.
    if (m_values.value(m_keyField).toInt() > 0 && !m_closeAfterSave) {
        ShowRecord(m_values);
        return;
    }
    showFace(false);
    close();
}

void TRecordEditFrm::DeleteClick()
{
    if (m_values.value(m_keyField).toInt() <= 0 || !m_ops.Delete)
        return;
    if (m_def.DeleteRight)
        gOperator.CheckRight(m_def.DeleteRight);
    // A %1 in the question is replaced with the record's EmpName.
    const QString question = m_def.DeleteQuestion.contains(QLatin1String("%1"))
        ? m_def.DeleteQuestion.arg(m_values.value(QStringLiteral("EmpName")).toString())
        : m_def.DeleteQuestion;
    if (MessageSink().show(MsgKind::Question, kInfoCaption, question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!m_ops.Delete(m_values)) {
        refuse(m_def.DeleteFailure, nullptr);
        return;
    }
    // The key is zeroed before closing; the view face is showing, so no close question is asked.
    m_values.insert(m_keyField, 0);
    close();
}

void TRecordEditFrm::NewClick()
{
    QVariantMap employee;
    if (!m_ops.PickEmployee || !m_ops.PickEmployee(employee))
        return;
    NewRecord(employee);
}

void TRecordEditFrm::PriorClick()
{
    QVariantMap v;
    // Prior and Next receive the current values and fill v. When they return false, the shown
    // record stays.
    if (m_ops.Prior && m_ops.Prior(m_values, v))
        ShowRecord(v);
}

void TRecordEditFrm::NextClick()
{
    QVariantMap v;
    if (m_ops.Next && m_ops.Next(m_values, v))
        ShowRecord(v);
}

void TRecordEditFrm::RefreshClick()
{
    // Reload starts from a copy of the current values (so it has the key) and overwrites that
    // copy; the shown record changes only when it succeeds.
    QVariantMap v = m_values;
    if (m_ops.Reload && m_ops.Reload(v))
        ShowRecord(v);
}

void TRecordEditFrm::closeEvent(QCloseEvent *event)
{
    if (Editing() && !m_def.CloseQuestion.isEmpty()) {
        // Cancel keeps the window open. Yes saves first, and a failed save keeps it open. No
        // closes and discards the edits.
        const MsgResult answer = MessageSink().show(MsgKind::Question, kInfoCaption, m_def.CloseQuestion, MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel) {
            event->ignore();
            return;
        }
        if (answer == MsgResult::Yes) {
            bool saved = false;
            RunCommand([&] { saved = Confirm(); });
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    TWinFrm::closeEvent(event);
}
