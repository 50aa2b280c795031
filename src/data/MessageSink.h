#pragma once
// Every message box of the system goes through one sink.  The window library
// installs the real boxes; tests install a recorder; without either, messages
// go to standard error and questions are answered with Cancel.

#include <QString>

enum class MsgKind { Information, Warning, Question, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual MsgResult show(MsgKind kind, const QString &caption, const QString &text, MsgButtons buttons) = 0;
};

// The installed sink (never null).  Installing nullptr restores the console sink.
IMessageSink &MessageSink();
void SetMessageSink(IMessageSink *sink);
// True while no sink is installed (messages go to the console).
bool MessageSinkIsConsole();
