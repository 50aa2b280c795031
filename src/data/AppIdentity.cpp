/*
 * Builds the build label from a fixed base text and a suffix kept in file-local state, which
 * SetBuildSuffix sets.
 */
#include "data/AppIdentity.h"

namespace AppIdentity {

namespace {
QString gSuffix;
}

QString BuildLabel()
{
    const QString base = QStringLiteral("Build130312");
    return gSuffix.isEmpty() ? base : QStringLiteral("(%1%2)").arg(base, gSuffix);
}

void SetBuildSuffix(const QString &suffix) { gSuffix = suffix; }

} // namespace AppIdentity
