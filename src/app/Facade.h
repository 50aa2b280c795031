#pragma once
// The facade through which the main window opens windows: every command by
// its name, with the right it needs.  A command whose window is not part of
// this build has no opener: its menu item and button stay disabled.

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

struct TCommand {
    QString name;
    int right = -1;                                   // -1: no right needed
    std::function<void(QWidget *owner)> open;         // empty: not available yet
};

class Tmall {
public:
    // The commands of the system; the windows built so far register their
    // openers in Facade.cpp.
    static const TCommand &Command(const QString &name);
    static bool Available(const QString &name);
    // Checks the right and opens; a missing right shows its message and
    // opens nothing.
    static void Run(const QString &name, QWidget *owner);

    // After login: the company information prompt, then the tip of the day.
    static void OnStart(QWidget *owner);
    // Loads the shared settings after connecting: captions, company,
    // department tree.
    static void LoadSettings();
    // Closing the main window: feedback prompt and automatic backup where
    // those are available.
    static void OnExit(QWidget *owner);

private:
    static QHash<QString, TCommand> &commands();
};
