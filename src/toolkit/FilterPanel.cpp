/*
 * Lays out captioned fields in a grid in which each pair takes two columns, the caption first and
 * the field second. The query and reset buttons go in the column after the last pair. Add keeps a
 * cursor of the line being filled and the pairs already in it, so fields must be added in order,
 * before Finish.
 */
#include "toolkit/FilterPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TFilterPanel::TFilterPanel(QWidget *owner, QBoxLayout *into) : m_owner(owner), m_grid(new QGridLayout)
{
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // On a screen narrower than 1024 pixels a line holds two pairs instead of three. With no
    // screen at all the default of three stays.
    if (screen && screen->availableGeometry().width() < 1024)
        m_perRow = 2;
    m_grid->setContentsMargins(6, 2, 6, 2);
    into->addLayout(m_grid);
    // Only the field columns (1, 3, 5) stretch, so the captions keep their natural width.
    for (int column = 0; column < m_perRow; ++column)
        m_grid->setColumnStretch(2 * column + 1, 1);
}

void TFilterPanel::Finish()
{
    QueryButton = new QPushButton(QStringLiteral("查询"), m_owner);
    QueryButton->setObjectName(QStringLiteral("btnQuery1"));
    ResetButton = new QPushButton(QStringLiteral("重置"), m_owner);
    ResetButton->setObjectName(QStringLiteral("btnReset1"));
    // This is the column just right of the last pair, for example 6 when a line holds three pairs.
    const int column = 2 * m_perRow;
    m_grid->addWidget(QueryButton, 0, column);
    m_grid->addWidget(ResetButton, 1, column);
}

void TFilterPanel::Add(int row, const QString &caption, QWidget *field)
{
    if ((row > m_row && m_column > 0) || m_column == m_perRow) {
        ++m_line;
        m_column = 0;
    }
    m_row = row;
    m_grid->addWidget(new QLabel(caption, m_owner), m_line, 2 * m_column);
    m_grid->addWidget(field, m_line, 2 * m_column + 1);
    ++m_column;
}
