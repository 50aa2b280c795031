/*
 * Implements the item catalogue and its use records in one window class with two faces chosen at
 * construction; only the chosen face's widgets are created, and the other face's stay null. The
 * item face searches a TToolList, issues and returns items, and shows three reminder links whose
 * counts come from separate TTooluseList queries. The record face builds a TTooluseWhere from date
 * pickers, lookup edits and combo boxes. New and edited use records go through ItemDialogs: NewUse
 * fills the defaults, and EditUse turns a record into a value map, runs the dialog and leaves
 * saving to a save function supplied by the caller. TToolUsesFrm is a modal dialog listing one
 * item's uses.
 */
#include "windows/personnel/ItemsFrm.h"

#include "windows/personnel/RecordKindOpsFrm.h"
#include "toolkit/PickerFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/QxDateTimePicker.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RecordKinds;

namespace {

const QString kAskRecord = QStringLiteral("\r\n确定要删除记录吗?\t\t");

// The codecs convert between the record structs and the QVariantMap the record dialog edits.
TKindCodec<RTool> toolCodec() { return registerCodec<TToolSet, RTool>(); }
TKindCodec<RTooluse> useCodec() { return registerCodec<TTooluseSet, RTooluse>(); }

// The item picker: the general picker over the catalogue; the item or
// false.
bool pickTool(QWidget *owner, RTool &out)
{
    TToolList tools;
    tools.Search();
    bool picked = false;
    tools.OnPick = [&](const RTool &r) {
        out = r;
        picked = true;
    };
    // True only if the picker was accepted and OnPick actually fired; closing the picker without
    // choosing gives false and leaves out unchanged.
    return SelectFromList(&tools, tools.DataSet(), 55, owner) && picked;
}

// The employee picker; his key, name and current department.
bool pickEmployeeWithDept(QWidget *owner, QVariant &empId, QString &empName, QVariant &deptId, QString &deptName)
{
    QVariantMap v;
    // Only EmpId is taken from the picker; the employee is then read again to get his current duty
    // department.
    if (!pickEmployee(owner, v))
        return false;
    REmployee e;
    // If the read fails, the outputs are left untouched and the pick counts as cancelled.
    if (!TEmployeeSet::ReadEmployee(v.value(QStringLiteral("EmpId")).toInt(), e))
        return false;
    empId = e.Id;
    empName = e.Name;
    deptId = e.DutyDeptId;
    deptName = e.DutyDeptName;
    return true;
}

TRecordDialogDef useDialog()
{
    TRecordDialogDef d;
    d.Caption = S("修改");
    d.NewCaption = S("添加");
    d.KeyField = QStringLiteral("Id");
    TEditField tool = field("ToolName", "物品名称", TEditKind::Picked);
    tool.Pick = [](QWidget *owner, QVariantMap &v) {
        RTool t;
        if (!pickTool(owner, t))
            return false;
        // These keys are written into the dialog's map and read back by the use codec when the
        // record is saved.
        v.insert(QStringLiteral("ToolId"), t.Id);
        v.insert(QStringLiteral("ToolName"), t.Name);
        v.insert(QStringLiteral("ToolPartno"), t.Partno);
        return true;
    };
    // The department follows the employee picked, and goes with him.
    TEditField emp = field("EmpName", "领用人", TEditKind::Picked);
    emp.Pick = [](QWidget *owner, QVariantMap &v) {
        QVariant empId, deptId;
        QString empName, deptName;
        if (!pickEmployeeWithDept(owner, empId, empName, deptId, deptName))
            return false;
        v.insert(QStringLiteral("EmpId"), empId);
        v.insert(QStringLiteral("EmpName"), empName);
        v.insert(QStringLiteral("DeptId"), deptId);
        v.insert(QStringLiteral("DeptName"), deptName);
        return true;
    };
    // Read-only fields only display values that the pickers or NewUse put into the map.
    d.Fields = {field("Bizdate", "日期", TEditKind::Date),
                tool,
                field("ToolPartno", "型号规格", TEditKind::ReadOnly),
                emp,
                field("DeptName", "部门", TEditKind::ReadOnly),
                field("Qty", "数量", TEditKind::Number),
                field("Retmust", "需要归还", TEditKind::Check),
                field("QtyReturn", "归还数量", TEditKind::Number),
                field("Hintdate", "提醒日期", TEditKind::OptionalDate),
                field("Notes", "备注", TEditKind::Memo),
                field("Billman", "编制人", TEditKind::ReadOnly),
                field("BillTime", "编制时间", TEditKind::ReadOnly)};
    return d;
}

} // namespace

