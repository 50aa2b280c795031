/*
 * Provides the file dialogs and document opening as replaceable std::function objects, plus a
 * converter from label|pattern filters to Qt's filter syntax. The save, open and folder dialogs
 * share one remembered folder: each choice stores it, and later dialogs start there when given
 * only a bare file name or nothing.
 */
#include "toolkit/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace Shell {

// Example: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*.*)". A label that already
// has a parenthesis is kept as it is, and a trailing label with no pattern is dropped.
QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString label = parts.at(i);
        if (!label.contains(QLatin1Char('(')))
            label += QStringLiteral(" (%1)").arg(patterns);
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

namespace {
QString gLastFolder;

QString StartPath(const QString &initial)
{
    const QFileInfo given(initial);
    // An absolute path, or one containing a slash, is used as given; only a bare name gets a
    // folder in front of it.
    if (!initial.isEmpty() && (given.isAbsolute() || initial.contains(QLatin1Char('/'))))
        return initial;
    // The folder the user chose last time, else his documents: never the
    // program's own folder.
    QString folder = gLastFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Example: "a.pdf" with last folder /x gives /x/a.pdf.
    return initial.isEmpty() ? folder : QDir(folder).filePath(initial);
}

void RememberFolder(const QString &file)
{
    // A cancelled dialog returns an empty name, so the remembered folder stays as it was.
    if (!file.isEmpty())
        gLastFolder = QFileInfo(file).absolutePath();
}
} // namespace

std::function<QString(QWidget *, const QString &, const QString &, const QString &, const QString &)> AskSaveFileName =
    [](QWidget *parent, const QString &caption, const QString &filter, const QString &suffix, const QString &initial) {
        QFileDialog dlg(parent, caption, StartPath(initial), QtFilter(filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(suffix);
        // Setting DontConfirmOverwrite to false keeps the question asked before an existing file
        // is replaced.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
        // The suffix follows the type chosen ("*.csv" gives ".csv").
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString &chosen) {
            // Takes the first "*.ext" in the chosen filter: "PNG (*.png)" gives png, while "All
            // (*.*)" does not match and leaves the suffix as it was.
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(chosen);
            if (m.hasMatch())
                dlg.setDefaultSuffix(m.captured(1));
        });
        const QString file = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
            ? dlg.selectedFiles().first()
            : QString();
        RememberFolder(file);
        return file;
    };

std::function<QString(QWidget *, const QString &, const QString &, const QString &)> AskOpenFileName =
    [](QWidget *parent, const QString &caption, const QString &filter, const QString &initial) {
        const QString file = QFileDialog::getOpenFileName(parent, caption, StartPath(initial), QtFilter(filter));
        RememberFolder(file);
        return file;
    };

std::function<QString(QWidget *, const QString &, const QString &)> AskFolder =
    [](QWidget *parent, const QString &caption, const QString &initial) {
        const QString folder = QFileDialog::getExistingDirectory(parent, caption, StartPath(initial));
        if (!folder.isEmpty())
            gLastFolder = folder;
        return folder;
    };

std::function<bool(const QString &)> OpenDocument = [](const QString &pathOrUrl) {
    // An existing local path becomes a file URL; anything else is read as a URL.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
};

} // namespace Shell
