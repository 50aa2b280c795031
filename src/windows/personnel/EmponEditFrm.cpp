#include "windows/personnel/EmponEditFrm.h"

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

namespace {

enum : int { rtEmployee = 9, rtPrint = 10002, rtInterviewDelete = 38, rtTrialDelete = 49 };
constexpr int kProfileReportGroup = 14;

const char *const kPageCaptions[] = {"基本信息", "合同管理", "调职记录", "培训记录", "考核情况", "休假记录",
                                     "奖惩记录", "薪资情况", "面试信息", "入职信息", "试用记录", "离职记录"};

void message(MsgKind kind, const QString &text)
{
    const QString caption = kind == MsgKind::Error ? S("错误") : kind == MsgKind::Warning ? kWarningCaption : kInfoCaption;
    MessageSink().show(kind, caption, text, MsgButtons::Ok);
}
bool askOk(const QString &text)
{
    return MessageSink().show(MsgKind::Warning, kWarningCaption, text, MsgButtons::OkCancel) == MsgResult::Ok;
}

bool isEmpty(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString dateText(const QVariant &v) { return isEmpty(v) ? QString() : TqxEdit::DateText(v.toDate()); }
QString numberText(const QVariant &v) { return isEmpty(v) ? QString() : TqxEdit::FloatText(v.toDouble()); }

// A value as the edit face compares it: dates by day, the rest as text.
QString comparable(const QVariant &v)
{
    if (isEmpty(v))
        return QString();
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// One field of the edit face: how it reads the record and writes it.
struct TBinding {
    const char *Key;
    std::function<QVariant(const REmployee &)> Get;
    std::function<void(REmployee &, const QVariant &)> Set;
};
template <class T>
TBinding bind(const char *key, T REmployee::*m)
{
    return {key, [m](const REmployee &r) { return QVariant::fromValue(r.*m); },
            [m](REmployee &r, const QVariant &v) { r.*m = v.value<T>(); }};
}
const QList<TBinding> &bindings()
{
    static const QList<TBinding> list = {
        bind("Name", &REmployee::Name),         bind("Code", &REmployee::Code),
        bind("Sex", &REmployee::Sex),           bind("Folk", &REmployee::Folk),
        bind("Diploma", &REmployee::Diploma),   bind("Native", &REmployee::Native),
        bind("Birthday", &REmployee::Birthday), bind("JobTitle", &REmployee::JobTitle),
        bind("IsMry", &REmployee::IsMry),       bind("Party", &REmployee::Party),
        bind("Hukou", &REmployee::Hukou),       bind("Address", &REmployee::Address),
        bind("BirthPlace", &REmployee::BirthPlace), bind("NickName", &REmployee::NickName),
        bind("IdCode", &REmployee::IdCode),     bind("Tel", &REmployee::Tel),
        // The department travels as its key, code and name together.
        {"Dept", [](const REmployee &r) { return r.DutyDeptId; },
         [](REmployee &r, const QVariant &) {}},
        bind("DutyName", &REmployee::DutyName), bind("Joindate", &REmployee::Joindate),
        bind("TestDate", &REmployee::TestDate)};
    return list;
}

TqxComboBox *combo(QWidget *parent, const char *name, bool typed)
{
    auto *box = new TqxComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetDropDownList(!typed);
    return box;
}

// Refills a pick list's drop-down, keeping what it shows.
void fillCombo(TqxComboBox *box, const QStringList &items)
{
    const QString shown = box->Text();
    box->clear();
    box->addItem(QString());
    box->addItems(items);
    box->ShowText(shown);
}

} // namespace

// ============================================================================
// The opener's operations
// ============================================================================

TEmponEditOps TEmponEditOps::FromDataClasses()
{
    TEmponEditOps o;
    o.SaveEmployee = [](REmployee &r) { return TEmployeeSet::SaveEmployee(r); };
    o.Prior = [](int id, REmployees &out) { return TEmployeeSet::FetchEmployee(id, 2, out); };
    o.Next = [](int id, REmployees &out) { return TEmployeeSet::FetchEmployee(id, 1, out); };
    o.DeleteEmployee = [](int id) { return TEmployeeSet::DeleteEmployee(id); };
    o.SaveOtherItems = [](const REmployee &r) { return TEmployeeSet::SaveOtherInfo(r); };
    o.SaveCustomFields = [](const REmployee &r) { return TEmployeeSet::SaveExtraFields(r); };
    o.SaveSalaryData = [](const REmpjoin &r) { return TEmployeeSet::SaveSalaryInfo(r); };
    o.SaveJoining = [](const REmpjoin &r) { return TEmployeeSet::SaveHireInfo(r); };
    o.SaveLeaving = [](REmpback &r) { return TEmployeeSet::SaveLeaving(r); };
    o.CancelLeaving = [](const REmpback &r) { return TEmployeeSet::CancelLeaving(r); };
    o.SaveTrial = [](REmpTrial &r) { return TTrialSet::SaveTrial(r); };
    o.DeleteTrial = [](const REmpTrial &r) { return TTrialSet::RemoveTrial(r.EmpId); };
    return o;
}

TEmponEditOps TEmponEditOps::FromList(TEmployeeList *list)
{
    TEmponEditOps o;
    o.SaveEmployee = [list](REmployee &r) { return list->SaveEmployeeCallback(r); };
    o.Prior = [list](int id, REmployees &out) { return list->PriorCallback(id, out); };
    o.Next = [list](int id, REmployees &out) { return list->NextCallback(id, out); };
    o.DeleteEmployee = [list](int id) { return list->RemoveEmployeeCallback(id); };
    o.SaveOtherItems = [list](const REmployee &r) { return list->SaveOtherInfoCallback(r); };
    o.SaveCustomFields = [list](const REmployee &r) { return list->SaveExtraFieldsCallback(r); };
    o.SaveSalaryData = [list](const REmpjoin &r) { return list->SaveSalaryInfoCallback(r); };
    o.SaveJoining = [list](const REmpjoin &r) { return list->SaveHireInfoCallback(r); };
    o.SaveLeaving = [list](REmpback &r) { return list->SaveLeavingCallback(r); };
    o.CancelLeaving = [list](const REmpback &r) { return list->CancelLeavingCallback(r); };
    o.SaveTrial = [list](REmpTrial &r) { return list->SaveTrialCallback(r); };
    o.DeleteTrial = [list](const REmpTrial &r) { return list->RemoveTrialCallback(r); };
    return o;
}

// ============================================================================
// Pages
// ============================================================================

// A family or history tab: its rows, read on first use and again only when
// the employee changed.
struct TEmponEditFrm::THistory {
    std::unique_ptr<TEmpHistorySet> Rows;
    TDBGrid *Grid = nullptr;
    QHash<QString, QPushButton *> Buttons;
    int LoadedFor = -1;
    std::function<void(TEmponEditFrm *, bool isNew)> Edit;
    std::function<bool()> RemoveCurrent;
};

namespace {

// The dialog of a family or history row, saved through the tab's rows.
template <class Set, class Data>
std::function<void(TEmponEditFrm *, bool)> historyEditor(Set *rows,
                                                         bool (*dialog)(QWidget *, Data &, const std::function<bool(Data &)> &))
{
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

// ============================================================================
// Construction
// ============================================================================

TEmponEditFrm::TEmponEditFrm(const TEmponEditOps &ops, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("EmponEditFrm")), m_ops(TEmponEditOps::FromDataClasses())
{
    BusyCursor busy;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(S("档案"));
    setPosition(Position::CenterMainWindow);
    // What the opener supplies replaces the data classes' operations.
    auto take = [](auto &mine, const auto &given) {
        if (given)
            mine = given;
    };
    take(m_ops.SaveEmployee, ops.SaveEmployee);
    take(m_ops.Prior, ops.Prior);
    take(m_ops.Next, ops.Next);
    take(m_ops.DeleteEmployee, ops.DeleteEmployee);
    take(m_ops.SaveOtherItems, ops.SaveOtherItems);
    take(m_ops.SaveCustomFields, ops.SaveCustomFields);
    take(m_ops.SaveSalaryData, ops.SaveSalaryData);
    take(m_ops.SaveJoining, ops.SaveJoining);
    take(m_ops.SaveLeaving, ops.SaveLeaving);
    take(m_ops.CancelLeaving, ops.CancelLeaving);
    take(m_ops.SaveTrial, ops.SaveTrial);
    take(m_ops.DeleteTrial, ops.DeleteTrial);

    buildActions();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Faces1 = new QStackedWidget(this);
    Faces1->setObjectName(QStringLiteral("Faces1"));
    PanelView1 = buildView();
    PanelEdit1 = buildEdit();
    Faces1->addWidget(PanelView1);
    Faces1->addWidget(PanelEdit1);
    outer->addWidget(Faces1);

    applyLabels();
    applyPickLists();
    connect(&TBroadcast::Instance(), &TBroadcast::captionsChanged, this, [this] { RunCommand([this] { applyLabels(); }); });
    connect(&TBroadcast::Instance(), &TBroadcast::pickListsChanged, this, [this] { RunCommand([this] { applyPickLists(); }); });
    PageTree1->setCurrentItem(PageTree1->topLevelItem(0));
    resize(980, 720);
    setMinimumSize(760, 540);
}

TEmponEditFrm::~TEmponEditFrm()
{
    // The grids go before the rows they show.
    for (THistory *h : m_histories) {
        delete h->Grid;
        delete h;
    }
}

TEmponEditFrm *TEmponEditFrm::OpenFromList(TEmployeeList *list, bool isNew, QWidget *owner)
{
    REmployees employee;
    if (!isNew) {
        TDataSet *ds = list->DataSet();
        if (!ds->Active() || ds->IsEmpty())
            return nullptr;
        // Read again by key: the row lacks the post date and the pay data.
        if (!TEmployeeSet::FetchEmployee(list->IdFld()->AsInteger(), 0, employee))
            employee = list->AsEmployees();
    }
    auto *frm = new TEmponEditFrm(TEmponEditOps::FromList(list), owner);
    if (isNew) {
        frm->NewClick();
    } else {
        frm->LoadEmployee(employee);
    }
    frm->show();
    return frm;
}

void TEmponEditFrm::buildActions()
{
    auto act = [this](const char *caption, const char *name, std::function<void()> run) {
        return CommandAction(this, S(caption), QString::fromLatin1(name), std::move(run));
    };
    NewAction1 = act("新建", "NewAction1", [this] { NewClick(); });
    EditAction1 = act("修改", "EditAction1", [this] { EditClick(); });
    DeleteAction1 = act("删除", "DeleteAction1", [this] { DeleteClick(); });
    PrevAction1 = act("前一个", "PrevAction1", [this] { PriorClick(); });
    NextAction1 = act("后一个", "NextAction1", [this] { NextClick(); });
    RefreshAction1 = act("刷新", "RefreshAction1", [this] { RefreshClick(); });
    PrintAction1 = act("打印", "PrintAction1", [this] { PrintClick(); });
    VacationAction1 = act("休假", "VacationAction1", [this] {
        if (m_current.EmpId > 0)
            RecordWindows::NewVacation(this, m_current.EmpId);
    });
    OptionAction1 = act("选项", "OptionAction1", [this] {
        TOptionEditorFrm::Open(TOptionEditorFrm::opPickItems | TOptionEditorFrm::opLabels, this);
    });
    ExitAction1 = act("退出", "ExitAction1", [this] { close(); });
    SaveAction1 = act("保存", "SaveAction1", [this] { SaveClick(); });
    CancelAction1 = act("取消", "CancelAction1", [this] { CancelClick(); });
    FindAction1 = act("查找", "FindAction1", {});
    JoutAction1 = act("离职", "JoutAction1", {});
    MoveAction1 = act("调职", "MoveAction1", {});
}

QWidget *TEmponEditFrm::buildView()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelView1"));
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = new QToolBar(panel);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addActions({NewAction1, EditAction1, DeleteAction1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({PrevAction1, NextAction1, RefreshAction1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({PrintAction1, VacationAction1, OptionAction1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(ExitAction1);
    box->addWidget(ToolBar1);

    // The basic fields in four pairs a row, the photo at the right.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 2, 6, 2);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    struct Shown {
        const char *Key;
        const char *Caption;   // empty: a label setting
    };
    const Shown shown[] = {{"Name", "姓名"},         {"Code", ""},          {"NickName", "曾用名"}, {"Sex", "性别"},
                           {"BirthPlace", "出生地"}, {"Folk", "民族"},       {"Native", "籍贯"},     {"Birthday", "出生日期"},
                           {"Hukou", "户口地址"},    {"Address", "居住地址"}, {"Diploma", "文化程度"}, {"IsMry", "婚姻状况"},
                           {"Party", ""},            {"JobTitle", "职称"},    {"Dept", "所在部门"},   {"Duty", ""}};
    int i = 0;
    for (const Shown &s : shown) {
        const QString key = QString::fromLatin1(s.Key);
        auto *caption = new QLabel(S(s.Caption), panel);
        if (!*s.Caption)
            m_labels.insert(key, caption);
        QLineEdit *value = TEmpInfoPageFra::ReadOnlyField(panel, QStringLiteral("view") + key);
        m_views.insert(key, value);
        caption->setBuddy(value);
        const int row = i / 4;
        const int col = (i % 4) * 2;
        grid->addWidget(caption, row, col, Qt::AlignRight);
        grid->addWidget(value, row, col + 1);
        ++i;
    }
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    top->addLayout(grid, 1);
    auto *photoBox = new QVBoxLayout;
    auto *frame = new QFrame(panel);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(92, 112);
    Photo1 = new TqxImage(frame);
    Photo1->setObjectName(QStringLiteral("Photo1"));
    Photo1->setGeometry(2, 2, 88, 108);
    Photo1->SetStretch(true);
    Photo1->setCursor(Qt::PointingHandCursor);
    Photo1->setToolTip(S("单击修改..."));
    connect(Photo1, &TqxImage::clicked, this, [this] { RunCommand([this] { PhotoClick(); }); });
    photoBox->addWidget(frame);
    auto *hint = new QLabel(S("单击修改..."), panel);
    hint->setAlignment(Qt::AlignCenter);
    photoBox->addWidget(hint);
    photoBox->addStretch(1);
    top->addLayout(photoBox);
    box->addLayout(top);

    // The page tree and the pages.
    auto *split = new QSplitter(Qt::Horizontal, panel);
    PageTree1 = new QTreeWidget(split);
    PageTree1->setObjectName(QStringLiteral("PageTree1"));
    PageTree1->setHeaderHidden(true);
    PageTree1->setRootIsDecorated(false);
    for (const char *c : kPageCaptions)
        new QTreeWidgetItem(PageTree1, {S(c)});
    PageTree1->setMinimumWidth(90);
    Pages1 = new QStackedWidget(split);
    Pages1->setObjectName(QStringLiteral("Pages1"));
    split->addWidget(PageTree1);
    split->addWidget(Pages1);
    split->setStretchFactor(1, 1);
    split->setSizes({110, 800});
    box->addWidget(split, 1);
    buildPages();
    connect(PageTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            RunCommand([this, item] { showPage(Page(PageTree1->indexOfTopLevelItem(item))); });
    });
    return panel;
}

QWidget *TEmponEditFrm::buildEdit()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelEdit1"));
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    ToolBar2 = new QToolBar(panel);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar2->addActions({SaveAction1, CancelAction1});
    box->addWidget(ToolBar2);
    lblTitle1 = new QLabel(panel);
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont f = lblTitle1->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    lblTitle1->setFont(f);
    lblTitle1->setContentsMargins(12, 6, 12, 6);
    box->addWidget(lblTitle1);

    auto *scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *fields = new QWidget(scroll);
    fields->setMaximumWidth(960);   // a form, not a banner, on wide screens
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(16, 6, 16, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto text = [fields](const char *name, const char *table, const char *column) {
        auto *e = new QLineEdit(fields);
        e->setObjectName(QString::fromLatin1(name));
        if (const int size = FixedTextSize(QString::fromLatin1(table), QString::fromLatin1(column)); size > 0)
            e->setMaxLength(size);
        return e;
    };
    edtName1 = text("edtName1", "employee", "Name");
    edtCode1 = text("edtCode1", "empjoin", "Code");
    edtSex1 = combo(fields, "edtSex1", false);
    edtSex1->addItems({QString(), S("男"), S("女")});
    edtFolk1 = combo(fields, "edtFolk1", true);
    edtDiploma1 = combo(fields, "edtDiploma1", true);
    edtNative1 = text("edtNative1", "employee", "Native");
    edtBirthday1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("edtBirthday1"));
    edtJobTitle1 = combo(fields, "edtJobTitle1", true);
    edtIsMry1 = combo(fields, "edtIsMry1", true);
    edtParty1 = combo(fields, "edtParty1", true);
    edtHukou1 = text("edtHukou1", "employee", "Hukou");
    edtAddress1 = text("edtAddress1", "employee", "Address");
    edtBirthPlace1 = text("edtBirthPlace1", "employee", "BirthPlace");
    edtNickName1 = text("edtNickName1", "employee", "NickName");
    edtIdCode1 = text("edtIdCode1", "employee", "IdCode");
    edtTel1 = text("edtTel1", "employee", "Tel");
    edtDeptName1 = new QLineEdit(fields);
    edtDeptName1->setObjectName(QStringLiteral("edtDeptName1"));
    edtDeptName1->setReadOnly(true);
    // Entered, the department field keeps the panel's colour.
    QPalette p = edtDeptName1->palette();
    p.setColor(QPalette::Base, fields->palette().color(QPalette::Window));
    edtDeptName1->setPalette(p);
    btnDept1 = new QToolButton(fields);
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    connect(btnDept1, &QToolButton::clicked, this, [this] { RunCommand([this] { pickDepartment(); }); });
    edtDuty1 = combo(fields, "edtDuty1", true);
    edtJoindate1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("edtJoindate1"));
    edtTestDate1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("edtTestDate1"));
    for (TqxComboBox *c : {edtFolk1, edtDiploma1, edtJobTitle1, edtIsMry1, edtParty1, edtDuty1})
        c->lineEdit()->setMaxLength(20);

    auto *dept = new QWidget(fields);
    auto *deptBox = new QHBoxLayout(dept);
    deptBox->setContentsMargins(0, 0, 0, 0);
    deptBox->setSpacing(2);
    deptBox->addWidget(edtDeptName1, 1);
    deptBox->addWidget(btnDept1);

    struct Row {
        const char *Caption;   // empty: a label setting under Key
        const char *Key;
        QWidget *Control;
    };
    const Row rows[] = {{"姓名", "", edtName1},          {"", "Code", edtCode1},
                        {"性别", "", edtSex1},           {"民族", "", edtFolk1},
                        {"文化程度", "", edtDiploma1},   {"籍贯", "", edtNative1},
                        {"出生日期", "", edtBirthday1},  {"职称", "", edtJobTitle1},
                        {"婚姻状况", "", edtIsMry1},     {"", "Party", edtParty1},
                        {"户口地址", "", edtHukou1},     {"居住地址", "", edtAddress1},
                        {"出生地", "", edtBirthPlace1},  {"曾用名", "", edtNickName1},
                        {"身份证号", "", edtIdCode1},    {"联系电话", "", edtTel1},
                        {"所在部门", "", dept},          {"", "Duty", edtDuty1},
                        {"入职日期", "", edtJoindate1},  {"转正日期", "", edtTestDate1}};
    int i = 0;
    for (const Row &r : rows) {
        auto *caption = new QLabel(S(r.Caption), fields);
        if (!*r.Caption)
            m_labels.insert(QString::fromLatin1(r.Key), caption);
        caption->setBuddy(r.Control);
        const int row = i / 2;
        const int col = (i % 2) * 2;
        grid->addWidget(caption, row, col, Qt::AlignRight);
        grid->addWidget(r.Control, row, col + 1);
        ++i;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(10, 1);
    scroll->setWidget(fields);
    box->addWidget(scroll, 1);
    return panel;
}

QWidget *TEmponEditFrm::buildBasicPage()
{
    Tabs1 = new QTabWidget(Pages1);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));

    // "其他项目"
    auto *other = new QWidget(Tabs1);
    auto *og = new QGridLayout(other);
    og->setVerticalSpacing(3);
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
        h->Grid->setObjectName(QStringLiteral("grdHistory%1").arg(m_histories.size() + 1));
        h->Grid->Bind(rows->DataSet(), layoutId);
        hb->addWidget(h->Grid, 1);
        auto *buttons = new QVBoxLayout;
        const Tab tab = Tab(tbRelatives + m_histories.size());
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
        for (const char *c : {"添加", "修改", "删除"})
            buttons->addWidget(h->Buttons.value(S(c)));
        buttons->addStretch(1);
        hb->addLayout(buttons);
        connect(h->Grid, &TqxGridcx::dblClicked, h->Buttons.value(S("修改")), &QPushButton::click);
        m_histories << h;
        Tabs1->addTab(page, S(caption));
    };
    history("社会关系", 38, new TRelationshipSet, &TEmpEditOtherFrm::EditRelative);
    history("工作经历", 39, new TWorkstorySet, &TEmpEditOtherFrm::EditWorkHistory);
    history("学习经历", 40, new TEducationSet, &TEmpEditOtherFrm::EditEducation);

    // "证照资料"
    m_certificates = new TEmpRecordFra(TRecordKind::Certificates, Tabs1);
    m_certificates->setObjectName(QStringLiteral("CertificateFra1"));
    Tabs1->addTab(m_certificates, S("证照资料"));

    // "图片信息"
    Pictures1 = new TEmpPicturesFra(Tabs1);
    Pictures1->setObjectName(QStringLiteral("Pictures1"));
    connect(Pictures1, &TEmpPicturesFra::changed, this, [this] { m_current.Images = Pictures1->Images(); });
    Tabs1->addTab(Pictures1, S("图片信息"));

    // "其他备注"
    auto *notes = new QWidget(Tabs1);
    auto *ng = new QGridLayout(notes);
    ng->setVerticalSpacing(3);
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
    Pages1->addWidget(buildBasicPage());
    for (int i = 0; i < pgCount; ++i)
        m_pages << nullptr;
    auto page = [this](Page id, const char *name, const char *emptyButton, std::function<void()> emptyRun,
                       const QList<TEmpInfoPageFra::TField> &fields,
                       const QList<QPair<const char *, std::function<void()>>> &buttons) {
        auto *p = new TEmpInfoPageFra(QString::fromLatin1(name), emptyButton ? S(emptyButton) : QString(), std::move(emptyRun),
                                      fields, Pages1);
        // Captions left empty follow the label settings.
        for (const TEmpInfoPageFra::TField &f : fields)
            if (!*f.Caption)
                m_labels.insert(QString::fromLatin1(f.Key).section(QLatin1Char('.'), 1), p->Caption(QString::fromLatin1(f.Key)));
        for (const auto &[caption, run] : buttons)
            p->AddButton(S(caption), run);
        Pages1->addWidget(p);
        m_pages[id] = p;
        return p;
    };

    // "薪资情况": always the data panel.
    TEmpInfoPageFra *salary = page(pgSalary, "SalaryPage1", nullptr, {},
                         {{"Salary.BankId", "工资帐号", false}, {"Salary.Gangchi", "岗次", false},
                          {"Salary.GangchiBZ", "岗次标准", false}, {"Salary.Jineng", "技能", false},
                          {"Salary.JinengBZ", "技能标准", false}},
                         {{"修改", [this] {
                               gOperator.CheckRight(rtEmployee);
                               REmpjoin r;
                               if (!TEmpjoinSet::ReadJoining(m_current.EmpId, r)) {
                                   r.Id = r.EmpId = m_current.EmpId;
                                   r.EmpName = m_current.Employee.Name;
                                   r.Code = m_current.Employee.Code;
                               }
                               if (m_current.EmpId > 0 && RecordWindows::EditSalaryData(this, r, m_ops.SaveSalaryData))
                                   runPage(pgSalary);
                           }}});
    auto *link = new QLabel(S("查看该员工的薪资情况,请点击<a href=\"salary\">这里</a>"), salary);
    link->setObjectName(QStringLiteral("lblSalaryLink1"));
    link->setTextFormat(Qt::RichText);
    connect(link, &QLabel::linkActivated, this, [this] {
        RunCommand([this] {
            gOperator.CheckRight(51);
            QWidget *owner = parentWidget() ? parentWidget() : this;
            if (auto *w = TgzAccountableEmpFrm::Open(owner))
                w->OpenEmployee(m_current.EmpId);
        });
    });
    salary->AddBelow(link);
    salary->ShowData();

    // "面试信息"
    auto interviewChanged = [this] {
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
        if (!TEmpjoinSet::ReadJoining(m_current.EmpId, r)) {
            r.Id = r.EmpId = m_current.EmpId;
            r.EmpName = m_current.Employee.Name;
            r.Code = m_current.Employee.Code;
        }
        if (!RecordWindows::EditJoining(this, r, m_ops.SaveJoining))
            return;
        // The employee shows the hire columns that save wrote.
        REmployee &c = m_current.Employee;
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
        RecordWindows::EditTrial(this, r, [frm = QPointer<TEmponEditFrm>(this)](REmpTrial &rec) {
            if (!frm || !frm->m_ops.SaveTrial(rec))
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
               m_current.Trial.TryId = 0;
               LoadEmployee(m_current);
           }}});

    // "离职记录"
    auto leaving = [this](bool isNew) {
        TDisbackOps ops;
        ops.SaveLeaving = [frm = QPointer<TEmponEditFrm>(this)](REmpback &r) {
            if (!frm || !frm->m_ops.SaveLeaving(r))
                return false;
            frm->m_current.Empback = r;
            frm->m_current.Employee.JoutId = r.JoutId;
            frm->LoadEmployee(frm->m_current);
            return true;
        };
        // After a return he is in service again: shown as stored.
        ops.SaveReturn = [frm = QPointer<TEmponEditFrm>(this)](REmpback &r) {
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
               m_current.Empback.JoutId = 0;
               m_current.Employee.JoutId = 0;
               LoadEmployee(m_current);
           }}});
}

