#pragma once
// Common routines used by every unit: the information box, delete
// confirmations, the configuration scramble and default date ranges.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TDataSet;

extern const QString kInfoCaption;     // "信息"
extern const QString kWarningCaption;  // "警告"

// Information box showing "\r\n", the text and "\t".
void ShowInfo(const QString &text);
// "\r您确定要删除 %s 吗?\t\t"; an empty name reads "当前记录".  True only for OK.
bool ConfirmDelete(const QString &name = QString());
// "\r您确定要删除 %s 吗?\t"; true only for OK.
bool ConfirmDeleteItem(const QString &name);

// Byte-wise scramble of configuration secrets; its own inverse.  The key is
// the setting ScrambleKey (ten lower-case letters).
QByteArray Scramble(const QByteArray &bytes);

QDateTime WeekStart();   // Sunday of this week, current time of day
QDateTime WeekEnd();     // Saturday of this week, current time of day
QDateTime MonthStart();  // first of this month, midnight
QDateTime MonthEnd();    // last of this month, midnight

// True when the data set is open; otherwise shows "请先打开数据集再操作".
bool CheckActive(const TDataSet *dataSet);
