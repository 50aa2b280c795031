#pragma once
// Printing payslips from the salary window: the employees (all of the tab
// or the selected rows) and the paper (A4 portrait or landscape); 预览 shows
// the slips in the report preview (print, PDF), "每人一个PDF" writes one
// file per employee into a chosen folder.

#include "payroll/GzPayslips.h"
#include "toolkit/BaseWindows.h"

#include <QList>
#include <memory>

class QRadioButton;
class TgzAccountableSet;

class TgzPayslipFrm : public TADlgFrm {
    Q_OBJECT
public:
    TgzPayslipFrm(const TgzAccountableSet &sheet, const QString &title, const QList<int> &selectedRows,
                  QWidget *parent = nullptr);

    // The slips as chosen now.
    std::unique_ptr<TgzPayslips> Slips() const;
    TgzPayslips::Paper Paper() const;
    // Shows the slips in the report preview.
    void Preview();
    // Asks for a folder and writes one PDF per employee there.
    void WriteEach();

    QRadioButton *rbAll1;
    QRadioButton *rbSelected1;
    QRadioButton *rbPortrait1;
    QRadioButton *rbLandscape1;
    QPushButton *PdfBtn1;

protected:
    bool confirm() override;

private:
    const TgzAccountableSet &m_sheet;
    QString m_title;
    QList<int> m_selected;
};