// ============================================================================
// Labels and pick lists
// ============================================================================

void TEmponEditFrm::applyLabels()
{
    const TFieldCaptions &c = gFieldCaptions;
    const QHash<QString, QString> captions = {{QStringLiteral("Code"), c.Code},
                                              {QStringLiteral("Duty"), c.Duty},
                                              {QStringLiteral("Party"), c.Party},
                                              {QStringLiteral("EmployType"), c.EmployType}};
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        const QString &key = it.key();
        QString text = captions.value(key);
        if (key.size() >= 2 && key.size() <= 3 && key[1].isDigit()) {
            const int n = key.mid(1).toInt() - 1;
            const QString *labels = key[0] == QLatin1Char('S') ? c.S : key[0] == QLatin1Char('F') ? c.F : c.D;
            text = labels[n].isEmpty() ? key : labels[n];
        }
        it.value()->setText(text);
    }
}

void TEmponEditFrm::applyPickLists()
{
    fillCombo(edtFolk1, gPickLists.Lines(plFolk));
    fillCombo(edtDiploma1, gPickLists.Lines(plDiploma));
    fillCombo(edtDuty1, gPickLists.Lines(plDuty));
    fillCombo(edtJobTitle1, gPickLists.Lines(plJobTitle));
    fillCombo(edtIsMry1, gPickLists.Lines(plMarriage));
    fillCombo(edtParty1, gPickLists.Lines(plParty));
}

