#pragma once
// Every fuzz target defines LLVMFuzzerTestOneInput.  Built with clang's
// libFuzzer it is a fuzzer; built with the replay driver (ReplayMain.cpp) it
// runs the files of a corpus once each, as an ordinary test.

#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

// A Qt application object for the targets that need one (files, processes).
inline void EnsureFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "brovan-fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
