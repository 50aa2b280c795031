#include "toolkit/Shell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace Shell {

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

std::function<QString(QWidget *, const QString &, const QString &, const QString &, const QString &)> AskSaveFileName =
    [](QWidget *parent, const QString &caption, const QString &filter, const QString &suffix, const QString &initial) {
        QFileDialog dlg(parent, caption, initial, QtFilter(filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(suffix);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                : QString();
    };

std::function<QString(QWidget *, const QString &, const QString &, const QString &)> AskOpenFileName =
    [](QWidget *parent, const QString &caption, const QString &filter, const QString &initial) {
        return QFileDialog::getOpenFileName(parent, caption, initial, QtFilter(filter));
    };

std::function<bool(const QString &)> OpenDocument = [](const QString &pathOrUrl) {
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
};

} // namespace Shell
