#pragma once
// The step picker "选择": by product (a product's steps) or by code (every
// step whose code contains the text typed).

#include "payroll/JijianProducts.h"
#include "toolkit/BaseWindows.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class TComboBox;
class TDBGrid;

class TGongxuPickFrm : public TADlgFrm {
    Q_OBJECT
public:
    enum class Mode { Product, Code };
    using TPick = std::function<bool(const RGongxu &)>;
    TGongxuPickFrm(Mode mode, const QString &code, const TPick &pick, QWidget *parent = nullptr);
    ~TGongxuPickFrm() override;

    Mode PickMode() const { return m_mode; }
    // The step the grid is on; Id 0 when none.
    RGongxu Current() const;
    TDBGrid *Grid() const { return grdSteps1; }
    // Product mode: the steps of the product selected.
    void ProductChanged();
    void CodeChanged(const QString &text);

    TComboBox *cmbProduct1 = nullptr;
    QToolButton *btnProduct1 = nullptr;
    QLineEdit *edtCode1 = nullptr;

protected:
    bool confirm() override;

private:
    Mode m_mode;
    TPick m_pick;
    std::unique_ptr<TGongxuEditSet> m_productSteps;
    std::unique_ptr<TGongxuSet> m_allSteps;
    TDBGrid *grdSteps1;
};

// Step fields pick through the picker by product.
void InstallGongxuPicker();
