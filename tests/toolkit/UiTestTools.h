#pragma once
// Helpers for window tests: answering a modal window that a command opens,
// and saving screenshots outside the repository.

#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs fn on the next modal window of type T once it is shown.
template <typename T>
void WhenModal(std::function<void(T *)> fn, int attempt = 0)
{
    QTimer::singleShot(20, [fn, attempt] {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            fn(w);
            return;
        }
        if (attempt < 100)
            WhenModal<T>(fn, attempt + 1);
    });
}

// Saves a picture of the widget into $BROVAN_SCREENSHOTS (default: a folder
// in the system's temporary directory).
inline QString SaveScreenshot(QWidget *w, const QString &name)
{
    QString dir = qEnvironmentVariable("BROVAN_SCREENSHOTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/brovan-screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    w->grab().save(path);
    return path;
}

// Triggers a print action and answers the report window with "预览", the
// preview with its PDF export into pdfPath (the suffix is the preview's),
// then closes both.  Returns the report group the window was opened on, 0
// when it did not open.
inline int PrintToPdf(const std::function<void()> &print, const QString &pdfPath)
{
    const auto saved = Shell::AskSaveFileName;
    Shell::AskSaveFileName = [pdfPath](QWidget *, const QString &, const QString &, const QString &suffix, const QString &) -> QString {
        return pdfPath.section(QLatin1Char('.'), 0, -2) + QLatin1Char('.') + suffix;
    };
    int group = 0;
    WhenModal<TReporterFrm>([&group](TReporterFrm *rep) {
        group = rep->Group();
        WhenModal<TReportPreviewFrm>([](TReportPreviewFrm *preview) {
            preview->PdfBtn1->click();
            preview->CloseBtn1->click();
        });
        rep->Button4->click();
    });
    print();
    Shell::AskSaveFileName = saved;
    return group;
}
inline int PrintToPdf(QAction *print, const QString &pdfPath)
{
    return PrintToPdf([print] { print->trigger(); }, pdfPath);
}
