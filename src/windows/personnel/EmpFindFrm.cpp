/*
 * Builds the advanced employee search dialog and turns its fields into an employee filter. The
 * constructor lays out three tab pages, and each control goes through add(). add() records the
 * control, a TEmployeeWhere getter and a Kind in m_map, and also keys the control by its lowercase
 * field name for ControlOf. FillWhere walks m_map in registration order and writes each filled
 * control into the matching filter field. confirm builds a fresh filter, fills it and hands it to
 * OnSearch, whose answer decides whether the dialog accepts.
 */
#include "windows/personnel/EmpFindFrm.h"

#include "admin/KeyValues.h"
#include "admin/PickLists.h"
#include "personnel/EmployeeWhere.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/UisLookup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Converts the UTF-8 literals used for every Chinese caption.
QString S(const char *text) { return QString::fromUtf8(text); }

QLineEdit *textEdit(QWidget *parent, int maxLength = 50)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

QLineEdit *numberEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // Accepts only 0 to 999, so a number field holds at most three digits; left empty, it fails
    // toInt in FillWhere and sets no condition.
    e->setValidator(new QIntValidator(0, 999, e));
    e->setMaximumWidth(60);
    return e;
}

TqxDateTimePicker *dateEdit(QWidget *parent)
{
    auto *d = TqxDateTimePicker::OptionalDate(parent);
    d->setMinimumWidth(120);
    return d;
}

// An empty entry, then the lines.
TqxComboBox *combo(QWidget *parent, const QStringList &lines, bool listOnly)
{
    // The blank first entry is selected, so an untouched combo has an empty currentText, which
    // FillWhere skips.
    auto *c = new TqxComboBox(parent);
    c->SetDropDownList(listOnly);
    c->addItem(QString());
    c->addItems(lines);
    c->setCurrentIndex(0);
    return c;
}

TqxComboBox *pickCombo(QWidget *parent, int pickList)
{
    QStringList lines;
    // The lines are fetched inside RunCommand and the combo is built afterwards from whatever
    // lines holds; an empty list leaves only the blank entry.
    RunCommand([&] { lines = gPickLists.Lines(pickList); });
    return combo(parent, lines, false);
}

} // namespace

