#pragma once
// The reminder strip along the bottom of the main window: one line per
// reminder that has something to report (birthdays this month, contracts
// and certificates expiring soon); a double click opens the matching list.

#include <QFrame>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;

// A reminder: Check counts and words it (true when there is something to
// show), Open shows the matching list.
class THintObject {
public:
    virtual ~THintObject() = default;
    virtual bool Check() { return false; }
    virtual void Open(QWidget *owner) { Q_UNUSED(owner); }
    // False while the list it opens is not part of the program.
    virtual bool CanOpen() const { return true; }
    const QString &Text() const { return m_text; }

protected:
    QString m_text;
};

class TBirthdayHint : public THintObject {
public:
    bool Check() override;
    // A new employee list with this month's birthdays.
    void Open(QWidget *owner) override;
};

class TContractHint : public THintObject {
public:
    bool Check() override;
    // The contract list preset to "提醒".
    void Open(QWidget *owner) override;
};

class TCertificateHint : public THintObject {
public:
    bool Check() override;
    void Open(QWidget *owner) override;
    bool CanOpen() const override { return bool(OpenReminder); }
    // The certificate list preset to "提醒" ("证照提醒"), installed by it.
    static std::function<void(QWidget *owner)> OpenReminder;
};

class THintFra : public QFrame {
    Q_OBJECT
public:
    explicit THintFra(QWidget *parent = nullptr);
    ~THintFra() override;

    // Counts every reminder again and lists those with something to show.
    void Refresh();
    bool HasItems() const;
    // The lines shown, "★ " and the reminder's text.
    QStringList Lines() const;
    // Runs the Open of a line (as a double click does).
    void OpenLine(int index);

    QLabel *Image1;
    QListWidget *ListBox1;

Q_SIGNALS:
    void refreshed();

protected:
    void leaveEvent(QEvent *event) override;

private:
    std::vector<std::unique_ptr<THintObject>> m_objects;   // one per line
};