namespace ItemDialogs {

RTooluse NewUse(const RTool &tool)
{
    RTooluse r;
    // The business date is today at midnight, so it carries no time of day.
    r.Bizdate = QDateTime(ClockToday(), QTime(0, 0));
    r.ToolId = tool.Id;
    r.ToolName = tool.Name;
    r.ToolPartno = tool.Partno;
    r.Qty = 1;
    r.QtyReturn = 0;
    r.Retmust = false;
    r.Billman = gOperator.LoginId;
    r.BillTime = ClockNow();
    return r;
}

// If the dialog is cancelled or save keeps failing, r keeps its old contents and the result is
// false.
bool EditUse(QWidget *owner, RTooluse &r, const std::function<bool(RTooluse &)> &save)
{
    const TKindCodec<RTooluse> codec = useCodec();
    QVariantMap v = codec.To(r);
    // The lambda captures codec and save by reference, which is enough because it lives only
    // during this Edit call.
    if (!TRecordDialog::Edit(useDialog(), v, [&codec, &save](QVariantMap &values) {
            RTooluse rec = codec.From(values);
            if (!save(rec))
                return false;
            // Encoding again picks up anything save wrote into rec, so the dialog and r end up
            // with the stored record.
            values = codec.To(rec);
            return true;
        }, owner))
        return false;
    // r is replaced only after the dialog reports a successful save.
    r = codec.From(v);
    return true;
}

} // namespace ItemDialogs

namespace {
// The item dialog on the item; "确定" saves through the list's save.
TRecordDialogDef toolDialog()
{
    TRecordDialogDef d;
    d.Caption = S("修改");
    d.NewCaption = S("添加");
    d.KeyField = QStringLiteral("Id");
    d.Fields = {field("Cata", "物品类别", TEditKind::Text),
                field("Code", "物品编码", TEditKind::Text),
                field("Name", "物品名称", TEditKind::Text),
                field("Partno", "型号规格", TEditKind::Text),
                field("Unitx", "单位", TEditKind::Text),
                field("Price", "单价", TEditKind::Number),
                field("QtyTotal", "数量", TEditKind::Number),
                field("QtyFree", "可用数量", TEditKind::ReadOnly),
                field("Notes", "备注", TEditKind::Memo)};
    // The buttons capture the codec by value, because the dialog definition is used after this
    // function returns.
    const TKindCodec<RTool> codec = toolCodec();
    d.Buttons = {{S("领用"), QStringLiteral("btnIssue1"),
                  [codec](QWidget *owner, const QVariantMap &v) {
                      // Issues the item currently shown in the dialog and saves directly through
                      // TTooluseSet::Save, since no list is open here.
                      RTooluse use = ItemDialogs::NewUse(codec.From(v));
                      ItemDialogs::EditUse(owner, use, [](RTooluse &r) { return TTooluseSet::Save(r); });
                  }},
                 {S("查看"), QStringLiteral("btnView1"), [codec](QWidget *owner, const QVariantMap &v) {
                      // Opens the modal list of this item's uses; it returns when that dialog
                      // closes.
                      TToolUsesFrm uses(codec.From(v), owner);
                      uses.exec();
                  }}};
    return d;
}
} // namespace

// ---- The item window --------------------------------------------------------------

TTooluseListFrm *TTooluseListFrm::OpenItems(QWidget *owner)
{
    // The window is shown before Find, so it is already visible while the search runs.
    auto *frm = new TTooluseListFrm(ItemFace, owner);
    frm->show();
    RunCommand([frm] { frm->Find(); });
    return frm;
}

