#pragma once
// The two notices every open window may care about: the configurable field
// captions changed (message 0xA001) and the pick lists changed (0xA002).
// The options pages send them after saving; a window that shows captions or
// drop-downs connects to the notifier and refreshes itself.

#include <QObject>

class TBroadcast : public QObject {
    Q_OBJECT
public:
    enum Message : int { CaptionsChanged = 0xA001, PickListsChanged = 0xA002 };

    static TBroadcast &Instance();
    // Delivers the message to every listener, at once.
    static void Send(Message message);

Q_SIGNALS:
    void captionsChanged();
    void pickListsChanged();

private:
    TBroadcast() = default;
};