// ============================================================================
// Showing an employee
// ============================================================================

bool TEmponEditFrm::Editing() const { return Faces1->currentWidget() == PanelEdit1; }

void TEmponEditFrm::showFace(bool edit)
{
    Faces1->setCurrentWidget(edit ? PanelEdit1 : PanelView1);
    if (edit)
        edtName1->setFocus();
}

void TEmponEditFrm::LoadEmployee(const REmployees &employee)
{
    BusyCursor busy;
    m_current = employee;
    if (m_current.EmpId <= 0)
        m_current.EmpId = m_current.Employee.Id;
    setWindowTitle(m_current.Employee.Name);
    fillView();
    showPhoto();
    Pictures1->Load(m_current.EmpId, m_current.Images);
    m_certificates->LoadFor(m_current.Employee);
    runPage(CurrentPage());
    showFace(false);
}

void TEmponEditFrm::showPlacement()
{
    REmployee now;
    if (m_current.EmpId <= 0 || !TEmployeeSet::ReadEmployee(m_current.EmpId, now))
        return;
    REmployee &e = m_current.Employee;
    e.DutyDeptId = now.DutyDeptId;
    e.DutyDeptCode = now.DutyDeptCode;
    e.DutyDeptName = now.DutyDeptName;
    e.DutyName = now.DutyName;
    e.DutyDate = now.DutyDate;
    fillView();
}

