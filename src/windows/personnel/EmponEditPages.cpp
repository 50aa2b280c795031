/*
 * Builds the page tree's pages and keeps them in step with the employee on screen. buildBasicPage
 * makes the basic page's tabs. The other-items and notes tabs show fields of m_current.Employee
 * and edit them through dialogs that save via m_ops. Three history tabs each own a THistory whose
 * rows load lazily. buildPages adds the salary, interview, joining, probation and leaving info
 * pages into m_pages, and frameFor makes the six record pages on first use. runPage dispatches the
 * reload for a page; LoadEmployee and showPage call it. Edits patch m_current and then call
 * LoadEmployee or runPage, so the screen shows what was saved.
 */
#include "windows/personnel/EmponEditFrm.h"
#include "windows/personnel/EmponEditCommon.h"

#include "admin/Operator.h"
#include "data/Schema.h"
#include "windows/payroll/GzAccountableEmpFrm.h"
#include "personnel/Assessments.h"
#include "personnel/Certificates.h"
#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/EmpEditOtherFrm.h"
#include "windows/personnel/EmpInfoPageFra.h"
#include "windows/personnel/EmpPicturesFra.h"
#include "windows/personnel/EmpRecordFra.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeList.h"
#include "personnel/FamilyHistory.h"
#include "personnel/Hires.h"
#include "personnel/Leavings.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "personnel/Recruitment.h"
#include "personnel/Rewards.h"
#include "personnel/Training.h"
#include "personnel/Trials.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ImageDialog.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/QxEdit.h"
#include "toolkit/QxPhoto.h"
#include "toolkit/Shell.h"
#include "windows/personnel/Broadcast.h"
#include "windows/admin/OptionEditorFrm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace RecordKinds;
using namespace EmponEdit;

// The page tree of the profile window and its pages.

// ============================================================================
// Pages
// ============================================================================

// A family or history tab: its rows, read on first use and again only when
// the employee changed.
struct TEmponEditFrm::THistory {
    // Owns the set whose data set the grid is bound to.
    std::unique_ptr<TEmpHistorySet> Rows;
    TDBGrid *Grid = nullptr;
    QHash<QString, QPushButton *> Buttons;
    // Stays -1 until the first load, then holds the EmpId the rows were opened for. loadHistory
    // skips the query while it equals the employee on screen.
    int LoadedFor = -1;
    // Edit opens the row dialog, for a new row when isNew is set. RemoveCurrent deletes the row
    // the data set is on.
    std::function<void(TEmponEditFrm *, bool isNew)> Edit;
    std::function<bool()> RemoveCurrent;
};

namespace {

// The dialog of a family or history row, saved through the tab's rows.
template <class Set, class Data>
std::function<void(TEmponEditFrm *, bool)> historyEditor(Set *rows,
                                                         bool (*dialog)(QWidget *, Data &, const std::function<bool(Data &)> &))
{
    // A new row gets only the shown employee's EmpId. An existing one is copied from the set's
    // current row; with no active data set or no rows, the edit does nothing. The dialog's save
    // step stores through SaveRow of the same set.
    return [rows, dialog](TEmponEditFrm *frm, bool isNew) {
        Data r;
        if (isNew) {
            r.EmpId = frm->Current().EmpId;
        } else {
            if (!rows->DataSet()->Active() || rows->DataSet()->IsEmpty())
                return;
            r = rows->GetRecord();
        }
        dialog(frm, r, [rows](Data &rec) { return rows->SaveRow(rec); });
    };
}

} // namespace

TEmponEditFrm::~TEmponEditFrm()
{
    // The grids go before the rows they show.
    for (THistory *h : m_histories) {
        // Deleting h frees the rows through its unique_ptr. The grid also has a Qt parent, but
        // deleting it here first removes it from that parent.
        delete h->Grid;
        delete h;
    }
}