TEmpFindFrm::TEmpFindFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("EmpFindFrm"))
{
    setWindowTitle(S("查找"));
    // The window deletes itself when closed, so the opener must not keep its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(clientArea());
    outer->setContentsMargins(8, 4, 8, 0);
    auto *heading = new QLabel(S("高级查找"), clientArea());
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    outer->addWidget(heading);
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    // ---- 常见项目 -------------------------------------------------------------
    auto *common = new QWidget(PageControl1);
    auto *g = new QGridLayout(common);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    // place and placeRange share row and col by reference; each page resets them before laying out
    // its own grid.
    int row = 0, col = 0;
    // A caption and its control, two to a line.
    auto place = [&](QWidget *page, QGridLayout *grid, const QString &caption, QWidget *control) {
        grid->addWidget(new QLabel(caption, page), row, col * 2);
        grid->addWidget(control, row, col * 2 + 1);
        // Pairs fill columns 0–1 and then 2–3 before wrapping: the first call lands at row 0,
        // columns 0 and 1; the second at columns 2 and 3, after which row becomes 1.
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    // A caption with a range: from, the word between, to, and a unit.
    auto placeRange = [&](QWidget *page, QGridLayout *grid, const QString &caption, QWidget *from, const QString &middle,
                          QWidget *to, const QString &unit) {
        // A range is wrapped in one box so it takes a single caption/control slot in the grid.
        auto *box = new QWidget(page);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(from);
        if (!middle.isEmpty())
            h->addWidget(new QLabel(middle, box));
        h->addWidget(to);
        if (!unit.isEmpty())
            h->addWidget(new QLabel(unit, box));
        h->addStretch(1);
        place(page, grid, caption, box);
    };
    using W = TEmployeeWhere;
    // add returns the control it registers, so the order of these calls is the order FillWhere
    // writes the fields.
    place(common, g, gFieldCaptions.Code, add(common, {}, textEdit(common, 30), &W::CodeFld, Kind::Text));
    place(common, g, S("姓名"), add(common, {}, textEdit(common, 30), &W::NameFld, Kind::Text));
    // Kept as a member because FillWhere's Dept case reads edtDept1 directly instead of the mapped
    // control.
    edtDept1 = new TEdit(common);
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->SetLookupKind(TLookupKind::Department);
    place(common, g, S("部门"), add(common, {}, edtDept1, &W::DeptCodeFld, Kind::Dept));
    place(common, g, S("性别"), add(common, {}, combo(common, {S("男"), S("女")}, true), &W::SexFld, Kind::Choice));
    place(common, g, gFieldCaptions.EmployType, add(common, {}, pickCombo(common, plEmployType), &W::EmployTypeFld, Kind::Combo));
    place(common, g, gFieldCaptions.Duty, add(common, {}, pickCombo(common, plDuty), &W::DutyFld, Kind::Combo));
    place(common, g, S("聘用来源"), add(common, {}, pickCombo(common, plComeFrom), &W::ComeFromFld, Kind::Combo));
    place(common, g, S("联系电话"), add(common, {}, textEdit(common), &W::TelFld, Kind::Text));
    placeRange(common, g, S("年龄"), add(common, {}, numberEdit(common), &W::Age1Fld, Kind::Number), S("至"),
               add(common, {}, numberEdit(common), &W::Age2Fld, Kind::Number), S("岁"));
    placeRange(common, g, S("工龄"), add(common, {}, numberEdit(common), &W::WorkAge1Fld, Kind::Number), S("至"),
               add(common, {}, numberEdit(common), &W::WorkAge2Fld, Kind::Number), S("年"));
    placeRange(common, g, S("入职日期"), add(common, {}, dateEdit(common), &W::Joindate1Fld, Kind::Date), S("截止"),
               add(common, {}, dateEdit(common), &W::Joindate2Fld, Kind::Date), QString());
    // Eleven slots precede this point, leaving col at 1, so the half-filled row is closed and the
    // next group starts at the left column.
    if (col) {
        col = 0;
        ++row;
    }
    place(common, g, S("职称"), add(common, {}, pickCombo(common, plJobTitle), &W::JobTitleFld, Kind::Combo));
    place(common, g, S("婚姻"), add(common, {}, pickCombo(common, plMarriage), &W::MarryFld, Kind::Combo));
    QStringList months, days;
    for (int i = 1; i <= 12; ++i)
        months << QString::number(i);
    for (int i = 1; i <= 31; ++i)
        days << QString::number(i);
    // Month and day are Number kinds held in combos: FillWhere converts currentText with toInt,
    // and the blank entry fails the conversion, so it sets no condition.
    placeRange(common, g, S("生日"), add(common, {}, combo(common, months, true), &W::BirthMonthFld, Kind::Number), S("月"),
               add(common, {}, combo(common, days, true), &W::BirthDayFld, Kind::Number), S("日"));
    place(common, g, S("学历"), add(common, {}, pickCombo(common, plDiploma), &W::DiplomaFld, Kind::Combo));
    place(common, g, S("学位"), add(common, {}, pickCombo(common, plDegree), &W::DegreeFld, Kind::Combo));
    place(common, g, gFieldCaptions.Party, add(common, {}, pickCombo(common, plParty), &W::PartyFld, Kind::Combo));
    place(common, g, S("身份证号"), add(common, {}, textEdit(common), &W::IdCodeFld, Kind::Text));
    // Seven slots here leave the row half filled again, so it is closed before the checkbox.
    if (col) {
        col = 0;
        ++row;
    }
    chkDisyes1 = new QCheckBox(S("包括离职人员"), common);
    chkDisyes1->setObjectName(QStringLiteral("chkDisyes1"));
    // Spans columns 1–3, under the controls rather than the captions.
    g->addWidget(chkDisyes1, row, 1, 1, 3);
    // The empty row below the last one takes the spare height, keeping the fields at the top.
    g->setRowStretch(row + 1, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    PageControl1->addTab(common, S("常见项目"));

    // ---- 离职人员 -------------------------------------------------------------
    auto *left = new QWidget(PageControl1);
    auto *gl = new QGridLayout(left);
    row = col = 0;
    placeRange(left, gl, S("离职日期"), add(left, {}, dateEdit(left), &W::DisDate1Fld, Kind::Date), S("至"),
               add(left, {}, dateEdit(left), &W::DisDate2Fld, Kind::Date), QString());
    // Forcing col back to 0 and advancing row puts each item of this page on a line of its own.
    col = 0;
    ++row;
    place(left, gl, S("离职原因"), add(left, {}, textEdit(left, 20), &W::DisTypeFld, Kind::Text));
    col = 0;
    ++row;
    place(left, gl, S("离职叙述"), add(left, {}, textEdit(left, 250), &W::DismarksFld, Kind::Text));
    gl->setRowStretch(row + 1, 1);
    gl->setColumnStretch(1, 1);
    PageControl1->addTab(left, S("离职人员"));

    // ---- 更多 -----------------------------------------------------------------
    auto *more = new QWidget(PageControl1);
    auto *gm = new QGridLayout(more);
    row = col = 0;
    place(more, gm, S("兵役状况"), add(more, {}, combo(more, {S("未服兵役"), S("现役"), S("退役")}, false), &W::MiliviceFld, Kind::Combo));
    place(more, gm, S("宗教信仰"),
          add(more, {},
              combo(more, {S("犹太教"), S("基督教"), S("天主教 "), S("东正教"), S("摩门教"), S("佛教"), S("伊斯兰教"), S("印度教"),
                           S("儒教"), S("道教")},
                    false),
              &W::ReligionFld, Kind::Combo));
    place(more, gm, S("血型"), add(more, {}, combo(more, {"A", "B", "AB", "O"}, false), &W::BloodtypeFld, Kind::Combo));
    place(more, gm, S("工资账号"), add(more, {}, textEdit(more), &W::BankIdFld, Kind::Text));
    place(more, gm, S("医保账号"), add(more, {}, textEdit(more), &W::YiBaoIdFld, Kind::Text));
    place(more, gm, S("养老账号"), add(more, {}, textEdit(more), &W::YangBaoIdFld, Kind::Text));
    placeRange(more, gm, S("毕业日期"), add(more, {}, dateEdit(more), &W::GraduateDate1Fld, Kind::Date), S("截止"),
               add(more, {}, dateEdit(more), &W::GraduateDate2Fld, Kind::Date), QString());
    placeRange(more, gm, S("身高"), add(more, {}, numberEdit(more), &W::Stature1Fld, Kind::Number), S("到"),
               add(more, {}, numberEdit(more), &W::Stature2Fld, Kind::Number), QString());
    place(more, gm, S("毕业学校"), add(more, {}, textEdit(more), &W::SchoolFld, Kind::Text));
    place(more, gm, S("民族"), add(more, {}, pickCombo(more, plFolk), &W::FolkFld, Kind::Combo));
    place(more, gm, S("籍贯"), add(more, {}, textEdit(more), &W::NativeFld, Kind::Text));
    gm->setRowStretch(row + 1, 1);
    gm->setColumnStretch(1, 1);
    gm->setColumnStretch(3, 1);
    PageControl1->addTab(more, S("更多"));

    resize(640, 460);
}

TEmpFindFrm::~TEmpFindFrm() = default;

QWidget *TEmpFindFrm::add(QWidget *, const QString &, QWidget *control, TField *(TEmployeeWhere::*field)() const, Kind kind)
{
    // A throwaway filter is built only to read the field's name through the getter; that name
    // gives the "flt" object name and the lowercase ControlOf key. A second control for the same
    // field replaces the first in m_controls, while both stay in m_map.
    const TEmployeeWhere probe;
    const QString name = (probe.*field)()->FieldName();
    control->setObjectName(QStringLiteral("flt") + name);
    m_map << Mapping{control, field, kind};
    m_controls.insert(name.toLower(), control);
    return control;
}

void TEmpFindFrm::FillWhere(TEmployeeWhere &where) const
{
    // Each getter is called on the caller's filter, so every control writes into the object passed
    // in.
    for (const Mapping &m : m_map) {
        TField *f = (where.*m.Field)();
        switch (m.Type) {
        case Kind::Text: {
            // The static_casts rely on each Kind being paired with the control type given to add
            // in the constructor.
            const QString t = static_cast<QLineEdit *>(m.Control)->text();
            if (!t.isEmpty())
                f->SetValue(t);
            break;
        }
        case Kind::Combo:
        case Kind::Choice: {
            const QString t = static_cast<TqxComboBox *>(m.Control)->currentText();
            if (!t.isEmpty())
                f->SetValue(t);
            break;
        }
        case Kind::Number: {
            // Number serves both line edits and combos, told apart with qobject_cast; only
            // line-edit text is trimmed.
            QString t;
            if (auto *e = qobject_cast<QLineEdit *>(m.Control))
                t = e->text().trimmed();
            else
                t = static_cast<TqxComboBox *>(m.Control)->currentText();
            bool ok = false;
            // For example, " 25" becomes 25 and is set, while "" or "abc" fails and leaves the
            // field untouched.
            const int v = t.toInt(&ok);
            if (ok)
                f->SetValue(v);
            break;
        }
        case Kind::Date: {
            // A null QVariant means no date was picked.
            const QVariant v = static_cast<TqxDateTimePicker *>(m.Control)->AsDate();
            if (!v.isNull())
                f->SetValue(v);
            break;
        }
        case Kind::Dept: {
            // Ignores m.Control, so any Dept mapping reads edtDept1.
            const QString code = edtDept1->GetDepartment().Code;
            if (!code.isEmpty())
                f->SetValue(code);
            break;
        }
        }
    }
    // When the box is checked, DisyesFld is left as Clear made it.
    if (!chkDisyes1->isChecked())
        where.DisyesFld()->SetValue(false);
}

bool TEmpFindFrm::confirm()
{
    // A new filter, cleared before filling, so no values from an earlier search carry over.
    TEmployeeWhere where;
    where.Clear();
    FillWhere(where);
    bool accepted = false;
    // accepted is true when OnSearch is unset, otherwise it takes OnSearch's answer; if the lambda
    // does not finish, it stays false and the dialog stays open.
    RunCommand([&] { accepted = !OnSearch || OnSearch(where); });
    return accepted;
}