TTooluseListFrm *TTooluseListFrm::OpenRecords(QWidget *owner, int retFlag, int hintFlag)
{
    auto *frm = new TTooluseListFrm(RecordFace, owner);
    // Reset sets both combo boxes to "no condition", so it must come before the presets; the query
    // then runs before the window is maximised.
    frm->Reset();
    frm->SetRetFlag(retFlag);
    frm->SetHintFlag(hintFlag);
    RunCommand([frm] { frm->Query(); });
    frm->showMaximized();
    return frm;
}

TTooluseListFrm::TTooluseListFrm(Face face, QWidget *parent)
    : TWinFrm(parent, face == ItemFace ? QStringLiteral("TooluseListFrm") : QStringLiteral("TooluseRecordFrm")), m_face(face)
{
    // Deleted on close, so the pointer returned by OpenItems or OpenRecords is valid only until
    // the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    // Only one face is built; SetRetFlag, SetHintFlag and countLinks rely on the other face's
    // members staying empty.
    if (face == ItemFace)
        buildItemFace();
    else
        buildRecordFace();
    resize(900, 600);
}

TDataSet *TTooluseListFrm::Rows() const
{
    // The lists' DataSet is not const, hence the const_cast in this const getter.
    return m_face == ItemFace ? const_cast<TToolList &>(m_tools).DataSet() : const_cast<TTooluseList &>(m_uses).DataSet();
}

void TTooluseListFrm::buildItemFace()
{
    setWindowTitle(S("物品管理"));
    // The constructor has already installed a QVBoxLayout, so the cast holds.
    auto *box = static_cast<QVBoxLayout *>(layout());
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto act = [this, bar](const char *text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, S(text), QString::fromLatin1(name), run);
        bar->addAction(a);
        return a;
    };
    actAdd1 = act("添加", "actAdd1", [this] { AddClick(); });
    actCopy1 = act("复制", "actCopy1", [this] { CopyClick(); });
    actEdit1 = act("修改", "actEdit1", [this] { EditClick(); });
    actDelete1 = act("删除", "actDelete1", [this] { DeleteClick(); });
    bar->addSeparator();
    actOutput1 = act("输出", "actOutput1", {});
    actOutput1->setMenu(grdList1->PopupMenuQx());
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(actOutput1)))
        b->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    actExit1 = act("退出  ", "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    box->addWidget(bar);

    auto *search = new QHBoxLayout;
    search->setContentsMargins(6, 2, 6, 2);
    search->addWidget(new QLabel(S("关键字:"), this));
    edtKeyword1 = new QLineEdit(this);
    edtKeyword1->setObjectName(QStringLiteral("edtKeyword1"));
    search->addWidget(edtKeyword1, 1);
    auto button = [this, search](const char *text, const char *name, std::function<void()> run) {
        auto *b = new QPushButton(S(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [run] { RunCommand(run); });
        search->addWidget(b);
        return b;
    };
    btnFind1 = button("查找", "btnFind1", [this] { Find(); });
    btnIssue1 = button("领用", "btnIssue1", [this] { IssueClick(); });
    btnReturn1 = button("归还", "btnReturn1", [this] { ReturnClick(); });
    // Opens a new record window with no preset conditions.
    btnReport1 = button("报表", "btnReport1", [this] { OpenRecords(parentWidget()); });
    // Pressing Enter in the keyword box does the same as clicking "查找".
    connect(edtKeyword1, &QLineEdit::returnPressed, btnFind1, &QPushButton::click);
    box->addLayout(search);

    // The item dialog; "确定" saves through the list, which shows the row.
    m_tools.OnEdit = [this](const RTool &r, const TToolList::Callbacks &c) {
        const TKindCodec<RTool> codec = toolCodec();
        QVariantMap v = codec.To(r);
        // Edits an encoded copy of the record; on "确定" the copy is decoded, stored through the
        // list's Save callback and encoded again, so the dialog shows what was stored.
        TRecordDialog::Edit(toolDialog(), v, [&](QVariantMap &values) {
            RTool rec = codec.From(values);
            if (!c.Save(rec))
                return false;
            values = codec.To(rec);
            return true;
        }, this);
    };
    grdList1->Bind(m_tools.DataSet(), 54);
    // A double click on an item opens its use records, as "归还" does, not the item dialog.
    connect(grdList1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { ReturnClick(); }); });
    box->addWidget(grdList1, 1);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(6, 2, 6, 4);
    strip->addWidget(new QLabel(S("快捷提醒:"), this));
    // Three link buttons, each with a 0 pushed into m_counts, so index i is valid in both lists;
    // the link texts are first set by countLinks below.
    for (int i = 0; i < 3; ++i) {
        auto *l = new QPushButton(this);
        l->setFlat(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline; border: none; }"));
        connect(l, &QPushButton::clicked, this, [this, i] { RunCommand([this, i] { ClickLink(i); }); });
        strip->addWidget(l);
        Links << l;
        m_counts << 0;
    }
    strip->addStretch(1);
    box->addLayout(strip);
    countLinks();
}

