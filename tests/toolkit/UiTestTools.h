#pragma once
// Helpers for window tests: answering a modal window that a command opens,
// and saving screenshots outside the repository.

#include <QApplication>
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
