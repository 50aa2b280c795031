/*
 * Shared helpers: message boxes through MessageSink, a key-based byte scramble, Sunday-based week
 * and calendar-month ranges from the program clock, and a check that a data set is open before
 * use.
 */
#include "data/qxLib.h"

#include "data/AppSettings.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/RecordSet.h"

const QString kInfoCaption = QStringLiteral("信息");
const QString kWarningCaption = QStringLiteral("警告");

void ShowInfo(const QString &text)
{
    MessageSink().show(MsgKind::Information, kInfoCaption, QStringLiteral("\r\n") + text + QStringLiteral("\t"),
                       MsgButtons::Ok);
}

bool ConfirmDelete(const QString &name)
{
    const QString shown = name.isEmpty() ? QStringLiteral("当前记录") : name;
    return MessageSink().show(MsgKind::Warning, kWarningCaption,
                              QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(shown), MsgButtons::OkCancel)
        == MsgResult::Ok;
}

bool ConfirmDeleteItem(const QString &name)
{
    return MessageSink().show(MsgKind::Warning, kWarningCaption,
                              QStringLiteral("\r您确定要删除 %1 吗?\t").arg(name), MsgButtons::OkCancel)
        == MsgResult::Ok;
}

// Each byte is XORed with a value from 0 to 9 taken from the key character one place after its
// position, wrapping around the key: byte 0 uses key[1], and with a ten-letter key byte 9 uses
// key[0]. For key character 'c' (99) the mask is 99 % 10 = 9, so 0x41 becomes 0x48, and scrambling
// again gives 0x41 back.
QByteArray Scramble(const QByteArray &bytes)
{
    const QByteArray key = AppSettings::ScrambleKey();
    QByteArray out(bytes);
    if (key.isEmpty())
        return out;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto k = static_cast<unsigned char>(key.at((i + 1) % key.size()));
        out[i] = static_cast<char>(static_cast<unsigned char>(out.at(i)) ^ (k % 10));
    }
    return out;
}

QDateTime WeekStart()
{
    const QDateTime now = ClockNow();
    // Qt counts Monday as 1 and Sunday as 7; the week starts on Sunday.
    const int offset = now.date().dayOfWeek() % 7;
    // Only whole days are subtracted, so the current time of day is kept.
    return now.addDays(-offset);
}

QDateTime WeekEnd() { return WeekStart().addDays(6); }

QDateTime MonthStart()
{
    const QDate today = ClockToday();
    return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
}

QDateTime MonthEnd()
{
    const QDate today = ClockToday();
    // daysInMonth covers month lengths and leap years; the result is the start of the last day,
    // not its end.
    return QDateTime(QDate(today.year(), today.month(), today.daysInMonth()), QTime(0, 0));
}

bool CheckActive(const TDataSet *dataSet)
{
    // A null pointer counts as not open and shows the same message.
    if (dataSet && dataSet->Active())
        return true;
    ShowInfo(QStringLiteral("\r\n系统提示：请先打开数据集再操作."));
    return false;
}