QString TTooluseListFrm::LinkText(int index) const
{
    // With a count of 2, link 0 reads "未归还(2)".
    static const QStringList formats = {S("未归还(%1)"), S("本周提醒(%1)"), S("下周提醒(%1)")};
    return formats.value(index).arg(m_counts.value(index));
}

int TTooluseListFrm::Find()
{
    m_tools.Where()->Clear();
    m_tools.Where()->KeywordFld()->SetValue(edtKeyword1->text().trimmed());
    const int rows = m_tools.Search();
    // Lets pending non-input events, such as repaints, run before the three counting queries; user
    // input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    countLinks();
    return rows;
}

void TTooluseListFrm::countLinks()
{
    // In the record face Links is empty, so nothing is counted there.
    if (Links.isEmpty())
        return;
    // Link 0 counts records that are not returned, link 1 reminders this week and link 2 reminders
    // next week; each count is the row total of a fresh TTooluseList search with that single
    // condition.
    const QList<QPair<const char *, int>> counts = {{"RetFlag", rfNotReturned}, {"HintFlag", hfThisWeek}, {"HintFlag", hfNextWeek}};
    for (int i = 0; i < counts.size(); ++i) {
        TTooluseList other;
        other.Where()->Clear();
        other.Where()->FieldByName(QString::fromLatin1(counts.at(i).first))->SetValue(counts.at(i).second);
        m_counts[i] = other.Search();
        Links.at(i)->setText(LinkText(i));
    }
}

void TTooluseListFrm::ClickLink(int index)
{
    // Link 0 presets only the return condition; links 1 and 2 preset only the reminder week, for
    // example index 2 gives retFlag -1 and hfNextWeek.
    if (index == 0)
        OpenRecords(parentWidget(), rfNotReturned, -1);
    else
        OpenRecords(parentWidget(), -1, index == 1 ? hfThisWeek : hfNextWeek);
}


void TTooluseListFrm::AddClick() { m_tools.New(); }
void TTooluseListFrm::CopyClick() { m_tools.Copy(); }
void TTooluseListFrm::EditClick() { m_tools.Edit(); }
void TTooluseListFrm::DeleteClick() { m_tools.Delete(); }

void TTooluseListFrm::IssueClick()
{
    // The issue and return actions use the current row, so they do nothing when no item is listed.
    if (m_tools.DataSet()->IsEmpty())
        return;
    RTooluse use = ItemDialogs::NewUse(m_tools.AsData());
    // The links are recounted only when the new use was saved.
    if (ItemDialogs::EditUse(this, use, [](RTooluse &r) { return TTooluseSet::Save(r); }))
        countLinks();
}

void TTooluseListFrm::ReturnClick()
{
    if (m_tools.DataSet()->IsEmpty())
        return;
    TToolUsesFrm uses(m_tools.AsData(), this);
    uses.exec();
    // Recounted however the dialog closed, because records may have been edited, deleted or added
    // in it.
    countLinks();
}

// ---- The record face ---------------------------------------------------------------

