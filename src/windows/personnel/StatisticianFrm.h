#pragma once
// "统计": the employees an employee list holds, broken down by one attribute
// at a time, as a table with its total and as a pie chart; and "年龄段设置",
// the age bands the breakdown by age uses.

#include "toolkit/BaseWindows.h"

class QListWidget;
class QPrinter;
class QTabWidget;
class QToolButton;
class TAgecountSet;
class TDBGrid;
class TEditGrid;
class TEmployeeCount;
class TEmployeeSet;

class QChart;
class QChartView;
class QPieSeries;

class TStatisticianFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TStatisticianFrm(QWidget *parent = nullptr);
    ~TStatisticianFrm() override;

    // Counts over the rows of that list (which must outlive the window):
    // the attributes listed, the first chosen and counted.
    void SetSource(TEmployeeSet *list);
    // Counts by the attribute at that position of the list.
    void ChooseAttribute(int index);
    TEmployeeCount *Breakdown() const { return m_count; }
    QPieSeries *Series() const { return m_series; }
    // Draws the chart onto the printer's page.
    void PrintChart(QPrinter &printer);

    QToolButton *tbExport1, *tbPrint1, *tbSetup1, *tbExit1;
    QListWidget *ListBox1;
    QTabWidget *PageControl1;
    TDBGrid *Grid1;
    QChartView *ChartView1;

private:
    TEmployeeCount *m_count;
    QChart *m_chart;
    QPieSeries *m_series;
    int m_chosen = -1;
};

class TAgecountFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TAgecountFrm(QWidget *parent = nullptr);
    ~TAgecountFrm() override;

    // Appends "新的年龄段" from 20 to 30.
    void AddBand();
    void DeleteBand();
    TAgecountSet *Bands() const { return m_bands; }

    QToolButton *tbAdd1, *tbDelete1, *tbExit1;
    TEditGrid *Grid1;

protected:
    // Saves the bands; the window closes (also by its close box) only when
    // every band was saved.
    void done(int result) override;

private:
    bool saveAll();
    TAgecountSet *m_bands;
};
