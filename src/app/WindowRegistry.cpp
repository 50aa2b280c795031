// The windows of this build, registered with the facade's commands.

#include "app/Facade.h"

void RegisterWindows(QHash<QString, TCommand> &commands)
{
    Q_UNUSED(commands);
}
