#pragma once
// The filter panel of a query window: captioned fields in rows of up to
// three pairs (two on a screen narrower than 1024 pixels), "查询" at the end
// of the first row and "重置" at the end of the second.

#include <QString>

class QBoxLayout;
class QGridLayout;
class QPushButton;
class QWidget;

class TFilterPanel {
public:
    // The panel's grid is added to into; the buttons are children of owner.
    TFilterPanel(QWidget *owner, QBoxLayout *into);

    // The next caption and field of the row (0 or 1); a full row goes on
    // in the next one.
    void Add(int row, const QString &caption, QWidget *field);
    // Makes the buttons, after the fields so that they follow them in the
    // focus chain.
    void Finish();

    QPushButton *QueryButton = nullptr;   // "btnQuery1"
    QPushButton *ResetButton = nullptr;   // "btnReset1"

private:
    QWidget *m_owner;
    QGridLayout *m_grid;
    int m_perRow = 3;
    int m_row = 0;         // the row asked for last
    int m_line = 0;        // the grid row being filled
    int m_column = 0;      // pairs in it
};
