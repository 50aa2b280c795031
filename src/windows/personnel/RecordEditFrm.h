#pragma once
// The editor of one personnel record (a contract, a reward, a vacation ...):
// a view face with the record read only and a toolbar, and an edit face
// with the kind's controls and "确定"/"取消".  What differs between kinds
// (fields, required fields with their messages, rights, texts, report group)
// is a TRecordEditorDef; the record travels as its field values by name.

#include "windows/personnel/RecordFieldsFra.h"
#include "toolkit/BaseWindows.h"

#include <QHash>
#include <QVariantMap>
#include <functional>

class QAction;
class QPushButton;
class QLabel;
class QStackedWidget;
class QToolBar;

struct TRecordEditorDef {
    QString Caption;
    QList<TEditField> Fields;
    int SaveRight = 0;
    int DeleteRight = 0;
    QString DeleteQuestion;   // asked before the delete ("%1": the employee's name)
    QString SaveFailure = QStringLiteral("保存失败, 记录不存在或被删除");
    QString DeleteFailure = QStringLiteral("没有成功撤消该记录");
    QString CloseQuestion;    // asked on closing while the edit face is shown; empty: none
    // Values of a new record for an employee (dates set to now ...).
    std::function<void(QVariantMap &)> NewDefaults;
    // A check of the built record before saving; shows its own message.
    std::function<bool(const QVariantMap &)> Check;
};

// The operations the editor's opener supplies.
struct TRecordEditorOps {
    std::function<bool(QVariantMap &)> Save;   // the saved values written back
    std::function<bool(const QVariantMap &, QVariantMap &)> Prior;
    std::function<bool(const QVariantMap &, QVariantMap &)> Next;
    std::function<bool(const QVariantMap &)> Delete;
    std::function<bool(QVariantMap &)> Reload;   // by key
    std::function<void(const QVariantMap &)> Print;
    // A new record: picks the employee and fills his key, code and name.
    std::function<bool(QVariantMap &)> PickEmployee;
};

class TRecordEditFrm : public TWinFrm {
    Q_OBJECT
public:
    TRecordEditFrm(const TRecordEditorDef &def, const TRecordEditorOps &ops, const QString &keyField,
                   QWidget *parent = nullptr);

    // The record in the view face.
    void ShowRecord(const QVariantMap &values);
    // A new record in the edit face (with the kind's defaults).
    void NewRecord(const QVariantMap &employee);
    // The edit face on the current record.
    void EditRecord();
    // After a successful save the editor closes instead of showing the record.
    void SetCloseAfterSave(bool on) { m_closeAfterSave = on; }

    bool Confirm();   // "确定"
    void CancelEdit();
    void DeleteClick();
    void NewClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();

    const QVariantMap &Values() const { return m_values; }
    bool Editing() const;
    QWidget *EditControl(const QString &name) const { return m_fields->Control(name); }
    TRecordFields *Fields() const { return m_fields; }
    QLabel *ViewLabel(const QString &name) const { return m_views.value(name); }
    // Sets a control of the edit face as a person would type it.
    void SetEditValue(const QString &name, const QVariant &value);

    QAction *actNew1, *actEdit1, *actDelete1, *actPrior1, *actNext1, *actRefresh1, *actPrint1, *actExit1;
    QPushButton *btnOk1, *btnCancel1;
    QStackedWidget *Faces1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildView();
    QWidget *buildEdit();
    void showFace(bool edit);

    TRecordEditorDef m_def;
    TRecordEditorOps m_ops;
    QString m_keyField;
    QVariantMap m_values;
    TRecordFields *m_fields = nullptr;
    QHash<QString, QLabel *> m_views;
    QToolBar *ToolBar1;
    bool m_closeAfterSave = false;
};
