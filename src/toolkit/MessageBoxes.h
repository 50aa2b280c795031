#pragma once
// The real message boxes behind the message sink, with the system's Chinese
// captions and buttons, and the guard through which every command runs so
// that no exception crosses the event loop.

#include "data/MessageSink.h"

#include <QApplication>
#include <functional>

class QDialog;
class QWidget;

// The window a message box or dialog belongs to: the active one, else the
// one last active, else a visible window that stays on top.
QWidget *DialogOwner();
// Makes a dialog come up raised above its owner (staying on top with an
// owner that does); called before its exec().
void ShowAboveOwner(QDialog *dialog);

class TMessageBoxes : public IMessageSink {
public:
    MsgResult show(MsgKind kind, const QString &caption, const QString &text, MsgButtons buttons) override;
};

// Installs the message boxes (unless another sink is installed) and the font
// substitution for "宋体"; called once by the program before the first window.
void InstallToolkit();
// Loads Qt's Chinese translation (the package qt6-translations-l10n) so that
// the standard file, print and colour dialogs speak Chinese.  False when the
// translation is not installed.
bool InstallQtTranslation();

// Runs a command: an EError shows its text with ShowInfo, EAbort ends it
// silently, any other exception shows its description.  True when the
// command ran to its end.
bool RunCommand(const std::function<void()> &command);

// An input box with "确定" and "取消" on the value; false when cancelled.
// With maxLength above 0 no longer text can be typed.
bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value, int maxLength = 0);

// The application object: events are delivered inside the same guard.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
