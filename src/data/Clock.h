#pragma once
// The local clock of the workstation.  Tests replace it to fix "today".

#include <QDateTime>
#include <functional>

QDateTime ClockNow();
inline QDate ClockToday() { return ClockNow().date(); }
// Installs a replacement; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);
