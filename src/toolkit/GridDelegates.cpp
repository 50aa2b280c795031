/*
 * Item delegates that shade the grid rows and edit the cells of an editing grid. The shading
 * delegate paints even rows cream and then applies the grid's RowColors callback, when it has one.
 * The cell delegate looks up the cell's field through the grid's model. Numeric fields get a
 * right-aligned line edit with a C-locale validator, and other fields get the default editor. Its
 * event filter makes Enter, Up and Down commit the cell and hand the move to the grid, unless a
 * popup of the editor is open.
 */
#include "toolkit/GridDelegates.h"

#include "data/Field.h"
#include "data/RecordSetModel.h"
#include "toolkit/DataGrid.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

// Whether a drop-down list or a calendar of the editor is open: then the
// arrow keys and Enter are the popup's.
bool popupOpen(QWidget *editor)
{
    // The editor itself is checked as well as its children, so both a bare combo box and a
    // compound editor holding one count.
    QList<QComboBox *> boxes = editor->findChildren<QComboBox *>();
    if (auto *box = qobject_cast<QComboBox *>(editor))
        boxes << box;
    for (QComboBox *box : boxes)
        if (box->view() && box->view()->isVisible())
            return true;
    QList<QDateTimeEdit *> dates = editor->findChildren<QDateTimeEdit *>();
    if (auto *date = qobject_cast<QDateTimeEdit *>(editor))
        dates << date;
    for (QDateTimeEdit *date : dates)
        if (date->calendarPopup() && date->calendarWidget() && date->calendarWidget()->isVisible())
            return true;
    return false;
}

} // namespace

void TShadingDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state & QStyle::State_Selected;
    // Rows 0, 2, 4… are cream and odd rows keep the view's background. A selected row is never
    // cream.
    if (!selected && index.row() % 2 == 0)
        option->backgroundBrush = QColor(255, 251, 240);   // cream
    // An empty RowColors callback means the grid has no per-row colours.
    if (!m_grid->RowColors)
        return;
    const TRowColors colors = m_grid->RowColors(index.row());
    if (colors.Text.isValid()) {
        option->palette.setColor(QPalette::Text, colors.Text);
        // Setting HighlightedText too keeps the row's text colour when the row is selected.
        option->palette.setColor(QPalette::HighlightedText, colors.Text);
    }
    if (selected && colors.SelectedBackground.isValid()) {
        option->palette.setColor(QPalette::Highlight, colors.SelectedBackground);
        option->backgroundBrush = colors.SelectedBackground;
    }
}

TCellDelegate::TCellDelegate(TEditGrid *grid, QObject *parent) : TShadingDelegate(grid, parent), m_grid(grid) {}

QWidget *TCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TField *f = fieldOf(index);
    // Fields that are unknown (no model) or not numeric get the default editor. A text field with
    // a positive Size caps the typed length at that size.
    if (!f || !f->IsNumeric()) {
        QWidget *editor = TShadingDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && f && f->IsText() && f->Size() > 0)
            edit->setMaxLength(f->Size());
        return editor;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *validator = new QDoubleValidator(edit);
    // The C locale makes '.' the decimal separator, which matches the QLocale::c() parse in
    // setModelData.
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setDecimals(decimalsOf(f));
    edit->setValidator(validator);
    return edit;
}

void TCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const TField *f = fieldOf(index);
    if (!edit || !f || !f->IsNumeric()) {
        TShadingDelegate::setEditorData(editor, index);
        return;
    }
    const QVariant v = index.data(Qt::EditRole);
    // A null or empty value shows as an empty editor rather than "0".
    if (!v.isValid() || v.toString().isEmpty())
        edit->setText(QString());
    else if (f->Kind() == TFieldKind::Integer)
        edit->setText(QString::number(v.toLongLong()));
    else if (f->Decimals() >= 0)
        edit->setText(QString::number(v.toDouble(), 'f', decimalsOf(f)));
    else
        edit->setText(QString::number(v.toDouble(), 'g', 15));
    // Selecting all lets the first key typed replace the whole value.
    edit->selectAll();
}

void TCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const TField *f = fieldOf(index);
    if (!edit || !f || !f->IsNumeric()) {
        TShadingDelegate::setModelData(editor, model, index);
        return;
    }
    const QString text = edit->text().trimmed();
    // An emptied editor writes an empty string, which clears the cell.
    if (text.isEmpty()) {
        model->setData(index, QString(), Qt::EditRole);
        return;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (ok)   // a half-typed number ("-", ".") leaves the cell as it was
        model->setData(index, f->Kind() == TFieldKind::Integer ? QVariant(qint64(v)) : QVariant(v), Qt::EditRole);
}

bool TCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    // While a drop-down or calendar is open, the key goes on to the popup.
    if (editor && event->type() == QEvent::KeyPress && !popupOpen(editor)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter || key == Qt::Key_Up || key == Qt::Key_Down) {
            // The data is committed before the editor closes, so the typed value reaches the model
            // before the grid moves the current cell.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (enter)
                m_grid->MoveToNextInputCell();
            else
                m_grid->MoveRow(key == Qt::Key_Up ? -1 : 1);
            // Returning true consumes the key, so the editor and the view do not also act on it.
            return true;
        }
    }
    return TShadingDelegate::eventFilter(object, event);
}

const TField *TCellDelegate::fieldOf(const QModelIndex &index) const
{
    // Without a model there is no field, and every method falls back to the default behaviour.
    return m_grid->Model() ? m_grid->Model()->fieldAt(index.column()) : nullptr;
}
int TCellDelegate::decimalsOf(const TField *f)
{
    // Integer fields get 0 decimals. Otherwise Decimals is capped at 12, so 20 gives 12, and a
    // negative (unset) value gives 12.
    if (f->Kind() == TFieldKind::Integer)
        return 0;
    return f->Decimals() >= 0 ? qMin(f->Decimals(), 12) : 12;
}
