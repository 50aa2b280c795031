/*
 * Each message is recorded. The answer comes from the queue first, then Ok for Ok-only boxes, then
 * the default; construction and destruction swap the global sink.
 */
#include "RecordingSink.h"

RecordingSink::RecordingSink() : m_previous(&MessageSink()) { SetMessageSink(this); }

RecordingSink::~RecordingSink() { SetMessageSink(m_previous); }

MsgResult RecordingSink::show(MsgKind kind, const QString &caption, const QString &text, MsgButtons buttons)
{
    m_messages << Message{kind, caption, text, buttons};
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    return m_default;
}

QStringList RecordingSink::texts() const
{
    QStringList out;
    for (const Message &m : m_messages)
        out << m.text;
    return out;
}
