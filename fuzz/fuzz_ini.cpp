// cfg.ini: any bytes read, changed and written back without a crash; what
// was read survives a rewrite.

#include "FuzzMain.h"

#include "data/Errors.h"
#include "data/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    // Static, so every input reuses one folder, and cfg.ini is truncated and rewritten each time.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cfg.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(FuzzBytes(data, size));
    }
    TIniFile ini(path);
    // Read before any change, so it can be compared after the save and the reload.
    const QByteArray before = ini.value("db", "mssqlServer");
    // These reads only exercise parsing; their results are discarded.
    ini.readInteger("db", "providerIdx", 0);
    ini.readBool("db", "defaultCon", true);
    ini.writeString("Login", "LastLoginId", QStringLiteral("张三"));
    try {
        ini.save();
    } catch (const EError &) {
        return 0;
    }
    TIniFile again(path);
    if (again.value("db", "mssqlServer") != before || again.readString("Login", "LastLoginId") != QStringLiteral("张三"))
        __builtin_trap();
    return 0;
}
