/*
 * A window that shows one record read-only and switches to an editor face for new and changed
 * records. It is laid out from the TRecordEditorDef fields and driven by the TRecordEditorOps
 * callbacks for saving, deleting, reloading, printing, paging and picking an employee. m_values
 * holds the shown record; a key above 0 in m_keyField marks it as saved and enables the actions
 * that need it. Edits are read back into a copy of m_values, checked and saved through the ops,
 * and only then replace m_values.
 */
#include "personnel/RecordEditFrm.h"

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
    // A null focus, as for save and delete failures, leaves the focus where it was.
    if (focus)
        focus->setFocus();
}

// Dates show as yyyy-MM-dd without the time, and doubles use up to 15 significant digits, so
// 0.1+0.2 shows as 0.3 rather than its full binary expansion.
QString shown(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Whitespace-only text counts as empty, so a required field holding only spaces is refused.
bool isEmpty(const QVariant &v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

} // namespace

TRecordEditFrm::TRecordEditFrm(const TRecordEditorDef &def, const TRecordEditorOps &ops, const QString &keyField, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("RecordEditFrm")), m_def(def), m_ops(ops), m_keyField(keyField)
{
    setWindowTitle(def.Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 4);
    // Face 0 is the view and face 1 the editor; Editing() and showFace depend on this order.
    Faces1 = new QStackedWidget(this);
    Faces1->setObjectName(QStringLiteral("Faces1"));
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
    ToolBar1 = new QToolBar(face);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(ToolBar1);
    // Builds a toolbar action. Commands run through RunCommand, and an empty run leaves the action
    // unconnected so the caller can wire it.
    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (run)
            connect(a, &QAction::triggered, this, [run] { RunCommand(run); });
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
    actExit1 = act(QStringLiteral("退出"), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    // New needs a way to pick an employee, since NewClick starts from the picked employee's
    // values.
    actNew1->setEnabled(bool(m_ops.PickEmployee));
    actPrint1->setEnabled(bool(m_ops.Print));

    auto *scroll = new QScrollArea(face);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *form = new QFormLayout(inner);
    // One selectable, framed label per field, kept in m_views by field name for ShowRecord; memo
    // labels wrap.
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
    // Each kind gets its own widget, and fillEdit, editValue and SetEditValue cast back by the
    // same kind, so a kind added here must be handled in all three.
    for (const TEditField &f : std::as_const(m_def.Fields)) {
        QWidget *w = nullptr;
        switch (f.Kind) {
        case TEditKind::ReadOnly: {
            auto *e = new QLineEdit(inner);
            e->setReadOnly(true);
            w = e;
            break;
        }
        case TEditKind::Text:
            w = new QLineEdit(inner);
            break;
        // Number fields accept only plain decimal notation; an empty box reads back as null.
        case TEditKind::Number: {
            auto *e = new QLineEdit(inner);
            auto *v = new QDoubleValidator(e);
            v->setNotation(QDoubleValidator::StandardNotation);
            e->setValidator(v);
            w = e;
            break;
        }
        case TEditKind::Memo: {
            auto *m = new QPlainTextEdit(inner);
            m->setMaximumHeight(90);
            w = m;
            break;
        }
        case TEditKind::Date:
        case TEditKind::OptionalDate: {
            auto *d = new TqxDateTimePicker(inner);
            d->SetShowCheckbox(f.Kind == TEditKind::OptionalDate);
            w = d;
            break;
        }
        // Both list kinds share a combo whose items fillEdit reloads each time the editor is
        // filled.
        case TEditKind::PickList:
        case TEditKind::Values: {
            auto *c = new TqxComboBox(inner);
            c->SetDropDownList(false);
            w = c;
            break;
        }
        }
        w->setObjectName(QStringLiteral("edit") + f.Name);
        form->addRow(f.Caption, w);
        m_editors.insert(f.Name, w);
    }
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

// Switching faces also recomputes the actions. Without a saved key (0 on a new record), edit,
// delete, refresh, paging and print are off, and each of the others also needs its callback.
void TRecordEditFrm::showFace(bool edit)
{
    Faces1->setCurrentIndex(edit ? 1 : 0);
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
    // buildView put a label into m_views for every def field, so value() finds one here.
    for (const TEditField &f : std::as_const(m_def.Fields))
        m_views.value(f.Name)->setText(shown(values.value(f.Name)));
    showFace(false);
}

// Starts from the picked employee's values with the key forced to 0, so the record counts as new
// until it is saved with a key. NewDefaults may fill further fields.
void TRecordEditFrm::NewRecord(const QVariantMap &employee)
{
    QVariantMap v = employee;
    v.insert(m_keyField, 0);
    if (m_def.NewDefaults)
        m_def.NewDefaults(v);
    m_values = v;
    fillEdit(v);
    showFace(true);
}

void TRecordEditFrm::EditRecord()
{
    // Only a saved record can be edited.
    if (m_values.value(m_keyField).toInt() <= 0)
        return;
    fillEdit(m_values);
    showFace(true);
}

void TRecordEditFrm::fillEdit(const QVariantMap &values)
{
    for (const TEditField &f : std::as_const(m_def.Fields)) {
        QWidget *w = m_editors.value(f.Name);
        const QVariant v = values.value(f.Name);
        switch (f.Kind) {
        case TEditKind::ReadOnly:
        case TEditKind::Text:
        case TEditKind::Number:
            static_cast<QLineEdit *>(w)->setText(shown(v));
            break;
        case TEditKind::Memo:
            static_cast<QPlainTextEdit *>(w)->setPlainText(shown(v));
            break;
        case TEditKind::Date:
        case TEditKind::OptionalDate:
            static_cast<TqxDateTimePicker *>(w)->SetAsDate(v);
            break;
        case TEditKind::PickList:
        case TEditKind::Values: {
            auto *c = static_cast<TqxComboBox *>(w);
            c->clear();
            QStringList lines;
            // The list is loaded on every fill. Values text is split on CRLF with blank lines
            // dropped, e.g. "A\r\nB\r\n" gives A and B.
            RunCommand([&] {
                lines = f.Kind == TEditKind::PickList ? gPickLists.Lines(f.PickList)
                                                      : (f.Values ? f.Values().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                                                  : QStringList());
            });
            c->addItems(lines);
            // The stored value is shown as the combo's text even when it is not one of the items.
            c->setEditText(shown(v));
            break;
        }
        }
    }
}

QVariant TRecordEditFrm::editValue(const TEditField &f) const
{
    QWidget *w = m_editors.value(f.Name);
    switch (f.Kind) {
    // Read-only fields return the record's own value, not the formatted text, so a date shown as
    // yyyy-MM-dd stays a date.
    case TEditKind::ReadOnly: return m_values.value(f.Name);
    case TEditKind::Text: return static_cast<QLineEdit *>(w)->text().trimmed();
    case TEditKind::Number: {
        const QString text = static_cast<QLineEdit *>(w)->text().trimmed();
        // An empty box gives a null QVariant rather than 0.
        return text.isEmpty() ? QVariant() : QVariant(text.toDouble());
    }
    case TEditKind::Memo: return static_cast<QPlainTextEdit *>(w)->toPlainText();
    case TEditKind::Date:
    case TEditKind::OptionalDate: return static_cast<TqxDateTimePicker *>(w)->AsDate();
    case TEditKind::PickList:
    case TEditKind::Values: return static_cast<TqxComboBox *>(w)->currentText().trimmed();
    }
    return {};
}

QVariantMap TRecordEditFrm::fromEdit() const
{
    // Starting from m_values keeps columns that have no editor, such as the key and EmpName, in
    // the map passed to Check and Save.
    QVariantMap v = m_values;
    for (const TEditField &f : std::as_const(m_def.Fields))
        v.insert(f.Name, editValue(f));
    return v;
}

// Sets one field's widget by name; an unknown name does nothing. The default branch covers the
// line-edit kinds: ReadOnly, Text and Number.
void TRecordEditFrm::SetEditValue(const QString &name, const QVariant &value)
{
    for (const TEditField &f : std::as_const(m_def.Fields)) {
        if (f.Name != name)
            continue;
        QVariantMap v = fromEdit();
        v.insert(name, value);
        QWidget *w = m_editors.value(name);
        switch (f.Kind) {
        case TEditKind::Date:
        case TEditKind::OptionalDate:
            static_cast<TqxDateTimePicker *>(w)->SetAsDate(value);
            break;
        case TEditKind::Memo:
            static_cast<QPlainTextEdit *>(w)->setPlainText(shown(value));
            break;
        case TEditKind::PickList:
        case TEditKind::Values:
            static_cast<TqxComboBox *>(w)->setEditText(shown(value));
            break;
        default:
            static_cast<QLineEdit *>(w)->setText(shown(value));
        }
    }
}

// Required fields are checked in def order, and the first empty one is refused and focused. Then
// Check runs, then Save; a missing or failed Save shows SaveFailure and keeps the editor open.
bool TRecordEditFrm::Confirm()
{
    if (m_def.SaveRight)
        gOperator.CheckRight(m_def.SaveRight);
    QVariantMap v = fromEdit();
    for (const TEditField &f : std::as_const(m_def.Fields)) {
        if (!f.Required.isEmpty() && isEmpty(v.value(f.Name))) {
            refuse(f.Required, m_editors.value(f.Name));
            return false;
        }
    }
    if (m_def.Check && !m_def.Check(v))
        return false;
    if (!m_ops.Save || !m_ops.Save(v)) {
        refuse(m_def.SaveFailure, nullptr);
        return false;
    }
    // m_values changes only after a successful save, so a later cancel shows the saved state.
    m_values = v;
    if (m_closeAfterSave) {
        // The face goes back to the view before close(), so closeEvent sees no edit in progress
        // and does not ask CloseQuestion.
        showFace(false);
        close();
        return true;
    }
    ShowRecord(v);
    return true;
}

void TRecordEditFrm::CancelEdit()
{
    // A saved record goes back to its view; a new record, or a window set to close after saving,
    // closes instead.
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
    // The question gets the record's EmpName only when it holds a %1 placeholder.
    const QString question = m_def.DeleteQuestion.contains(QLatin1String("%1"))
        ? m_def.DeleteQuestion.arg(m_values.value(QStringLiteral("EmpName")).toString())
        : m_def.DeleteQuestion;
    if (MessageSink().show(MsgKind::Question, kInfoCaption, question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!m_ops.Delete(m_values)) {
        refuse(m_def.DeleteFailure, nullptr);
        return;
    }
    // The key is reset to 0 before closing, as the record no longer exists.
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
    // Prior and Next get the current record and fill v; the view changes only when they return
    // true.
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
    QVariantMap v = m_values;
    // Reload works on a copy, so a failed reload leaves the shown record as it was.
    if (m_ops.Reload && m_ops.Reload(v))
        ShowRecord(v);
}

void TRecordEditFrm::closeEvent(QCloseEvent *event)
{
    // Only the editor face asks, and only when the def has a CloseQuestion. Cancel keeps the
    // window, Yes saves first and keeps the window open if saving fails, and No closes without
    // saving.
    if (Editing() && !m_def.CloseQuestion.isEmpty()) {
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
