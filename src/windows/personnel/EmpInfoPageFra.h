#pragma once
// A page of an employee's profile that shows one record of his (salary
// data, interview, joining, probation, leaving): an empty state with a text
// and a button while he has none, else the record's fields read only, in
// two columns, with the page's buttons below them.

#include <QHash>
#include <QStackedWidget>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TEmpInfoPageFra : public QStackedWidget {
    Q_OBJECT
public:
    struct TField {
        const char *Key;       // "Salary.BankId" ...
        const char *Caption;   // empty: labelled by the caller (Caption())
        bool Memo = false;     // a text of several lines, across the page
    };

    // emptyButton empty: the page always shows its data.
    TEmpInfoPageFra(const QString &name, const QString &emptyButton, std::function<void()> emptyRun,
                    const QList<TField> &fields, QWidget *parent = nullptr);

    // A button below the fields, run through the command guard.
    QPushButton *AddButton(const QString &caption, std::function<void()> run);
    // A widget below the buttons.
    void AddBelow(QWidget *widget);

    void Set(const QString &key, const QString &text);
    QString Text(const QString &key) const;
    bool Has(const QString &key) const { return m_fields.contains(key); }
    QLabel *Caption(const QString &key) const { return m_captions.value(key); }
    void ShowEmpty(const QString &text);
    void ShowData();
    bool IsEmpty() const { return currentIndex() == 0; }
    QLabel *EmptyText() const { return m_emptyText; }
    // The empty state's button or a data button by its caption.
    QPushButton *Button(const QString &caption) const;

    // The read-only fields of the profile's pages.
    static QLineEdit *ReadOnlyField(QWidget *parent, const QString &name);
    static QPlainTextEdit *ReadOnlyMemo(QWidget *parent, const QString &name);
    // A push button whose click runs through the command guard.
    static QPushButton *CommandButton(QWidget *parent, const QString &text, const QString &name, std::function<void()> run);

private:
    QLabel *m_emptyText;
    QPushButton *m_emptyButton = nullptr;
    QGridLayout *m_grid;
    QHBoxLayout *m_buttons;
    int m_below;   // the next row below the buttons
    QHash<QString, QWidget *> m_fields;
    QHash<QString, QLabel *> m_captions;
    QHash<QString, QPushButton *> m_dataButtons;
};
