// Spreadsheet readers: the first byte chooses the format (.xlsx, .csv or
// .xls, the last through the isolated reader process), the rest is the file.
// A file is read or refused with EWorkbookError, nothing else.

#include "FuzzMain.h"

#include "data/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The .xls reader is a child process: a sanitizer report there only ends the
// child, which the program rightly takes as a refused file.  The child's
// sanitizers write their reports to files in the work folder instead, and a
// report found after a read is a fault of this input.
// The FreeXL library is not built with the sanitizers, yet its calls into
// intercepted C functions (iconv) are checked; its own faults are what the
// separate reader process exists to contain and cannot be mended here, so
// reports raised on the library's behalf are left out and the fuzzer keeps
// looking for faults in this program's reading of the library's answers.
void SendReaderReportsTo(const QString &prefix, const QString &suppressions)
{
    QFile s(suppressions);
    if (s.open(QIODevice::WriteOnly | QIODevice::Truncate))
        s.write("interceptor_via_lib:libfreexl.so\n");
    const QByteArray log = ":log_path=" + QFile::encodeName(prefix);
    // Allocations beyond the reader's memory limit fail as they would under
    // its address-space limit, which the sanitizer cannot have.
    const QByteArray memory = ":allocator_may_return_null=1:max_allocation_size_mb="
        + QByteArray::number(Workbook::XlsMemory >> 20);
    qputenv("ASAN_OPTIONS",
            qgetenv("ASAN_OPTIONS") + memory + ":suppressions=" + QFile::encodeName(suppressions) + log);
    qputenv("UBSAN_OPTIONS", qgetenv("UBSAN_OPTIONS") + ":halt_on_error=1:print_stacktrace=1" + log);
}

void TrapOnReaderReports(const QDir &dir)
{
    const QStringList reports = dir.entryList({QStringLiteral("reader-report*")}, QDir::Files);
    if (reports.isEmpty())
        return;
    for (const QString &name : reports) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", f.readAll().constData());
    }
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    if (size < 1)
        return 0;
    static QTemporaryDir dir;
    static const bool reportsSent = (SendReaderReportsTo(dir.filePath(QStringLiteral("reader-report")),
                                                         dir.filePath(QStringLiteral("reader.supp"))),
                                     true);
    (void)reportsSent;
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
    TrapOnReaderReports(QDir(dir.path()));
    return 0;
}
