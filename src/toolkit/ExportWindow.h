#pragma once
// The export window "导出...": choose columns, then a format and a file;
// the rows of the data set are written to the file.

#include "data/TableExport.h"
#include "toolkit/BaseWindows.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TDataSet;

class TDataExporterFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TDataExporterFrm(TDataSet *dataSet, QWidget *parent = nullptr);

    // The chosen labels, one per line; writing moves each named label, in
    // the given order, to the chosen list.
    QString SelectedFields() const;
    void SetSelectedFields(const QString &labels);

    // Formats in the order of the radio buttons.
    enum Format { FormatNone = -1, FormatText, FormatExcel, FormatHtml, FormatCsv, FormatXlsx };
    void SetFormat(Format format);
    void SetFileName(const QString &file);

    QListWidget *Available() const { return m_available; }
    QListWidget *Chosen() const { return m_chosen; }
    QPushButton *NextButton() const { return m_next; }
    QPushButton *PriorButton() const { return m_prior; }
    QLineEdit *FileEdit() const { return m_file; }

    void AddSelected();
    void RemoveSelected();
    void MoveChosen(int delta);
    // "下一步" on the first page, "确定" on the last.
    void Next();

    // Shows the window modally over the data set (the grids' export action).
    static void Run(TDataSet *dataSet, QWidget *parent);

private:
    void updateButtons();
    void finish();
    static QString filterOf(Format f);
    static QString suffixOf(Format f);

    TDataSet *m_dataSet;
    QStackedWidget *m_pages;
    QListWidget *m_available;
    QListWidget *m_chosen;
    QButtonGroup *m_formats;
    QLineEdit *m_file;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_prior;
    QPushButton *m_next;
};
