/*
 * A single process-wide QObject carries two signals, and Send emits the one that matches the
 * message value on that shared instance.
 */
#include "windows/personnel/Broadcast.h"

TBroadcast &TBroadcast::Instance()
{
    static TBroadcast instance;
    return instance;
}

void TBroadcast::Send(Message message)
{
    switch (message) {
    case CaptionsChanged: Q_EMIT Instance().captionsChanged(); break;
    case PickListsChanged: Q_EMIT Instance().pickListsChanged(); break;
    }
}
