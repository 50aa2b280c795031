#pragma once
// The line under a list: a hint at the left and, while a long step runs, a
// small progress bar at the right.

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

struct THintRow {
    QWidget *Row = nullptr;
    QLabel *Hint = nullptr;              // "lblHint1"
    QProgressBar *Progress = nullptr;    // "Progress1", hidden until used
};

THintRow NewHintRow(QWidget *parent, const QString &hint = QString());
// A progress bar as the hint row has it, for windows that place it elsewhere.
QProgressBar *NewSmallProgressBar(QWidget *parent);
// Shows a step of a long piece of work (input is held back meanwhile).
void ShowProgress(QProgressBar *bar, int total, int position);
