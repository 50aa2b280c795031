#pragma once
// A record page of an employee's profile: the employee's records of one
// kind (contracts, transfers, rewards, vacations, trainings, assessments,
// certificates) in a grid, with "添加", "修改", "删除" and "查询" (the kind's
// list window).  Adding, changing and deleting go through the kind's list
// operations, as in its list window.

#include "windows/personnel/RecordKindOpsFrm.h"

#include <QWidget>
#include <memory>

class QPushButton;
class TDBGrid;

class TEmpRecordFra : public QWidget {
    Q_OBJECT
public:
    TEmpRecordFra(RecordKinds::TRecordKind kind, QWidget *parent = nullptr);
    ~TEmpRecordFra() override;

    // Reads the employee's records again only when the employee changed.
    void LoadFor(const REmployee &employee);
    void AddRecord();
    void EditRecord();
    void DeleteRecord();
    void OpenList();

    int LayoutId() const;
    TDBGrid *Grid() const { return grdList1; }
    TDataSet *Rows() const { return m_ops->Rows(); }

    QPushButton *btnAdd1, *btnEdit1, *btnDelete1, *btnList1;

private:
    RecordKinds::TRecordKind m_kind;
    std::unique_ptr<IRecordListOps> m_ops;
    TDBGrid *grdList1;
    int m_empId = -1;
    QVariantMap m_employee;
};