void TTooluseListFrm::buildRecordFace()
{
    setWindowTitle(S("报表"));
    auto *box = static_cast<QVBoxLayout *>(layout());
    auto *banner = new QLabel(S("物品领用记录表"), this);
    banner->setAlignment(Qt::AlignCenter);
    QFont f = banner->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    banner->setFont(f);
    box->addWidget(banner);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(6, 2, 6, 2);
    // Optional date pickers can be empty; Query treats an empty picker as no bound on that side.
    dtpDate1 = TqxDateTimePicker::OptionalDate(this);
    dtpDate2 = TqxDateTimePicker::OptionalDate(this);
    grid->addWidget(new QLabel(S("日期"), this), 0, 0);
    grid->addWidget(dtpDate1, 0, 1);
    grid->addWidget(new QLabel(S("至"), this), 0, 2);
    grid->addWidget(dtpDate2, 0, 3);
    // Department, employee and item are picked with "...", never typed.
    auto picked = [this, grid](const char *caption, int row, int col, const char *name, TLookupKind kind) {
        grid->addWidget(new QLabel(S(caption), this), row, col);
        auto *edit = NewLookupEdit(this, QString::fromLatin1(name), kind);
        grid->addWidget(edit, row, col + 1);
        return edit;
    };
    edtDept1 = picked("部门", 0, 4, "edtDept1", TLookupKind::Department);
    edtEmp1 = picked("职员", 1, 0, "edtEmp1", TLookupKind::Employee);
    edtTool1 = picked("物品", 1, 2, "edtTool1", TLookupKind::Tool);
    cbxRet1 = new QComboBox(this);
    // Index 0 is blank and means no condition; index k stands for flag k - 1, so SetRetFlag(0)
    // selects "未归还".
    cbxRet1->addItems({QString(), S("未归还"), S("已归还"), S("需归还"), S("不需归还")});
    cbxHint1 = new QComboBox(this);
    cbxHint1->addItems({QString(), S("本周"), S("下周")});
    grid->addWidget(new QLabel(S("归还"), this), 1, 4);
    grid->addWidget(cbxRet1, 1, 5);
    grid->addWidget(new QLabel(S("提醒"), this), 0, 6);
    grid->addWidget(cbxHint1, 0, 7);
    btnQuery1 = new QPushButton(S("查询"), this);
    btnQuery1->setObjectName(QStringLiteral("btnQuery1"));
    btnReset1 = new QPushButton(S("重置"), this);
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    grid->addWidget(btnQuery1, 1, 6);
    grid->addWidget(btnReset1, 1, 7);
    // Only the editor columns 1, 3 and 5 take up the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    box->addLayout(grid);

    connect(btnQuery1, &QPushButton::clicked, this, [this] { RunCommand([this] { Query(); }); });
    // Reset only clears the conditions; the rows stay until the next "查询".
    connect(btnReset1, &QPushButton::clicked, this, [this] { Reset(); });

    grdList1->Bind(m_uses.DataSet(), 57);
    connect(grdList1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { EditRecordClick(); }); });
    box->addWidget(grdList1, 1);
}

void TTooluseListFrm::SetRetFlag(int flag)
{
    // The combo boxes exist only in the record face, so in the item face these setters do nothing.
    if (cbxRet1)
        cbxRet1->setCurrentIndex(flag < 0 ? 0 : flag + 1);
}

void TTooluseListFrm::SetHintFlag(int flag)
{
    if (cbxHint1)
        cbxHint1->setCurrentIndex(flag < 0 ? 0 : flag + 1);
}

void TTooluseListFrm::Reset()
{
    dtpDate1->SetAsDate(QVariant());
    dtpDate2->SetAsDate(QVariant());
    edtDept1->Clear();
    edtEmp1->Clear();
    edtTool1->Clear();
    cbxRet1->setCurrentIndex(0);
    cbxHint1->setCurrentIndex(0);
}

