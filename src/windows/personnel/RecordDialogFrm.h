#pragma once
// A modal dialog over one record (a training organisation, a course, a
// recruitment post, an item ...): the record's controls, "确定" and "取消".
// "确定" checks the right and the required fields, then saves through the
// opener's operation and closes; a failed save keeps the dialog open.

#include "windows/personnel/RecordFieldsFra.h"

#include <QDialog>
#include <functional>

class QPushButton;

// A further button of a dialog ("领用", "查看"), enabled only for a saved
// record; it receives the record's values.
struct TDialogButton {
    QString Caption;
    QString Name;
    std::function<void(QWidget *owner, const QVariantMap &values)> Run;
};

struct TRecordDialogDef {
    QString Caption;
    // The caption of a new record (its key field 0), when it differs.
    QString NewCaption;
    QString KeyField;
    QList<TEditField> Fields;
    int SaveRight = 0;
    QString OkText = QStringLiteral("确定");
    // Shown ("\r" text "\t") when the save fails: the record was deleted
    // meanwhile, or the data class refused it with its own message.
    QString SaveFailure = QStringLiteral("保存失败, 记录不存在或被删除");
    // A check of the built record before saving; shows its own message.
    std::function<bool(const QVariantMap &)> Check;
    // Values of a new record (its key field 0).
    std::function<void(QVariantMap &)> NewDefaults;
    QList<TDialogButton> Buttons;
    // Long texts below the fields, one tab each (caption: the tab's title).
    QList<TEditField> Tabs;
};

class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    TRecordDialog(const TRecordDialogDef &def, std::function<bool(QVariantMap &)> save, QWidget *parent = nullptr);

    void Fill(const QVariantMap &values);
    TRecordFields *Fields() const { return m_fields; }
    // The tab's controls, by field name.
    TRecordFields *TabFields(const QString &name) const;
    // The values saved (keys written back by the save).
    const QVariantMap &Saved() const { return m_saved; }
    bool Confirm();

    // The dialog on the values; true when saved, the saved values back in
    // values.
    static bool Edit(const TRecordDialogDef &def, QVariantMap &values, std::function<bool(QVariantMap &)> save,
                     QWidget *owner);

    QPushButton *btnOk1, *btnCancel1;

private:
    TRecordDialogDef m_def;
    std::function<bool(QVariantMap &)> m_save;
    TRecordFields *m_fields;
    QList<TRecordFields *> m_tabs;
    QList<QPushButton *> m_extra;
    QVariantMap m_saved;
};
