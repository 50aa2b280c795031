#pragma once
// What the parts of the salary table window share: its rights and the
// message helpers.

#include "data/MessageSink.h"
#include "data/qxLib.h"

#include <QDateTime>
#include <QString>

namespace GzAccountable {

enum : int { rtSalaryTable = 51, rtSalaryEdit = 46, rtSalaryDelete = 47, rtSalaryCheck = 48 };

inline const QString kHintEdit = QStringLiteral("  提示: 回车跳格,上下键换行,计算项目不允许修改.");

inline QString timeText(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(); }

inline bool askOk(MsgKind kind, const QString &text)
{
    return MessageSink().show(kind, kind == MsgKind::Warning ? kWarningCaption : kInfoCaption, text, MsgButtons::OkCancel)
        == MsgResult::Ok;
}

inline void warn(const QString &text) { MessageSink().show(MsgKind::Warning, kWarningCaption, text, MsgButtons::Ok); }

} // namespace GzAccountable