QWidget *TEmponEditFrm::buildBasicPage()
{
    Tabs1 = new QTabWidget(Pages1);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));

    // "其他项目"
    auto *other = new QWidget(Tabs1);
    auto *og = new QGridLayout(other);
    og->setVerticalSpacing(3);
    // Fields sit three to a row: field i goes to row i / 3, with its caption in column (i % 3) * 2
    // and its edit one column to the right. For example, i = 7 (Religion) lands in row 2, caption
    // in column 2, edit in column 3. The twelve fields fill rows 0 to 3.
    const char *const otherFields[][2] = {{"Tel", "联系电话"},        {"Degree", "获得学位"},     {"YangBaoId", "养保帐号"},
                                          {"YiBaoId", "医保帐号"},    {"School", "毕业学校"},     {"GraduateDate", "毕业日期"},
                                          {"Specialty", "所学专业"},  {"Religion", "宗教信仰"},   {"IdCode", "身份证号"},
                                          {"Stature", "身高"},        {"Bloodtype", "血型"},      {"Milivice", "兵役状况"}};
    int i = 0;
    for (const auto &f : otherFields) {
        const QString key = QStringLiteral("Other.") + QString::fromLatin1(f[0]);
        QLineEdit *e = TEmpInfoPageFra::ReadOnlyField(other, key);
        m_views.insert(key, e);
        og->addWidget(new QLabel(S(f[1]), other), i / 3, (i % 3) * 2, Qt::AlignRight);
        og->addWidget(e, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    const char *const memos[][2] = {{"Techtitles", "职称评定"}, {"Biography", "简介"}, {"Training", "培训记录"}, {"Rewards", "奖惩"}};
    // The memos start at row 4, just under the field rows, and each spans columns 1 to 5.
    int row = 4;
    for (const auto &m : memos) {
        const QString key = QStringLiteral("Other.") + QString::fromLatin1(m[0]);
        QPlainTextEdit *e = TEmpInfoPageFra::ReadOnlyMemo(other, key);
        e->setMaximumHeight(44);
        m_otherViews.insert(key, e);
        og->addWidget(new QLabel(S(m[1]), other), row, 0, Qt::AlignRight | Qt::AlignTop);
        og->addWidget(e, row, 1, 1, 5);
        ++row;
    }
    // The dialog saves a copy through m_ops.SaveOtherItems. Only after it succeeds are the fields
    // that dialog covers copied back into m_current, and LoadEmployee redraws. An employee with Id
    // <= 0 cannot be edited here.
    btnOtherEdit1 = TEmpInfoPageFra::CommandButton(other, S("修改"), QStringLiteral("btnOtherEdit1"), [this] {
        gOperator.CheckRight(rtEmployee);
        REmployee e = m_current.Employee;
        if (e.Id <= 0)
            return;
        if (!TEmpEditOtherFrm::EditOtherItems(this, e, m_ops.SaveOtherItems))
            return;
        // The parts that dialog saves.
        REmployee &c = m_current.Employee;
        c.GraduateDate = e.GraduateDate;
        c.School = e.School;
        c.Specialty = e.Specialty;
        c.Degree = e.Degree;
        c.Biography = e.Biography;
        c.SocialRelation = e.SocialRelation;
        c.Rewards = e.Rewards;
        c.Techtitles = e.Techtitles;
        c.Training = e.Training;
        c.Milivice = e.Milivice;
        c.Stature = e.Stature;
        c.Bloodtype = e.Bloodtype;
        c.Religion = e.Religion;
        c.YangBaoId = e.YangBaoId;
        c.YiBaoId = e.YiBaoId;
        LoadEmployee(m_current);
    });
    og->addWidget(btnOtherEdit1, row, 5, Qt::AlignRight);
    og->setColumnStretch(1, 1);
    og->setColumnStretch(3, 1);
    og->setColumnStretch(5, 1);
    // The button takes the row after the memos, and the row below it absorbs the spare height.
    og->setRowStretch(row + 1, 1);
    Tabs1->addTab(other, S("其他项目"));

    // "社会关系", "工作经历", "学习经历"
    auto history = [this](const char *caption, int layoutId, auto *rows, auto dialog) {
        auto *h = new THistory;
        h->Rows.reset(rows);
        h->Edit = historyEditor(rows, dialog);
        h->RemoveCurrent = [rows] { return rows->RemoveCurrent(); };
        auto *page = new QWidget(Tabs1);
        auto *hb = new QHBoxLayout(page);
        h->Grid = new TDBGrid(page);
        // Grid names run from grdHistory1 to grdHistory3, taken from m_histories' size before h is
        // appended.
        h->Grid->setObjectName(QStringLiteral("grdHistory%1").arg(m_histories.size() + 1));
        h->Grid->Bind(rows->DataSet(), layoutId);
        hb->addWidget(h->Grid, 1);
        auto *buttons = new QVBoxLayout;
        const Tab tab = Tab(tbRelatives + m_histories.size());
        // Add needs a stored employee so the new row carries a real EmpId. Edit and Delete depend
        // instead on a current row in the set.
        h->Buttons.insert(S("添加"), TEmpInfoPageFra::CommandButton(page, S("添加"), QStringLiteral("btnAdd%1").arg(tab), [this, h] {
            gOperator.CheckRight(rtEmployee);
            if (m_current.EmpId > 0)
                h->Edit(this, true);
        }));
        h->Buttons.insert(S("修改"), TEmpInfoPageFra::CommandButton(page, S("修改"), QStringLiteral("btnEdit%1").arg(tab), [this, h] {
            gOperator.CheckRight(rtEmployee);
            h->Edit(this, false);
        }));
        h->Buttons.insert(S("删除"), TEmpInfoPageFra::CommandButton(page, S("删除"), QStringLiteral("btnDelete%1").arg(tab), [h] {
            gOperator.CheckRight(rtEmployee);
            TDataSet *ds = h->Rows->DataSet();
            if (!ds->Active() || ds->IsEmpty())
                return;
            if (askOk(S("\r\n确定要删除吗?\t")))
                h->RemoveCurrent();
        }));
        // Buttons are kept under their translated captions, which is the key HistoryButton
        // expects.
        for (const char *c : {"添加", "修改", "删除"})
            buttons->addWidget(h->Buttons.value(S(c)));
        buttons->addStretch(1);
        hb->addLayout(buttons);
        // A double-click on a row clicks Edit, so it goes through the same right check.
        connect(h->Grid, &TqxGridcx::dblClicked, h->Buttons.value(S("修改")), &QPushButton::click);
        m_histories << h;
        Tabs1->addTab(page, S(caption));
    };
    history("社会关系", 38, new TRelationshipSet, &TEmpEditOtherFrm::EditRelative);
    history("工作经历", 39, new TWorkstorySet, &TEmpEditOtherFrm::EditWorkHistory);
    history("学习经历", 40, new TEducationSet, &TEmpEditOtherFrm::EditEducation);

    // "证照资料"
    m_certificates = new TEmpRecordFra(TRecordKind::Certificates, Tabs1);
    // RecordFrame returns this frame for pgBasic, and LoadEmployee loads it for every employee.
    m_certificates->setObjectName(QStringLiteral("CertificateFra1"));
    Tabs1->addTab(m_certificates, S("证照资料"));

    // "图片信息"
    Pictures1 = new TEmpPicturesFra(Tabs1);
    Pictures1->setObjectName(QStringLiteral("Pictures1"));
    // Picture changes are copied into m_current.Images, which the next LoadEmployee and EditClick
    // use.
    connect(Pictures1, &TEmpPicturesFra::changed, this, [this] { m_current.Images = Pictures1->Images(); });
    Tabs1->addTab(Pictures1, S("图片信息"));

    // "其他备注"
    auto *notes = new QWidget(Tabs1);
    auto *ng = new QGridLayout(notes);
    ng->setVerticalSpacing(3);
    // Each caption label is registered in m_labels under its bare key, such as "S3", so
    // applyLabels can replace the placeholder text. The eighteen fields fill rows 0 to 5, three
    // per row, leaving row 6 for the note.
    QStringList keys;
    for (int k = 1; k <= 12; ++k)
        keys << QStringLiteral("S%1").arg(k);
    for (int k = 1; k <= 3; ++k)
        keys << QStringLiteral("F%1").arg(k);
    for (int k = 1; k <= 3; ++k)
        keys << QStringLiteral("D%1").arg(k);
    i = 0;
    for (const QString &k : keys) {
        auto *caption = new QLabel(k, notes);
        m_labels.insert(k, caption);
        QLineEdit *e = TEmpInfoPageFra::ReadOnlyField(notes, QStringLiteral("Notes.") + k);
        m_views.insert(QStringLiteral("Notes.") + k, e);
        ng->addWidget(caption, i / 3, (i % 3) * 2, Qt::AlignRight);
        ng->addWidget(e, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    QPlainTextEdit *note = TEmpInfoPageFra::ReadOnlyMemo(notes, QStringLiteral("Notes.OtherNote"));
    m_otherViews.insert(QStringLiteral("Notes.OtherNote"), note);
    ng->addWidget(new QLabel(S("备注"), notes), 6, 0, Qt::AlignRight | Qt::AlignTop);
    ng->addWidget(note, 6, 1, 1, 5);
    // Saves through m_ops.SaveCustomFields. Only after it succeeds are the twelve S values, three
    // F values, three D values and the note copied back and the view redrawn.
    btnNotesEdit1 = TEmpInfoPageFra::CommandButton(notes, S("修改"), QStringLiteral("btnNotesEdit1"), [this] {
        gOperator.CheckRight(rtEmployee);
        REmployee e = m_current.Employee;
        if (e.Id <= 0 || !TEmpEditOtherFrm::EditCustomFields(this, e, m_ops.SaveCustomFields))
            return;
        REmployee &c = m_current.Employee;
        for (int k = 0; k < 12; ++k)
            c.S[k] = e.S[k];
        for (int k = 0; k < 3; ++k) {
            c.F[k] = e.F[k];
            c.D[k] = e.D[k];
        }
        c.OtherNote = e.OtherNote;
        LoadEmployee(m_current);
    });
    ng->addWidget(btnNotesEdit1, 7, 5, Qt::AlignRight);
    ng->setColumnStretch(1, 1);
    ng->setColumnStretch(3, 1);
    ng->setColumnStretch(5, 1);
    ng->setRowStretch(8, 1);
    Tabs1->addTab(notes, S("其他备注"));

    // runPage also loads the current history tab when the basic page is shown. Whichever runs
    // first does the query, and the other finds LoadedFor already current.
    connect(Tabs1, &QTabWidget::currentChanged, this, [this](int tab) {
        RunCommand([this, tab] {
            if (tab >= tbRelatives && tab <= tbEducation)
                loadHistory(Tab(tab));
        });
    });
    return Tabs1;
}

void TEmponEditFrm::buildPages()
{
    // The basic page is index 0 of Pages1, which showPage relies on.
    Pages1->addWidget(buildBasicPage());
    // One null slot per page lets m_pages be indexed by Page; only the five info pages fill
    // theirs.
    for (int i = 0; i < pgCount; ++i)
        m_pages << nullptr;
    auto page = [this](Page id, const char *name, const char *emptyButton, std::function<void()> emptyRun,
                       const QList<TEmpInfoPageFra::TField> &fields,
                       const QList<QPair<const char *, std::function<void()>>> &buttons) {
        // A field with an empty caption is registered under the part of its key after the dot. For
        // example, "Joining.EmployType" is registered under "EmployType", which applyLabels maps
        // to the configured caption.
        auto *p = new TEmpInfoPageFra(QString::fromLatin1(name), emptyButton ? S(emptyButton) : QString(), std::move(emptyRun),
                                      fields, Pages1);
        // Captions left empty follow the label settings.
        for (const TEmpInfoPageFra::TField &f : fields)
            if (!*f.Caption)
                m_labels.insert(QString::fromLatin1(f.Key).section(QLatin1Char('.'), 1), p->Caption(QString::fromLatin1(f.Key)));
        for (const auto &[caption, run] : buttons)
            p->AddButton(S(caption), run);
        Pages1->addWidget(p);
        // Kept at its Page slot, where PageText, PageEmpty and the show functions find it.
        m_pages[id] = p;
        return p;
    };

    // "薪资情况": always the data panel.
    TEmpInfoPageFra *salary = page(pgSalary, "SalaryPage1", nullptr, {},
                         {{"Salary.BankId", "工资帐号", false}, {"Salary.Gangchi", "岗次", false},
                          {"Salary.GangchiBZ", "岗次标准", false}, {"Salary.Jineng", "技能", false},
                          {"Salary.JinengBZ", "技能标准", false}},
                         {{"修改", [this] {
                               // With no stored hire row, a fresh one is keyed by the employee's
                               // id and carries his name and code, and the save's base is then
                               // null. The page reruns only after a successful save, and never for
                               // an unsaved employee.
                               gOperator.CheckRight(rtEmployee);
                               REmpjoin r;
                               const bool stored = TEmpjoinSet::ReadJoining(m_current.EmpId, r);
                               if (!stored) {
                                   r.Id = r.EmpId = m_current.EmpId;
                                   r.EmpName = m_current.Employee.Name;
                                   r.Code = m_current.Employee.Code;
                               }
                               // The pay columns as read here are what the save merges over.
                               const REmpjoin read = r;
                               // read is captured by value, so the merge base stays as read before
                               // the dialog changed r.
                               auto save = [this, read, stored](REmpjoin &rec) {
                                   return m_ops.SaveSalaryData(rec, stored ? &read : nullptr);
                               };
                               if (m_current.EmpId > 0 && RecordWindows::EditSalaryData(this, r, save))
                                   runPage(pgSalary);
                           }}});
    auto *link = new QLabel(S("查看该员工的薪资情况,请点击<a href=\"salary\">这里</a>"), salary);
    link->setObjectName(QStringLiteral("lblSalaryLink1"));
    link->setTextFormat(Qt::RichText);
    connect(link, &QLabel::linkActivated, this, [this] {
        RunCommand([this] {
            gOperator.CheckRight(51);
            // The payroll window opens under this window's parent when there is one and is asked
            // for this employee. The numeric right is checked first.
            QWidget *owner = parentWidget() ? parentWidget() : this;
            if (auto *w = TgzAccountableEmpFrm::Open(owner))
                w->OpenEmployee(m_current.EmpId);
        });
    });
    salary->AddBelow(link);
    // The salary page never shows its empty state: showSalaryPage fills it even when no hire row
    // exists.
    salary->ShowData();

    // "面试信息"
    auto interviewChanged = [this] {
        // Each call returns a fresh callback holding a QPointer, so one that fires after the
        // window is gone does nothing.
        return [frm = QPointer<TEmponEditFrm>(this)] {
            if (frm)
                frm->runPage(pgInterview);
        };
    };
    page(pgInterview, "InterviewPage1", "建立",
         [this, interviewChanged] { RecordWindows::EditInterview(this, m_current.Employee, interviewChanged()); },
         {{"Interview.JobName", "应聘岗位", false}, {"Interview.Faceday", "面试日期", false},
          {"Interview.Faceman", "面试人", false}, {"Interview.Checkman", "审核人", false},
          {"Interview.FaceContent", "面试内容", true}, {"Interview.FaceResult", "面试结果", true},
          {"Interview.Checkday", "审核日期", false}, {"Interview.CheckWords", "审核意见", true}},
         {{"修改", [this, interviewChanged] { RecordWindows::EditInterview(this, m_current.Employee, interviewChanged()); }},
          {"删除", [this] {
               // The application is read again first, so there is nothing to confirm when none is
               // stored.
               gOperator.CheckRight(rtInterviewDelete);
               RZpapply r;
               if (!TZpapplySet::ReadApplication(m_current.Employee, r))
                   return;
               if (!askOk(S("\r\n您确定要删除面试信息吗?\t")))
                   return;
               if (TZpapplySet::RemoveApplication(r))
                   runPage(pgInterview);
           }}});

    // "入职信息"
    auto editJoining = [this] {
        gOperator.CheckRight(rtEmployee);
        if (m_current.EmpId <= 0)
            return;
        REmpjoin r;
        const bool stored = TEmpjoinSet::ReadJoining(m_current.EmpId, r);
        if (!stored) {
            r.Id = r.EmpId = m_current.EmpId;
            r.EmpName = m_current.Employee.Name;
            r.Code = m_current.Employee.Code;
        }
        // The hire row as read here is what the save merges over.
        const REmpjoin read = r;
        if (!RecordWindows::EditJoining(this, r, [this, read, stored](REmpjoin &rec) {
                return m_ops.SaveJoining(rec, stored ? &read : nullptr);
            }))
            return;
        // The employee shows the hire columns that save wrote.
        REmployee &c = m_current.Employee;
        // The saved hire columns are also basic data. Copying them into m_current.Employee lets
        // fillView show them, and showJoiningPage needs Joindate set to show anything.
        c.Code = r.Code;
        c.Joindate = r.Joindate;
        c.EmployType = r.EmployType;
        c.ComeFrom = r.ComeFrom;
        fillView();
        runPage(pgJoining);
    };
    page(pgJoining, "JoiningPage1", "建立", editJoining,
         {{"Joining.Joindate", "入职日期", false}, {"Joining.EmployType", "", false},
          {"Joining.ComeFrom", "聘用来源", false}, {"Joining.JoinDeptName", "入职部门", false},
          {"Joining.JoinDuty", "入职岗位", false}, {"Joining.Joinmarks", "入职备注", true}},
         {{"修改", editJoining}});

    // "试用记录"
    auto editTrial = [this](bool isNew) {
        // For an edit, r starts as the loaded trial with the employee's identifiers and TryId set
        // to EmpId. A new one starts empty and takes only the identifiers and the regular-employee
        // date from the basic data.
        REmpTrial r = m_current.Trial;
        r.EmpId = m_current.EmpId;
        r.EmpCode = m_current.Employee.Code;
        r.EmpName = m_current.Employee.Name;
        if (isNew) {
            r = REmpTrial{};
            r.EmpId = m_current.EmpId;
            r.EmpCode = m_current.Employee.Code;
            r.EmpName = m_current.Employee.Name;
            r.TestDate = m_current.Employee.TestDate;
        } else {
            r.TryId = r.EmpId;
        }
        // The probation as this profile read it is what the save merges over.
        const REmpTrial read = m_current.Trial;
        // A TryId of 0 means nothing was stored, so the save gets null as its base; an edit of a
        // stored trial gets the trial as loaded.
        const bool stored = !isNew && read.TryId > 0;
        // If the save succeeds, the trial and its test date go into m_current and LoadEmployee
        // redraws. The probation page and the basic data then agree.
        RecordWindows::EditTrial(this, r, [frm = QPointer<TEmponEditFrm>(this), read, stored](REmpTrial &rec) {
            if (!frm || !frm->m_ops.SaveTrial(rec, stored ? &read : nullptr))
                return false;
            frm->m_current.Trial = rec;
            frm->m_current.Employee.TestDate = rec.TestDate;
            frm->LoadEmployee(frm->m_current);
            return true;
        });
    };
    page(pgProbation, "ProbationPage1", "建立", [editTrial] { editTrial(true); },
         {{"Probation.TryJob", "试用职位", false}, {"Probation.TryWage", "试用工资", false},
          {"Probation.TryDate1", "试用日期", false}, {"Probation.TryDate2", "至", false},
          {"Probation.TestDate", "转正日期", false}, {"Probation.Testman", "考核人", false},
          {"Probation.TryPlan", "试用计划", true}, {"Probation.TryResult", "试用结果", true}},
         {{"修改", [editTrial] { editTrial(false); }},
          {"删除", [this] {
               gOperator.CheckRight(rtTrialDelete);
               if (!askOk(S("\r\n确定要删除试用信息吗?\t")))
                   return;
               REmpTrial r = m_current.Trial;
               r.EmpId = m_current.EmpId;
               if (!m_ops.DeleteTrial(r))
                   return;
               // A TryId of 0 is what makes showProbationPage show the empty state.
               m_current.Trial.TryId = 0;
               LoadEmployee(m_current);
           }}});

    // "离职记录"
    auto leaving = [this](bool isNew) {
        // The leaving editor stays open on its own, so every operation captures a QPointer to this
        // window. Save and cancel go through m_ops, while a return and its deletion go straight to
        // the data classes and are followed by a full refresh.
        TDisbackOps ops;
        // A stored leaving merges over the leaving as this profile read it.
        ops.SaveLeaving = [frm = QPointer<TEmponEditFrm>(this)](REmpback &r) {
            if (!frm)
                return false;
            const REmpback read = frm->m_current.Empback;
            // The stored base is used only when saving the leaving this profile holds. For
            // example, r.JoutId 9 with m_current.Empback.JoutId 9 uses it. A new leaving (JoutId
            // 0) or a different one gets null.
            const bool stored = r.JoutId > 0 && read.JoutId == r.JoutId;
            if (!frm->m_ops.SaveLeaving(r, stored ? &read : nullptr))
                return false;
            frm->m_current.Empback = r;
            frm->m_current.Employee.JoutId = r.JoutId;
            frm->LoadEmployee(frm->m_current);
            return true;
        };
        // After a return he is in service again: shown as stored.
        ops.SaveReturn = [frm = QPointer<TEmponEditFrm>(this)](REmpback &r) {
            // The return is stored even if the window is gone; only the refresh depends on frm.
            if (!TEmployeeSet::SaveReturn(r))
                return false;
            if (frm)
                frm->RefreshClick();
            return true;
        };
        ops.DeleteReturn = [frm = QPointer<TEmponEditFrm>(this)](const REmpback &r) {
            if (!TEmpbackSet::CancelReturn(r))
                return false;
            if (frm)
                frm->RefreshClick();
            return true;
        };
        ops.CancelLeaving = [frm = QPointer<TEmponEditFrm>(this)](const REmpback &r) {
            if (!frm || !frm->m_ops.CancelLeaving(r))
                return false;
            frm->m_current.Empback.JoutId = 0;
            frm->m_current.Employee.JoutId = 0;
            frm->LoadEmployee(frm->m_current);
            return true;
        };
        auto *editor = new TDisbackEditFrm(ops, this);
        // A new leaving's editor closes after saving. If NewLeaving refuses, the editor is closed
        // before it is ever shown.
        editor->SetCloseAfterSave(isNew);
        if (isNew) {
            if (!editor->NewLeaving(m_current.Employee)) {
                editor->close();
                return;
            }
        } else {
            editor->EditLeaving(m_current.Empback);
        }
        editor->show();
    };
    page(pgLeaving, "LeavingPage1", "离职", [leaving] { leaving(true); },
         {{"Leaving.Disdate", "离职日期", false}, {"Leaving.Distype", "离职原因", false},
          {"Leaving.Disman", "批准人", false}, {"Leaving.Dismarks", "离职描述", true}},
         {{"修改", [leaving] { leaving(false); }},
          {"撤消", [this] {
               if (!askOk(S("\r\n您确定要撤消离职记录吗?\t")))
                   return;
               if (!m_ops.CancelLeaving(m_current.Empback))
                   return;
               // Zeroing both JoutIds makes showLeavingPage show the empty state.
               m_current.Empback.JoutId = 0;
               m_current.Employee.JoutId = 0;
               LoadEmployee(m_current);
           }}});
}

TEmponEditFrm::Page TEmponEditFrm::CurrentPage() const
{
    // The tree lists pages in enum order, so a top-level index is a Page. With no current item the
    // result is pgBasic.
    const int i = PageTree1->indexOfTopLevelItem(PageTree1->currentItem());
    return i < 0 ? pgBasic : Page(i);
}

void TEmponEditFrm::SelectPage(Page page) { PageTree1->setCurrentItem(PageTree1->topLevelItem(page)); }

void TEmponEditFrm::showPage(Page page)
{
    // Record pages come from frameFor and info pages from m_pages; every switch reloads the page
    // through runPage.
    if (page == pgBasic)
        Pages1->setCurrentIndex(0);
    else if (TEmpRecordFra *frame = frameFor(page))
        Pages1->setCurrentWidget(frame);
    else
        Pages1->setCurrentWidget(m_pages.at(page));
    runPage(page);
}

TEmpRecordFra *TEmponEditFrm::frameFor(Page page)
{
    static const QHash<int, TRecordKind> kinds = {
        {pgContracts, TRecordKind::Contracts}, {pgTransfers, TRecordKind::Transfers},
        {pgTrainings, TRecordKind::Trainings}, {pgAssessments, TRecordKind::Assessments},
        {pgVacations, TRecordKind::Vacations}, {pgRewards, TRecordKind::Rewards}};
    // Only the six record kinds have frames. Other pages get nullptr, which showPage treats as an
    // info page.
    if (!kinds.contains(page))
        return nullptr;
    // Made on first use and kept: an editor opened from a frame belongs to
    // it and must outlive a visit to another page.
    if (TEmpRecordFra *frame = m_frames.value(page))
        return frame;
    auto *frame = new TEmpRecordFra(kinds.value(page), Pages1);
    frame->setObjectName(QStringLiteral("RecordPage%1").arg(int(page)));
    Pages1->addWidget(frame);
    m_frames.insert(page, frame);
    if (page == pgTransfers) {
        // A transfer stored or deleted here moves him: the basic data shows
        // where he is now.
        TDataSet *rows = frame->Rows();
        // Inserted, removed and changed rows all redraw the placement in the basic data.
        for (auto signal : {&TDataSet::rowsInserted, &TDataSet::rowsRemoved})
            connect(rows, signal, this, [this] { RunCommand([this] { showPlacement(); }); });
        connect(rows, &TDataSet::rowChanged, this, [this] { RunCommand([this] { showPlacement(); }); });
    }
    return frame;
}

TEmpRecordFra *TEmponEditFrm::RecordFrame(Page page) const
{
    return page == pgBasic ? m_certificates : m_frames.value(page);
}

void TEmponEditFrm::runPage(Page page)
{
    // For an employee not yet stored, the pages are left untouched.
    if (m_current.EmpId <= 0)
        return;
    switch (page) {
    case pgBasic:
        if (Tabs1->currentIndex() >= tbRelatives && Tabs1->currentIndex() <= tbEducation)
            loadHistory(Tab(Tabs1->currentIndex()));
        break;
    case pgContracts:
    case pgTransfers:
    case pgTrainings:
    case pgAssessments:
    case pgVacations:
    // frameFor returns a frame for each of these six cases.
    case pgRewards: frameFor(page)->LoadFor(m_current.Employee); break;
    case pgSalary: showSalaryPage(); break;
    case pgInterview: showInterviewPage(); break;
    case pgJoining: showJoiningPage(); break;
    case pgProbation: showProbationPage(); break;
    case pgLeaving: showLeavingPage(); break;
    case pgCount: break;
    }
}

void TEmponEditFrm::loadHistory(Tab tab)
{
    // Tabs map to m_histories by their offset from tbRelatives; for example, tbWork gives index 1.
    // value() gives null for a tab outside the three.
    THistory *h = m_histories.value(tab - tbRelatives);
    if (!h || m_current.EmpId <= 0 || h->LoadedFor == m_current.EmpId)
        return;
    h->Rows->OpenFor(m_current.EmpId);
    // Recording the employee lets later visits to the tab skip the query until the employee
    // changes.
    h->LoadedFor = m_current.EmpId;
}

void TEmponEditFrm::showSalaryPage()
{
    TEmpInfoPageFra *p = m_pages.at(pgSalary);
    REmpjoin r;
    // The result of the read is not checked, so with no hire row the page shows the values of a
    // default REmpjoin.
    TEmpjoinSet::ReadJoining(m_current.EmpId, r);
    p->Set(QStringLiteral("Salary.BankId"), r.BankId);
    p->Set(QStringLiteral("Salary.Gangchi"), r.Gangchi);
    p->Set(QStringLiteral("Salary.GangchiBZ"), numberText(r.GangchiBZ));
    p->Set(QStringLiteral("Salary.Jineng"), r.Jineng);
    p->Set(QStringLiteral("Salary.JinengBZ"), numberText(r.JinengBZ));
    p->ShowData();
}

void TEmponEditFrm::showInterviewPage()
{
    TEmpInfoPageFra *p = m_pages.at(pgInterview);
    RZpapply r;
    // Without an application, the page shows the empty state with the employee's name.
    if (!TZpapplySet::ReadApplication(m_current.Employee, r)) {
        p->ShowEmpty(S("没有 %1 的相关面试信息.\t\t").arg(m_current.Employee.Name));
        return;
    }
    p->Set(QStringLiteral("Interview.JobName"), r.JobName);
    p->Set(QStringLiteral("Interview.Faceday"), dateText(r.Faceday));
    p->Set(QStringLiteral("Interview.Faceman"), r.Faceman);
    p->Set(QStringLiteral("Interview.FaceContent"), r.FaceContent);
    p->Set(QStringLiteral("Interview.FaceResult"), r.FaceResult);
    p->Set(QStringLiteral("Interview.Checkman"), r.Checkman);
    p->Set(QStringLiteral("Interview.Checkday"), dateText(r.Checkday));
    p->Set(QStringLiteral("Interview.CheckWords"), r.CheckWords);
    p->ShowData();
}

void TEmponEditFrm::showJoiningPage()
{
    TEmpInfoPageFra *p = m_pages.at(pgJoining);
    REmpjoin r;
    // The page needs both a join date on the employee and a stored hire row; if either is missing,
    // it shows the empty state.
    if (isEmpty(m_current.Employee.Joindate) || !TEmpjoinSet::ReadJoining(m_current.EmpId, r)) {
        p->ShowEmpty(S("没有 %1 的相关入职信息.").arg(m_current.Employee.Name));
        return;
    }
    p->Set(QStringLiteral("Joining.Joindate"), dateText(r.Joindate));
    p->Set(QStringLiteral("Joining.EmployType"), r.EmployType);
    p->Set(QStringLiteral("Joining.ComeFrom"), r.ComeFrom);
    p->Set(QStringLiteral("Joining.Joinmarks"), r.Joinmarks);
    p->Set(QStringLiteral("Joining.JoinDeptName"), r.JoinDeptName);
    p->Set(QStringLiteral("Joining.JoinDuty"), r.JoinDuty);
    p->ShowData();
}

void TEmponEditFrm::showProbationPage()
{
    TEmpInfoPageFra *p = m_pages.at(pgProbation);
    // The trial comes from m_current, not from a fresh read, so the page shows what the last load
    // or save put there.
    const REmpTrial &t = m_current.Trial;
    // The basic data's regular-employee date alone is no probation.
    if (t.TryId <= 0 || (t.TryJob.isEmpty() && isEmpty(t.TryDate1))) {
        p->ShowEmpty(S("没有 %1 的相关试用信息.").arg(m_current.Employee.Name));
        return;
    }
    p->Set(QStringLiteral("Probation.TryJob"), t.TryJob);
    p->Set(QStringLiteral("Probation.TryDate1"), dateText(t.TryDate1));
    p->Set(QStringLiteral("Probation.TryDate2"), dateText(t.TryDate2));
    p->Set(QStringLiteral("Probation.TryWage"), TqxEdit::FloatText(t.TryWage));
    p->Set(QStringLiteral("Probation.TryPlan"), t.TryPlan);
    p->Set(QStringLiteral("Probation.TestDate"), dateText(t.TestDate));
    p->Set(QStringLiteral("Probation.Testman"), t.Testman);
    p->Set(QStringLiteral("Probation.TryResult"), t.TryResult);
    p->ShowData();
}

void TEmponEditFrm::showLeavingPage()
{
    TEmpInfoPageFra *p = m_pages.at(pgLeaving);
    const REmpback &b = m_current.Empback;
    // A JoutId of 0 or less means there is no leaving; the cancel paths set it to 0 for that
    // reason.
    if (b.JoutId <= 0) {
        p->ShowEmpty(S("没有 %1 的相关离职信息.").arg(m_current.Employee.Name));
        return;
    }
    p->Set(QStringLiteral("Leaving.Disdate"), dateText(b.Disdate));
    p->Set(QStringLiteral("Leaving.Distype"), b.Distype);
    p->Set(QStringLiteral("Leaving.Dismarks"), b.Dismarks);
    p->Set(QStringLiteral("Leaving.Disman"), b.Disman);
    p->ShowData();
}

TDBGrid *TEmponEditFrm::HistoryGrid(Tab tab) const
{
    // Uses the same offset as loadHistory. Tabs outside the three give null here and -1 from
    // HistoryLoadedFor.
    const THistory *h = m_histories.value(tab - tbRelatives);
    return h ? h->Grid : nullptr;
}

QPushButton *TEmponEditFrm::HistoryButton(Tab tab, const QString &caption) const
{
    const THistory *h = m_histories.value(tab - tbRelatives);
    return h ? h->Buttons.value(caption) : nullptr;
}

int TEmponEditFrm::HistoryLoadedFor(Tab tab) const
{
    const THistory *h = m_histories.value(tab - tbRelatives);
    return h ? h->LoadedFor : -1;
}
