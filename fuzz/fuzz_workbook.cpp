// Spreadsheet readers: the first byte chooses the format (.xlsx, .csv or
// .xls, the last through the isolated reader process), the rest is the file.
// A file is read or refused with EWorkbookError, nothing else.

#include "FuzzMain.h"

#include "data/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    if (size < 1)
        return 0;
    static QTemporaryDir dir;
    static const char *const suffixes[] = {"xlsx", "csv", "xls"};
    const QString path = dir.filePath(QStringLiteral("input.%1").arg(QLatin1String(suffixes[data[0] % 3])));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(FuzzBytes(data + 1, size - 1));
    }
    try {
        const Workbook book = Workbook::open(path);
        for (const QString &name : book.sheetNames()) {
            const WorkbookSheet &sheet = book.sheet(name);
            for (const QVariantList &row : sheet.rows) {
                if (row.size() != sheet.columns.size())
                    __builtin_trap();
            }
        }
    } catch (const EWorkbookError &) {
    }
    return 0;
}
