/*
 * Supplies the scramble key. The environment variable wins when it is set and non-empty; otherwise
 * the build-time macro is used.
 */
#include "data/AppSettings.h"

#ifndef BROVAN_SCRAMBLE_KEY
#define BROVAN_SCRAMBLE_KEY "pinewoodqx"
#endif

namespace AppSettings {

QByteArray ScrambleKey()
{
    QByteArray key = qgetenv("BROVAN_SCRAMBLE_KEY");
    if (key.isEmpty())
        key = QByteArrayLiteral(BROVAN_SCRAMBLE_KEY);
    return key;
}

} // namespace AppSettings