int TTooluseListFrm::Query()
{
    TTooluseWhere *w = m_uses.Where();
    w->Clear();
    // Each date bound is set only when its picker holds a date; with only dtpDate1 set, the query
    // has a lower bound alone.
    if (!dtpDate1->AsDate().isNull())
        w->Bizdate1Fld()->SetValue(dtpDate1->AsDate());
    if (!dtpDate2->AsDate().isNull())
        w->Bizdate2Fld()->SetValue(dtpDate2->AsDate());
    // A lookup counts as picked only when its id is non-null and positive; any other id adds no
    // condition.
    for (const auto &[field, id] : {std::pair{w->DeptIdFld(), edtDept1->DepartmentId()}, std::pair{w->EmpIdFld(), edtEmp1->EmployeeId()},
                                    std::pair{w->ToolIdFld(), edtTool1->ToolId()}})
        if (!id.isNull() && id.toInt() > 0)
            field->SetValue(id);
    // The combo index is mapped back to the flag: index 1 gives 0, and so on.
    if (cbxRet1->currentIndex() > 0)
        w->RetFlagFld()->SetValue(cbxRet1->currentIndex() - 1);
    if (cbxHint1->currentIndex() > 0)
        w->HintFlagFld()->SetValue(cbxHint1->currentIndex() - 1);
    const int rows = m_uses.Search();
    // "需要归还" reads "√" or nothing, never a check box to click.
    grdList1->SetColumnEditable(QStringLiteral("Retmust"), false);
    return rows;
}

void TTooluseListFrm::EditRecordClick()
{
    if (m_uses.DataSet()->IsEmpty())
        return;
    RTooluse r = m_uses.AsData();
    // Saved through the window's own list m_uses rather than TTooluseSet::Save.
    ItemDialogs::EditUse(this, r, [this](RTooluse &rec) { return m_uses.SaveRecord(rec); });
}

void InstallToolPicker()
{
    // Lookup fields of the Tool kind use the catalogue picker; the result is false if the picker
    // is cancelled or pick rejects the item.
    LookupPickers::Install(TLookupKind::Tool, [](QWidget *owner, const TLookupRecord &, const TLookupPick &pick) {
        RTool t;
        return pickTool(owner, t) && pick(Lookup::Tool(t));
    });
}

// ---- 领用记录 ---------------------------------------------------------------------------

TToolUsesFrm::TToolUsesFrm(const RTool &tool, QWidget *parent) : QDialog(parent), m_tool(tool)
{
    setObjectName(QStringLiteral("ToolUsesFrm"));
    setWindowTitle(S("领用记录"));
    auto *box = new QVBoxLayout(this);
    auto *title = new QLabel(S("物品名称: %1    型号规格: %2").arg(tool.Name, tool.Partno), this);
    title->setObjectName(QStringLiteral("lblTool1"));
    box->addWidget(title);
    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    // The rows come from m_uses, which the constructor below restricts to this item.
    grdList1->Bind(m_uses.DataSet(), 56);
    box->addWidget(grdList1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnEdit1 = new QPushButton(S("编辑"), this);
    btnDelete1 = new QPushButton(S("删除"), this);
    btnIssue1 = new QPushButton(S("领用"), this);
    auto *close = new QPushButton(S("关闭"), this);
    for (QPushButton *b : {btnEdit1, btnDelete1, btnIssue1, close})
        buttons->addWidget(b);
    box->addLayout(buttons);
    connect(btnEdit1, &QPushButton::clicked, this, [this] { RunCommand([this] { EditClick(); }); });
    connect(grdList1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { EditClick(); }); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteClick(); }); });
    connect(btnIssue1, &QPushButton::clicked, this, [this] { RunCommand([this] { IssueClick(); }); });
    // "关闭" only accepts the dialog; saves and deletes have already been made by then.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The item's use records are loaded once, here; later changes go through m_uses.
    RunCommand([this] {
        m_uses.Where()->Clear();
        m_uses.Where()->ToolIdFld()->SetValue(m_tool.Id);
        m_uses.Search();
    });
    resize(760, 420);
}

void TToolUsesFrm::EditClick()
{
    if (m_uses.DataSet()->IsEmpty())
        return;
    RTooluse r = m_uses.AsData();
    ItemDialogs::EditUse(this, r, [this](RTooluse &rec) { return m_uses.SaveRecord(rec); });
}

// Deleting is left entirely to the list.
void TToolUsesFrm::DeleteClick() { m_uses.Delete(); }

void TToolUsesFrm::IssueClick()
{
    // New uses are always of this dialog's own item and are saved through m_uses.
    RTooluse r = ItemDialogs::NewUse(m_tool);
    ItemDialogs::EditUse(this, r, [this](RTooluse &rec) { return m_uses.SaveRecord(rec); });
}
