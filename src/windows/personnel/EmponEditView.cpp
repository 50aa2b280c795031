/*
 * Builds the read-only view face of the employee profile window and fills it from the current
 * record. buildView lays out a toolbar, a grid of read-only line edits keyed by field name, a
 * clickable photo frame, and a splitter that pairs a page tree with a stack of pages. fillView
 * looks those widgets up by key in m_views and m_otherViews and copies m_current.Employee into
 * them. showPlacement re-reads only the department and duty fields and refills. buildView,
 * including its buildPages call, must run before any fill, since every lookup depends on the
 * widgets it registers.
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

// The view face of the profile window: the basic data and the photo.

// ============================================================================
// The view face
// ============================================================================

QWidget *TEmponEditFrm::buildView()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelView1"));
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(panel, QStringLiteral("ToolBar1"));
    ToolBar1->addActions({NewAction1, EditAction1, DeleteAction1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({PrevAction1, NextAction1, RefreshAction1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({PrintAction1, VacationAction1, HistoryAction1, OptionAction1});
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
        // Only captions left empty are recorded in m_labels, under the same key as the value in
        // m_views, so their text can be set later by key.
        if (!*s.Caption)
            m_labels.insert(key, caption);
        QLineEdit *value = TEmpInfoPageFra::ReadOnlyField(panel, QStringLiteral("view") + key);
        m_views.insert(key, value);
        caption->setBuddy(value);
        // Four fields per row, each taking a caption column and a value column; e.g. i = 5
        // ("Folk") gives row 1, caption column 2 and value column 3.
        const int row = i / 4;
        const int col = (i % 4) * 2;
        grid->addWidget(caption, row, col, Qt::AlignRight);
        grid->addWidget(value, row, col + 1);
        ++i;
    }
    // Only the value columns 1, 3, 5 and 7 stretch, so captions keep their natural width.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    top->addLayout(grid, 1);
    auto *photoBox = new QVBoxLayout;
    auto *frame = new QFrame(panel);
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame is 92x112, and the photo sits inside it with a 2-pixel margin (88x108); showPhoto
    // relies on this same margin.
    frame->setFixedSize(92, 112);
    Photo1 = new TqxImage(frame);
    Photo1->setObjectName(QStringLiteral("Photo1"));
    Photo1->setGeometry(2, 2, 88, 108);
    Photo1->SetStretch(true);
    Photo1->setCursor(Qt::PointingHandCursor);
    Photo1->setToolTip(S("单击修改..."));
    // The click is routed through RunCommand rather than calling PhotoClick directly.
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
    // Tree items are created in kPageCaptions order, so an item's top-level index is also its Page
    // value in the handler below.
    for (const char *c : kPageCaptions)
        new QTreeWidgetItem(PageTree1, {S(c)});
    PageTree1->setMinimumWidth(90);
    Pages1 = new QStackedWidget(split);
    Pages1->setObjectName(QStringLiteral("Pages1"));
    split->addWidget(PageTree1);
    split->addWidget(Pages1);
    // Index 1 is Pages1, so extra width goes to the pages rather than the tree.
    split->setStretchFactor(1, 1);
    split->setSizes({110, 800});
    box->addWidget(split, 1);
    buildPages();
    connect(PageTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // currentItemChanged can deliver a null item, for example when the tree is cleared; that
        // case is ignored.
        if (item)
            RunCommand([this, item] { showPage(Page(PageTree1->indexOfTopLevelItem(item))); });
    });
    return panel;
}

void TEmponEditFrm::showPlacement()
{
    REmployee now;
    // Nothing changes when there is no saved employee (EmpId of zero or less) or the read fails;
    // the view keeps what it shows.
    if (m_current.EmpId <= 0 || !TEmployeeSet::ReadEmployee(m_current.EmpId, now))
        return;
    // Only the placement fields are refreshed from the stored record; any other unsaved values in
    // m_current.Employee are kept.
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
    // inner is the frame size less the 2-pixel border on each side, e.g. 92x112 gives 88x108.
    const QSize inner = frame->size() - QSize(4, 4);
    Photo1->SetPicture(picture);
    // With no picture, the image fills the whole inner area, matching the geometry set in
    // buildView.
    if (picture.IsEmpty()) {
        Photo1->setGeometry(2, 2, inner.width(), inner.height());
        return;
    }
    // The fitted rectangle is computed in inner coordinates and then shifted by the 2-pixel border
    // to place it within the frame.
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
    // A key without a registered view is skipped, because QHash::value returns a null pointer for
    // it.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (QLineEdit *v = m_views.value(it.key())) {
            v->setText(it.value());
            // Moving the cursor to the start keeps the beginning of long text visible instead of
            // its end.
            v->setCursorPosition(0);
        }
    // These lookups are used without a null check, so each key must already be registered in
    // m_otherViews.
    m_otherViews.value(QStringLiteral("Other.Techtitles"))->setPlainText(e.Techtitles);
    m_otherViews.value(QStringLiteral("Other.Biography"))->setPlainText(e.Biography);
    m_otherViews.value(QStringLiteral("Other.Training"))->setPlainText(e.Training);
    m_otherViews.value(QStringLiteral("Other.Rewards"))->setPlainText(e.Rewards);
    // The note arrays are zero-based, but their keys count from 1: S[0] goes to "Notes.S1" and
    // S[11] to "Notes.S12".
    for (int i = 0; i < 12; ++i)
        m_views.value(QStringLiteral("Notes.S%1").arg(i + 1))->setText(e.S[i]);
    for (int i = 0; i < 3; ++i) {
        // The three number and three date notes share one loop; F[i] and D[i] go to Notes.F and
        // Notes.D with the same 1-based suffix.
        m_views.value(QStringLiteral("Notes.F%1").arg(i + 1))->setText(numberText(e.F[i]));
        m_views.value(QStringLiteral("Notes.D%1").arg(i + 1))->setText(dateText(e.D[i]));
    }
    m_otherViews.value(QStringLiteral("Notes.OtherNote"))->setPlainText(e.OtherNote);
}
