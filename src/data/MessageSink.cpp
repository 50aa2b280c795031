/*
 * Keeps one process-wide sink pointer that starts at a console sink. SetMessageSink swaps it
 * without taking ownership, so an installed sink must outlive its use.
 */
#include "data/MessageSink.h"

#include <cstdio>

namespace {

class ConsoleSink final : public IMessageSink {
public:
    MsgResult show(MsgKind, const QString &caption, const QString &text, MsgButtons buttons) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.toLocal8Bit().constData(),
                     text.trimmed().toLocal8Bit().constData());
        // Nothing is asked: Ok answers Ok, YesNo answers No, and the other buttons answer Cancel.
        switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::YesNo: return MsgResult::No;
        default: return MsgResult::Cancel;
        }
    }
};

ConsoleSink gConsoleSink;
IMessageSink *gSink = &gConsoleSink;

} // namespace

IMessageSink &MessageSink() { return *gSink; }

void SetMessageSink(IMessageSink *sink) { gSink = sink ? sink : &gConsoleSink; }

bool MessageSinkIsConsole() { return gSink == &gConsoleSink; }
