#pragma once
// "档案": one employee's whole file on one window with two faces.  The view
// face shows the basic data, the photo and, chosen in a page tree, the
// pages of his other data (other items, family, history, certificates,
// pictures, notes, the record pages of his contracts, transfers, trainings,
// assessments, vacations and rewards, salary data, interview, joining,
// probation and leaving).  The edit face edits the basic data.  Saves go
// through operations of the opener (the employee list keeps its row up to
// date); the data classes stand in for those not supplied.

#include "personnel/EmployeeRecords.h"
#include "windows/personnel/RecordKindOpsFrm.h"
#include "toolkit/BaseWindows.h"

#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TDBGrid;
class TEmpInfoPageFra;
class TEmpPicturesFra;
class TEmpRecordFra;
class TEmployeeList;
class TqxComboBox;
class TqxDateTimePicker;
class TqxImage;
class TRelationshipSet;
class TWorkstorySet;
class TEducationSet;
struct REmpjoin;

// The operations the opener hands the editor, each returning success.
struct TEmponEditOps {
    std::function<bool(REmployee &)> SaveEmployee;             // the new key written back
    std::function<bool(int empId, REmployees &)> Prior;
    std::function<bool(int empId, REmployees &)> Next;
    std::function<bool(int empId)> DeleteEmployee;            // asked already
    std::function<bool(const REmployee &)> SaveOtherItems;
    std::function<bool(const REmployee &)> SaveCustomFields;
    // The saves of records stored before take them as the editor read them
    // (read; null for a new one), so that only what was changed since is
    // written; values other workstations stored meanwhile reach the record.
    std::function<bool(REmpjoin &, const REmpjoin *read)> SaveSalaryData;
    std::function<bool(REmpjoin &, const REmpjoin *read)> SaveJoining;
    std::function<bool(REmpback &, const REmpback *read)> SaveLeaving;
    std::function<bool(const REmpback &)> CancelLeaving;
    std::function<bool(REmpTrial &, const REmpTrial *read)> SaveTrial;
    std::function<bool(const REmpTrial &)> DeleteTrial;

    // Every operation through the data classes (saves in id order for the
    // neighbours, inside the view rights).
    static TEmponEditOps FromDataClasses();
    // Every operation through the employee list, which updates its rows.
    static TEmponEditOps FromList(TEmployeeList *list);
};

class TEmponEditFrm : public TWinFrm {
    Q_OBJECT
public:
    // The pages of the page tree, in its order.
    enum Page : int { pgBasic, pgContracts, pgTransfers, pgTrainings, pgAssessments, pgVacations, pgRewards,
                      pgSalary, pgInterview, pgJoining, pgProbation, pgLeaving, pgCount };
    // The tabs of "基本信息", in their order.
    enum Tab : int { tbOther, tbRelatives, tbWork, tbEducation, tbCertificates, tbPictures, tbNotes };

    // Operations left empty fall back to the data classes.
    explicit TEmponEditFrm(const TEmponEditOps &ops, QWidget *parent = nullptr);
    ~TEmponEditFrm() override;

    // The editor of the list's current employee (read again by key) or of a
    // new one, shown.
    static TEmponEditFrm *OpenFromList(TEmployeeList *list, bool isNew, QWidget *owner);

    void LoadEmployee(const REmployees &employee);
    void BeginEdit(const REmployee &employee, const REmpimgs &pictures);
    const REmployees &Current() const { return m_current; }
    bool Editing() const;

    void SelectPage(Page page);
    Page CurrentPage() const;

    // The actions.
    bool SaveClick();
    void CancelClick();
    void NewClick();
    void EditClick();
    void DeleteClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();
    void PrintClick();
    void PhotoClick();

    // The text shown in the view face for a field ("Name", "Code", ...).
    QString ViewText(const QString &key) const;
    // The text shown on a page ("Salary.BankId", "Leaving.Disdate", ...).
    QString PageText(const QString &key) const;
    // True while the page shows its empty state.
    bool PageEmpty(Page page) const;
    QLabel *EmptyLabel(Page page) const;
    QPushButton *PageButton(Page page, const QString &caption) const;
    // The record page of a page once shown (pgBasic: the certificates).
    TEmpRecordFra *RecordFrame(Page page) const;
    TDBGrid *HistoryGrid(Tab tab) const;
    QPushButton *HistoryButton(Tab tab, const QString &caption) const;
    // The grid's employee key of its last load (re-queried on change only).
    int HistoryLoadedFor(Tab tab) const;

    QAction *NewAction1, *EditAction1, *DeleteAction1, *PrevAction1, *NextAction1, *RefreshAction1, *PrintAction1,
        *VacationAction1, *OptionAction1, *ExitAction1, *SaveAction1, *CancelAction1, *FindAction1, *JoutAction1,
        *MoveAction1, *HistoryAction1;
    QToolBar *ToolBar1, *ToolBar2;
    QStackedWidget *Faces1;
    QWidget *PanelView1, *PanelEdit1;
    QLabel *lblTitle1;
    QLineEdit *edtName1, *edtCode1, *edtNative1, *edtHukou1, *edtAddress1, *edtBirthPlace1, *edtNickName1, *edtIdCode1,
        *edtTel1, *edtDeptName1;
    QToolButton *btnDept1;
    TqxComboBox *edtSex1, *edtFolk1, *edtDiploma1, *edtJobTitle1, *edtIsMry1, *edtParty1, *edtDuty1;
    TqxDateTimePicker *edtBirthday1, *edtJoindate1, *edtTestDate1;
    TqxImage *Photo1;
    QTreeWidget *PageTree1;
    QStackedWidget *Pages1;
    QTabWidget *Tabs1;
    QPushButton *btnOtherEdit1, *btnNotesEdit1;
    TEmpPicturesFra *Pictures1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct THistory;
    QWidget *buildView();
    QWidget *buildEdit();
    QWidget *buildBasicPage();
    void buildActions();
    void buildPages();
    void applyLabels();
    void applyPickLists();
    void showFace(bool edit);
    void fillView();
    void showPlacement();
    void showPhoto();
    void fillOtherTabs();
    void showPage(Page page);
    void runPage(Page page);
    void showSalaryPage();
    void showInterviewPage();
    void showJoiningPage();
    void showProbationPage();
    void showLeavingPage();
    void loadHistory(Tab tab);
    void pickDepartment();
    REmployee editedRecord() const;
    bool checkRecord(const REmployee &r);
    void afterDetailSave();
    TEmpRecordFra *frameFor(Page page);
    bool mayChangePhoto() const;

    TEmponEditOps m_ops;
    REmployees m_current;
    REmployee m_editStart;          // the record the edit face was filled with
    REmpimgs m_editPictures;
    QVariant m_deptId;
    QString m_deptCode;
    QHash<QString, QLineEdit *> m_views;
    QMultiHash<QString, QLabel *> m_labels;   // captions that follow the label settings
    QList<TEmpInfoPageFra *> m_pages;   // the record pages by page, null for the others
    QList<THistory *> m_histories;
    TEmpRecordFra *m_certificates = nullptr;
    QHash<int, TEmpRecordFra *> m_frames;   // the record pages, by page
    QHash<QString, QPlainTextEdit *> m_otherViews;
};
