/*
 * Shows one profile record as a two-page stack. Index 0 is the empty state: a centred text with an
 * optional button. Index 1 is a grid of read-only fields built from the TField list, two to a row,
 * with memos across the row. Beneath the fields sit a row of buttons added by AddButton and rows
 * appended by AddBelow. Set and Text reach fields by key and switch on the widget type, and
 * ShowEmpty and ShowData pick the page.
 */
#include "windows/personnel/EmpInfoPageFra.h"

#include "toolkit/MessageBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEmpInfoPageFra::TEmpInfoPageFra(const QString &name, const QString &emptyButton, std::function<void()> emptyRun,
                                 const QList<TField> &fields, QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(name);
    auto *empty = new QWidget(this);
    auto *eb = new QVBoxLayout(empty);
    m_emptyText = new QLabel(empty);
    m_emptyText->setObjectName(name + QStringLiteral("Empty"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    eb->addStretch(1);
    eb->addWidget(m_emptyText);
    // Without a caption no button is made; m_emptyButton stays null and Button skips it.
    if (!emptyButton.isEmpty()) {
        m_emptyButton = CommandButton(empty, emptyButton, name + QStringLiteral("New"), std::move(emptyRun));
        eb->addWidget(m_emptyButton, 0, Qt::AlignCenter);
    }
    eb->addStretch(2);
    addWidget(empty);

    auto *data = new QWidget(this);
    m_grid = new QGridLayout(data);
    m_grid->setVerticalSpacing(4);
    int row = 0, col = 0;
    for (const TField &f : fields) {
        const QString key = QString::fromLatin1(f.Key);
        auto *caption = new QLabel(QString::fromUtf8(f.Caption), data);
        m_captions.insert(key, caption);
        // Memos become QPlainTextEdit, other fields QLineEdit; both are stored under the field's
        // Key.
        QWidget *w = f.Memo ? static_cast<QWidget *>(ReadOnlyMemo(data, key)) : ReadOnlyField(data, key);
        caption->setBuddy(w);
        m_fields.insert(key, w);
        if (f.Memo) {
            // A memo first closes a half-filled row, then takes columns 1–3 of its own row.
            if (col != 0) {
                ++row;
                col = 0;
            }
            m_grid->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignTop);
            m_grid->addWidget(w, row, 1, 1, 3);
            ++row;
        } else {
            m_grid->addWidget(caption, row, col * 2, Qt::AlignRight);
            m_grid->addWidget(w, row, col * 2 + 1);
            if (++col == 2) {
                col = 0;
                ++row;
            }
        }
    }
    // Closes a half row so the button row starts below every field.
    if (col != 0)
        ++row;
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_grid->addLayout(m_buttons, row, 0, 1, 4);
    m_below = row + 1;
    // The stretching row sits eight rows below m_below, so the first eight AddBelow rows stay
    // above it.
    m_grid->setRowStretch(m_below + 8, 1);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
    addWidget(data);
}

QPushButton *TEmpInfoPageFra::AddButton(const QString &caption, std::function<void()> run)
{
    // widget(1) is the data page; a repeated caption replaces the earlier button in the Button
    // lookup.
    QPushButton *b = CommandButton(widget(1), caption, objectName() + caption, std::move(run));
    m_buttons->addWidget(b);
    m_dataButtons.insert(caption, b);
    return b;
}

void TEmpInfoPageFra::AddBelow(QWidget *widget) { m_grid->addWidget(widget, m_below++, 0, 1, 4); }

void TEmpInfoPageFra::Set(const QString &key, const QString &text)
{
    // An unknown key yields null, which neither qobject_cast matches, so nothing is set; Text
    // returns an empty string in that case.
    QWidget *w = m_fields.value(key);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
        // Puts the cursor at 0 so a long text shows its beginning.
        e->setCursorPosition(0);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        m->setPlainText(text);
    }
}

QString TEmpInfoPageFra::Text(const QString &key) const
{
    QWidget *w = m_fields.value(key);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return QString();
}

void TEmpInfoPageFra::ShowEmpty(const QString &text)
{
    m_emptyText->setText(text);
    setCurrentIndex(0);
}

void TEmpInfoPageFra::ShowData() { setCurrentIndex(1); }

QPushButton *TEmpInfoPageFra::Button(const QString &caption) const
{
    // The empty-state button is matched first, by its current text.
    if (m_emptyButton && m_emptyButton->text() == caption)
        return m_emptyButton;
    return m_dataButtons.value(caption);
}

QLineEdit *TEmpInfoPageFra::ReadOnlyField(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    // A base colour 4% lighter than the parent's window colour marks the field as read-only.
    p.setColor(QPalette::Base, parent->palette().color(QPalette::Window).lighter(104));
    e->setPalette(p);
    return e;
}

QPlainTextEdit *TEmpInfoPageFra::ReadOnlyMemo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::ClickFocus);
    m->setMaximumHeight(70);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return m;
}

QPushButton *TEmpInfoPageFra::CommandButton(QWidget *parent, const QString &text, const QString &name, std::function<void()> run)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The lambda holds a copy of run, and using parent as the context ends the connection when the
    // parent is destroyed.
    QObject::connect(b, &QPushButton::clicked, parent, [run] { RunCommand(run); });
    return b;
}