void TEmponEditFrm::showPhoto()
{
    // Fitted into the frame, centred.
    const TPicture picture = PictureForms::Shown(m_current.Photo);
    QWidget *frame = Photo1->parentWidget();
    const QSize inner = frame->size() - QSize(4, 4);
    Photo1->SetPicture(picture);
    if (picture.IsEmpty()) {
        Photo1->setGeometry(2, 2, inner.width(), inner.height());
        return;
    }
    Photo1->setGeometry(PictureFit::InPhoto(inner, picture.Size()).translated(2, 2));
}

void TEmponEditFrm::fillView()
{
    const REmployee &e = m_current.Employee;
    const QHash<QString, QString> values = {
        {QStringLiteral("Name"), e.Name},       {QStringLiteral("Code"), e.Code},
        {QStringLiteral("NickName"), e.NickName}, {QStringLiteral("Sex"), e.Sex},
        {QStringLiteral("BirthPlace"), e.BirthPlace}, {QStringLiteral("Folk"), e.Folk},
        {QStringLiteral("Native"), e.Native},   {QStringLiteral("Birthday"), dateText(e.Birthday)},
        {QStringLiteral("Hukou"), e.Hukou},     {QStringLiteral("Address"), e.Address},
        {QStringLiteral("Diploma"), e.Diploma}, {QStringLiteral("IsMry"), e.IsMry},
        {QStringLiteral("Party"), e.Party},     {QStringLiteral("JobTitle"), e.JobTitle},
        {QStringLiteral("Dept"), e.DutyDeptName}, {QStringLiteral("Duty"), e.DutyName},
        // "其他项目"
        {QStringLiteral("Other.Tel"), e.Tel},   {QStringLiteral("Other.Degree"), e.Degree},
        {QStringLiteral("Other.YangBaoId"), e.YangBaoId}, {QStringLiteral("Other.YiBaoId"), e.YiBaoId},
        {QStringLiteral("Other.School"), e.School}, {QStringLiteral("Other.GraduateDate"), dateText(e.GraduateDate)},
        {QStringLiteral("Other.Specialty"), e.Specialty}, {QStringLiteral("Other.Religion"), e.Religion},
        {QStringLiteral("Other.IdCode"), e.IdCode},
        {QStringLiteral("Other.Stature"), e.Stature > 0 ? QString::number(e.Stature) : QString()},
        {QStringLiteral("Other.Bloodtype"), e.Bloodtype}, {QStringLiteral("Other.Milivice"), e.Milivice}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (QLineEdit *v = m_views.value(it.key())) {
            v->setText(it.value());
            v->setCursorPosition(0);
        }
    m_otherViews.value(QStringLiteral("Other.Techtitles"))->setPlainText(e.Techtitles);
    m_otherViews.value(QStringLiteral("Other.Biography"))->setPlainText(e.Biography);
    m_otherViews.value(QStringLiteral("Other.Training"))->setPlainText(e.Training);
    m_otherViews.value(QStringLiteral("Other.Rewards"))->setPlainText(e.Rewards);
    for (int i = 0; i < 12; ++i)
        m_views.value(QStringLiteral("Notes.S%1").arg(i + 1))->setText(e.S[i]);
    for (int i = 0; i < 3; ++i) {
        m_views.value(QStringLiteral("Notes.F%1").arg(i + 1))->setText(numberText(e.F[i]));
        m_views.value(QStringLiteral("Notes.D%1").arg(i + 1))->setText(dateText(e.D[i]));
    }
    m_otherViews.value(QStringLiteral("Notes.OtherNote"))->setPlainText(e.OtherNote);
}

TEmponEditFrm::Page TEmponEditFrm::CurrentPage() const
{
    const int i = PageTree1->indexOfTopLevelItem(PageTree1->currentItem());
    return i < 0 ? pgBasic : Page(i);
}

void TEmponEditFrm::SelectPage(Page page) { PageTree1->setCurrentItem(PageTree1->topLevelItem(page)); }

void TEmponEditFrm::showPage(Page page)
{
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
    THistory *h = m_histories.value(tab - tbRelatives);
    if (!h || m_current.EmpId <= 0 || h->LoadedFor == m_current.EmpId)
        return;
    h->Rows->OpenFor(m_current.EmpId);
    h->LoadedFor = m_current.EmpId;
}

void TEmponEditFrm::showSalaryPage()
{
    TEmpInfoPageFra *p = m_pages.at(pgSalary);
    REmpjoin r;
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

// ============================================================================
// The edit face
// ============================================================================

void TEmponEditFrm::BeginEdit(const REmployee &employee, const REmpimgs &pictures)
{
    m_editStart = employee;
    m_editPictures = pictures;
    lblTitle1->setText(employee.Id >= 1 ? S("修改档案") : S("新建档案"));
    edtName1->setText(employee.Name);
    edtCode1->setText(employee.Code);
    edtSex1->ShowText(employee.Sex);
    edtFolk1->ShowText(employee.Folk);
    edtDiploma1->ShowText(employee.Diploma);
    edtNative1->setText(employee.Native);
    edtBirthday1->SetAsDate(employee.Birthday);
    edtJobTitle1->ShowText(employee.JobTitle);
    edtIsMry1->ShowText(employee.IsMry);
    edtParty1->ShowText(employee.Party);
    edtHukou1->setText(employee.Hukou);
    edtAddress1->setText(employee.Address);
    edtBirthPlace1->setText(employee.BirthPlace);
    edtNickName1->setText(employee.NickName);
    edtIdCode1->setText(employee.IdCode);
    edtTel1->setText(employee.Tel);
    m_deptId = employee.DutyDeptId;
    m_deptCode = employee.DutyDeptCode;
    edtDeptName1->setText(employee.DutyDeptName);
    edtDuty1->ShowText(employee.DutyName);
    edtJoindate1->SetAsDate(employee.Joindate);
    edtTestDate1->SetAsDate(employee.TestDate);
    for (QLineEdit *e : {edtName1, edtCode1, edtNative1, edtHukou1, edtAddress1, edtBirthPlace1, edtNickName1, edtIdCode1,
                         edtTel1, edtDeptName1})
        e->setCursorPosition(0);
}

void TEmponEditFrm::pickDepartment()
{
    TLookupRecord held;
    held.Kind = TLookupKind::Department;
    held.Id = m_deptId;
    held.Code = m_deptCode;
    LookupPickers::Open(TLookupKind::Department, this, held, [this](const TLookupRecord &r) {
        m_deptId = r.IsEmpty() ? QVariant() : r.Id;
        m_deptCode = r.IsEmpty() ? QString() : r.Code;
        edtDeptName1->setText(r.IsEmpty() ? QString() : r.Text);
        return true;
    });
}

REmployee TEmponEditFrm::editedRecord() const
{
    // Everything the edit face does not show stays as it was.
    REmployee r = m_editStart;
    r.Name = edtName1->text().trimmed();
    r.NickName = edtNickName1->text().trimmed();
    r.Sex = edtSex1->Text();
    r.Folk = edtFolk1->Text();
    r.BirthPlace = edtBirthPlace1->text().trimmed();
    r.Birthday = edtBirthday1->AsDate();
    r.Native = edtNative1->text().trimmed();
    r.Hukou = edtHukou1->text().trimmed();
    r.Address = edtAddress1->text().trimmed();
    r.IsMry = edtIsMry1->Text();
    r.IdCode = edtIdCode1->text().trimmed();
    r.Diploma = edtDiploma1->Text();
    r.Party = edtParty1->Text();
    r.JobTitle = edtJobTitle1->Text();
    r.Tel = edtTel1->text().trimmed();
    r.Code = edtCode1->text().trimmed();
    r.Joindate = edtJoindate1->AsDate();
    r.DutyDeptId = m_deptId;
    r.DutyDeptCode = m_deptCode;
    r.DutyDeptName = edtDeptName1->text();
    r.DutyName = edtDuty1->Text();
    r.TestDate = edtTestDate1->AsDate();
    return r;
}

bool TEmponEditFrm::checkRecord(const REmployee &r)
{
    if (r.Name.isEmpty()) {
        message(MsgKind::Information, S("\r对不起,姓名必须填写.\t"));
        edtName1->setFocus();
        return false;
    }
    if (r.Code.isEmpty()) {
        message(MsgKind::Information, S("\r对不起, %1必须填写.\t").arg(gFieldCaptions.Code));
        edtCode1->setFocus();
        return false;
    }
    return true;
}

bool TEmponEditFrm::SaveClick()
{
    if (!gOperator.CheckRight(rtEmployee, false))
        return false;
    const REmployee edited = editedRecord();
    if (!checkRecord(edited))
        return false;
    // Only what was changed here is written over what is stored now, so
    // that another window's changes to the other fields survive.
    REmployee r = edited;
    REmployee stored;
    if (m_editStart.Id > 0 && TEmployeeSet::ReadEmployee(m_editStart.Id, stored)) {
        r = stored;
        for (const TBinding &b : bindings()) {
            if (comparable(b.Get(edited)) == comparable(b.Get(m_editStart)))
                continue;
            if (qstrcmp(b.Key, "Dept") == 0) {
                r.DutyDeptId = edited.DutyDeptId;
                r.DutyDeptCode = edited.DutyDeptCode;
                r.DutyDeptName = edited.DutyDeptName;
            } else {
                b.Set(r, b.Get(edited));
            }
        }
    }
    if (!m_ops.SaveEmployee(r)) {
        message(MsgKind::Error, kEmployeeNotSavedText + QLatin1Char('\t'));
        return false;
    }
    // The key of a new employee stays with the edit face: saving again
    // updates him.
    m_editStart = r;
    REmployees reloaded;
    if (!TEmployeeSet::FetchEmployee(r.Id, 0, reloaded)) {
        // Saved, but outside the operator's view: shown as saved.
        reloaded = m_current.EmpId == r.Id ? m_current : REmployees{};
        reloaded.Employee = r;
        reloaded.EmpId = r.Id;
        reloaded.Images = m_editPictures;
    }
    LoadEmployee(reloaded);
    return true;
}

void TEmponEditFrm::CancelClick()
{
    if (m_current.EmpId > 0) {
        setWindowTitle(m_current.Employee.Name);
        showFace(false);
        return;
    }
    m_editStart = editedRecord();   // nothing to ask about
    close();
}

void TEmponEditFrm::NewClick()
{
    BeginEdit(REmployee{}, {});
    setWindowTitle(S("新职员"));
    showFace(true);
}

void TEmponEditFrm::EditClick()
{
    gOperator.CheckRight(rtEmployee);
    if (m_current.EmpId <= 0)
        return;
    BeginEdit(m_current.Employee, m_current.Images);
    showFace(true);
}

void TEmponEditFrm::DeleteClick()
{
    const int id = m_current.EmpId;
    if (id <= 0)
        return;
    if (!askOk(S("\r\n您确定要删除%1的所有信息吗?\t").arg(m_current.Employee.Name)))
        return;
    // The neighbours are found while the employee is still there.
    REmployees next, prior;
    const bool hasNext = m_ops.Next(id, next);
    const bool hasPrior = !hasNext && m_ops.Prior(id, prior);
    if (!m_ops.DeleteEmployee(id))
        return;
    if (hasNext)
        LoadEmployee(next);
    else if (hasPrior)
        LoadEmployee(prior);
    else
        close();
}

void TEmponEditFrm::PriorClick()
{
    REmployees e;
    if (m_current.EmpId > 0 && m_ops.Prior(m_current.EmpId, e))
        LoadEmployee(e);
}

void TEmponEditFrm::NextClick()
{
    REmployees e;
    if (m_current.EmpId > 0 && m_ops.Next(m_current.EmpId, e))
        LoadEmployee(e);
}

void TEmponEditFrm::RefreshClick()
{
    REmployees e;
    if (m_current.EmpId > 0 && TEmployeeSet::FetchEmployee(m_current.EmpId, 0, e))
        LoadEmployee(e);
}

void TEmponEditFrm::PrintClick()
{
    gOperator.CheckRight(rtPrint);
    const int id = m_current.EmpId;
    if (id <= 0)
        return;
    BusyCursor busy;
    TEmployeeSet employee;
    employee.Where()->EmpIdFld()->SetValue(id);
    employee.Search();
    TPhotoSet photo;
    photo.OpenFor(id);
    TEmpimgSet pictures;
    pictures.OpenFor(id);
    TCertificateSet certificates;
    certificates.Where()->EmpIdFld()->SetValue(id);
    certificates.Search();
    TTrainSet trainings;
    trainings.Where()->TrnEmpidFld()->SetValue(id);
    trainings.Search();
    TRewardSet rewards;
    rewards.Where()->EmpIdFld()->SetValue(id);
    rewards.Search();
    TTestSet assessments;
    assessments.Where()->EmpIdFld()->SetValue(id);
    assessments.Search();
    PrintDataSets({employee.DataSet(), photo.DataSet(), pictures.DataSet(), certificates.DataSet(),
                   trainings.DataSet(), rewards.DataSet(), assessments.DataSet()},
                  kProfileReportGroup);
}

// ============================================================================
// Photo and pictures
// ============================================================================

bool TEmponEditFrm::mayChangePhoto() const { return m_current.EmpId > 0 && gOperator.CheckRight(rtEmployee, false); }

void TEmponEditFrm::PhotoClick()
{
    if (m_current.EmpId <= 0)
        return;
    TImageDlgFrm dlg(this);
    const TPicture shown = PictureForms::Shown(m_current.Photo);
    dlg.ShowPicture(shown);
    bool saved = false;
    TStoredPicture stored;
    dlg.SaveStep = [this, &stored, &saved, &shown](const TPicture &picture) {
        if (PictureForms::Same(picture, shown))
            return true;   // nothing changed
        if (!mayChangePhoto())
            return false;
        stored = PictureForms::Stored(picture);
        // Clearing the photo deletes it, which is a success too.
        if (!TPhotoSet::SavePhoto(m_current.EmpId, stored)) {
            message(MsgKind::Error, S("\r\n没有成功保存图片信息.\t"));
            return false;
        }
        saved = true;
        return true;
    };
    if (dlg.exec() != QDialog::Accepted || !saved)
        return;
    m_current.Photo = stored;
    showPhoto();
}

// ============================================================================
// Reading and closing
// ============================================================================

QString TEmponEditFrm::ViewText(const QString &key) const
{
    if (QLineEdit *e = m_views.value(key))
        return e->text();
    if (QPlainTextEdit *m = m_otherViews.value(key))
        return m->toPlainText();
    return QString();
}

QString TEmponEditFrm::PageText(const QString &key) const
{
    for (const TEmpInfoPageFra *p : m_pages)
        if (p && p->Has(key))
            return p->Text(key);
    return QString();
}

bool TEmponEditFrm::PageEmpty(Page page) const
{
    const TEmpInfoPageFra *p = m_pages.value(page);
    return p && p->IsEmpty();
}

QLabel *TEmponEditFrm::EmptyLabel(Page page) const
{
    const TEmpInfoPageFra *p = m_pages.value(page);
    return p ? p->EmptyText() : nullptr;
}

QPushButton *TEmponEditFrm::PageButton(Page page, const QString &caption) const
{
    const TEmpInfoPageFra *p = m_pages.value(page);
    return p ? p->Button(caption) : nullptr;
}

TDBGrid *TEmponEditFrm::HistoryGrid(Tab tab) const
{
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

void TEmponEditFrm::closeEvent(QCloseEvent *event)
{
    // Asked while the edit face is in front with changes not saved.
    bool changed = false;
    if (Editing()) {
        const REmployee now = editedRecord();
        for (const TBinding &b : bindings())
            if (comparable(b.Get(now)) != comparable(b.Get(m_editStart)))
                changed = true;
    }
    if (changed) {
        const MsgResult answer =
            MessageSink().show(MsgKind::Question, kInfoCaption, S("\r职员%1信息已修改, 是否保存?\t\t").arg(edtName1->text().trimmed()),
                               MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel || (answer == MsgResult::Yes && !SaveClick())) {
            event->ignore();
            return;
        }
    }
    TWinFrm::closeEvent(event);
}
