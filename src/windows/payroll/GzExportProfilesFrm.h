#pragma once
// "导出方案": the export profiles of the salary sheets (bank file, tax
// declaration).  The profiles on the left with "新建", "复制" and "删除";
// on the right the chosen profile's name, file format, encoding, separator,
// header and total line, and its columns: caption, source (an item, an
// employee field or a fixed text), the item's labels or the field, the fixed
// text and the width in bytes.  Opening and every change need the account
// set right.

#include "payroll/GzExportProfiles.h"
#include "toolkit/BaseWindows.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TgzExportProfilesFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzExportProfilesFrm(QWidget *parent = nullptr);
    // The right of the account sets, then the window (with the shipped
    // profiles in a database that has none).
    static TgzExportProfilesFrm *Open(QWidget *owner);

    // The grid's columns.
    enum { colCaption = 0, colKind, colSource, colFixed, colWidth };

    // The profile as the fields show it.
    RGzExportProfile Shown() const;
    bool Changed() const { return m_changed; }
    void ShowProfile(const QString &name);

    void NewClick();
    void CopyClick();
    void DeleteClick();
    void SaveClick();
    void AddColumnClick();
    void RemoveColumnClick();
    void MoveColumn(int step);

    QListWidget *lstProfiles1;
    QPushButton *btnNew1, *btnCopy1, *btnDelete1;
    QLineEdit *edtName1;
    QComboBox *cmbFormat1;
    QComboBox *cmbEncoding1;
    QComboBox *cmbSeparator1;
    QCheckBox *chkHeader1;
    QCheckBox *chkTotal1;
    QLineEdit *edtNote1;
    QTableWidget *grdColumns1;
    QPushButton *btnAddColumn1, *btnRemoveColumn1, *btnUp1, *btnDown1;
    QPushButton *btnSave1;

protected:
    bool confirm() override;
    // Closing with a changed profile asks first, as "关闭" does.
    void closeEvent(QCloseEvent *event) override;

private:
    void reload(int selectId);
    void profileChosen(int row);
    void showProfile(const RGzExportProfile &p);
    void addColumnRow(int row, const RGzExportColumn &c);
    void kindChanged(int row);
    RGzExportColumn columnAt(int row) const;
    void formatChanged();
    void markChanged();
    // Asks whether to save a changed profile: false when the clerk
    // cancelled or the save failed.
    bool askSave();
    void updateButtons();

    QList<RGzExportProfile> m_profiles;
    int m_current = -1;
    bool m_changed = false;
    bool m_showing = false;
    int m_reloads = 0;
    QStringList m_itemLabels;
};
