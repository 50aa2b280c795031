#pragma once
// Values built into the program that an installation may change: each has
// the delivered value as default, overridable at build time (CMake cache
// variable of the same name) or, for a test or an installation, through the
// environment variable of the same name.

#include <QByteArray>

namespace AppSettings {
// Key of the configuration scramble: ten lower-case ASCII letters.
QByteArray ScrambleKey();
}
