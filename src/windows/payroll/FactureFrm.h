#pragma once
// The product windows of the piece-rate wages: the product list "产品"
// (search, add, change, pick) and the product editor "工序工价" with the
// steps grid and "导入..." of a text file with one step name per line.

#include "payroll/JijianProducts.h"
#include "toolkit/BaseWindows.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TDBGrid;
class TEditGrid;

class TFactureEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    // Edits the product (Id 0: a new one); saved through the list.
    TFactureEditFrm(TFactureSet *list, const RFacture &r, QWidget *parent = nullptr);
    ~TFactureEditFrm() override;
    const RFacture &Record() const { return m_record; }
    TGongxuEditSet *Steps() const { return m_steps.get(); }
    TEditGrid *Grid() const { return grdSteps1; }

    void AddClick();
    void DeleteClick();
    // Appends the names read from the file; false (with the reason shown)
    // when it cannot be read, nothing appended then.
    bool ImportFile(const QString &path);
    void ImportClick();

    QLineEdit *edtName1, *edtPartNo1, *edtNotes1;
    QPushButton *btnAdd1, *btnDelete1, *btnImport1;

protected:
    bool confirm() override;

private:
    TFactureSet *m_list;
    RFacture m_record;
    std::unique_ptr<TGongxuEditSet> m_steps;
    TEditGrid *grdSteps1;
};

class TFactureListFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TPick = std::function<bool(const RFacture &)>;
    explicit TFactureListFrm(const TPick &pick = {}, QWidget *parent = nullptr);
    ~TFactureListFrm() override;
    TFactureSet *Products() const { return m_products.get(); }
    TDBGrid *Grid() const { return grdList1; }

    void AddClick();
    void EditClick();
    void SearchChanged(const QString &text);

    QLineEdit *edtSearch1;
    QPushButton *btnAdd1, *btnEdit1, *btnFilter1;

protected:
    bool confirm() override;

private:
    TPick m_pick;
    std::unique_ptr<TFactureSet> m_products;
    TDBGrid *grdList1;
};

// Product fields and drop-downs pick through the product list.
void InstallFacturePicker();
