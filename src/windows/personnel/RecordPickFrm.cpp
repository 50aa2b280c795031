/*
 * Builds a modal dialog that shows a data set in a grid and returns Accepted only when a row
 * exists to be read. OK and a double click share one handler, and that handler accepts only when
 * the set is open and not empty. Cancel rejects. The "新建" button stays hidden until SetNew gives
 * it a callback, which then runs through RunCommand.
 */
#include "windows/personnel/RecordPickFrm.h"

#include "data/DataSet.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TRecordPickFrm::TRecordPickFrm(const QString &caption, TDataSet *rows, int layoutId, QWidget *parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("RecordPickFrm"));
    setWindowTitle(caption);
    auto *box = new QVBoxLayout(this);
    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    grdList1->Bind(rows, layoutId);
    box->addWidget(grdList1, 1);
    auto *buttons = new QHBoxLayout;
    btnNew1 = new QPushButton(QStringLiteral("新建"), this);
    btnNew1->setObjectName(QStringLiteral("btnNew1"));
    btnNew1->setVisible(false);
    buttons->addWidget(btnNew1);
    buttons->addStretch(1);
    btnOk1 = new QPushButton(QStringLiteral("确定"), this);
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    btnOk1->setDefault(true);
    btnCancel1 = new QPushButton(QStringLiteral("取消"), this);
    btnCancel1->setObjectName(QStringLiteral("btnCancel1"));
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    box->addLayout(buttons);
    // Callers read the set's current row after exec returns, so accepting with a closed or empty
    // set would leave them no row to read.
    auto ok = [this] {
        if (m_rows->Active() && !m_rows->IsEmpty())
            accept();
    };
    connect(btnOk1, &QPushButton::clicked, this, ok);
    connect(grdList1, &TqxGridcx::dblClicked, this, ok);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNew1, &QPushButton::clicked, this, [this] {
        if (m_new)
            RunCommand(m_new);
    });
    resize(640, 420);
}

void TRecordPickFrm::SetNew(std::function<void()> create)
{
    m_new = std::move(create);
    // An empty function hides the button again, and clicks on it then do nothing.
    btnNew1->setVisible(bool(m_new));
}
