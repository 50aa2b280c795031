/*
 * Builds the hint row under a list, a stretching label beside a small hidden progress bar, and
 * drives that bar during long work. ShowProgress rescales the bar, shows it while work is pending
 * and repaints at once.
 */
#include "toolkit/HintRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

QProgressBar *NewSmallProgressBar(QWidget *parent)
{
    auto *p = new QProgressBar(parent);
    p->setObjectName(QStringLiteral("Progress1"));
    p->setMaximumWidth(200);
    p->setMaximumHeight(14);
    p->setTextVisible(false);
    p->hide();
    return p;
}

THintRow NewHintRow(QWidget *parent, const QString &hint)
{
    THintRow r;
    r.Row = new QWidget(parent);
    auto *row = new QHBoxLayout(r.Row);
    row->setContentsMargins(4, 0, 20, 2);
    r.Hint = new QLabel(hint, r.Row);
    r.Hint->setObjectName(QStringLiteral("lblHint1"));
    r.Progress = NewSmallProgressBar(r.Row);
    row->addWidget(r.Hint, 1);
    row->addWidget(r.Progress);
    return r;
}

void ShowProgress(QProgressBar *bar, int total, int position)
{
    // A maximum of at least 1 keeps a total of 0 from making a 0..0 range, which QProgressBar
    // draws as a busy indicator.
    bar->setMaximum(qMax(total, 1));
    bar->setValue(position);
    // The bar shows while position < total; for example, position 10 of 10 hides it.
    bar->setVisible(position < total);
    // Pending events run so that the bar repaints, but clicks and keys stay queued until the work
    // ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
