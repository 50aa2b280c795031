#pragma once
// A message sink for tests: records every message box with its exact text
// and answers questions from a queue (then with the default answer).

#include "data/MessageSink.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

class RecordingSink : public IMessageSink {
public:
    struct Message {
        MsgKind kind;
        QString caption;
        QString text;
        MsgButtons buttons;
    };

    RecordingSink();     // installs itself
    ~RecordingSink() override;   // restores the previous sink

    MsgResult show(MsgKind kind, const QString &caption, const QString &text, MsgButtons buttons) override;

    void answer(MsgResult result) { m_answers.enqueue(result); }
    void setDefaultAnswer(MsgResult result) { m_default = result; }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void clear() { m_messages.clear(); }

private:
    IMessageSink *m_previous;
    QList<Message> m_messages;
    QQueue<MsgResult> m_answers;
    MsgResult m_default = MsgResult::Ok;
};
