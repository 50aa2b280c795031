#pragma once
// The splash window shown while the program connects and loads.

#include <QWidget>

class QLabel;

class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    TSplashFrm();
    // Sets the hint line; with no text appends "." to it.  Repainted at
    // once, since no event loop runs during start-up.
    void Hint(const QString &text = QString());
    QString HintText() const;

private:
    QLabel *m_hint;
};
