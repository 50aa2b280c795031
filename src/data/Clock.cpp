/*
 * Returns the system time unless SetClock has installed a replacement function.
 */
#include "data/Clock.h"

namespace {
std::function<QDateTime()> gClock;
}

QDateTime ClockNow() { return gClock ? gClock() : QDateTime::currentDateTime(); }

void SetClock(std::function<QDateTime()> clock) { gClock = std::move(clock); }
