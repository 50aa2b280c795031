// Training: the training records of employees with their editor, the
// training organisations and courses with their dialogs, the course picker.

#include "windows/personnel/RecordKindOpsFrm.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "windows/personnel/RecordPickFrm.h"

using namespace RecordKinds;

namespace {

// ---- Organisations -------------------------------------------------------------

TRecordDialogDef organDialog()
{
    TRecordDialogDef d;
    // An existing organisation is edited under "修改"; a new one gets "新建机构".
    d.Caption = S("修改");
    d.NewCaption = S("新建机构");
    d.KeyField = QStringLiteral("OrganId");
    d.Fields = {field("Organization", "机构名称", TEditKind::Text, "机构名称必须填写"),
                valuesField("Organtype", "机构类型", [] { return TTrainOrganSet::OrganTypes(); }),
                field("Tel", "电话号码", TEditKind::Text),
                field("Fax", "传真号码", TEditKind::Text),
                field("Website", "机构网站", TEditKind::Text),
                field("Addr", "机构地址", TEditKind::Text),
                field("Linkman", "联系人", TEditKind::Text),
                field("LinkmanTel", "联系人电话", TEditKind::Text),
                field("LinkmanEmail", "联系人电邮", TEditKind::Text),
                field("Notes", "备注", TEditKind::Memo)};
    d.SaveRight = 33;
    return d;
}

// A new organisation through its dialog; its name, or empty.
QString addOrgan(QWidget *owner)
{
    const TKindCodec<RTrainOrgan> codec = registerCodec<TTrainOrganSet, RTrainOrgan>();
    // The dialog starts from the values of an empty RTrainOrgan.
    QVariantMap v = codec.To(RTrainOrgan{});
    // The save callback writes the stored record back into the values. Cancelling or a failed save
    // returns an empty name, which callers read as "nothing added".
    if (!TRecordDialog::Edit(organDialog(), v, [codec](QVariantMap &values) {
            RTrainOrgan r = codec.From(values);
            if (!TTrainOrganSet::Save(r))
                return false;
            values = codec.To(r);
            return true;
        }, owner))
        return QString();
    return v.value(QStringLiteral("Organization")).toString();
}

// ---- Courses -------------------------------------------------------------------

QString organNames()
{
    QStringList names;
    for (const RTrainOrgan &o : TTrainOrganSet::AllOrgans())
        names << o.Organization;
    // One name per line, joined by CRLF; this is the value list of the course's OrganName field.
    return names.join(QStringLiteral("\r\n"));
}

TRecordDialogDef courseDialog()
{
    TRecordDialogDef d;
    d.Caption = S("培训课程");
    d.KeyField = QStringLiteral("CourseId");
    // The organisation is chosen by name from the stored ones; "..." adds one.
    TEditField organ = valuesField("OrganName", "培训机构", organNames);
    organ.Pick = [](QWidget *owner, QVariantMap &v) {
        const QString name = addOrgan(owner);
        // If no organisation was added, the values stay as they were and the pick reports failure.
        if (name.isEmpty())
            return false;
        v.insert(QStringLiteral("OrganName"), name);
        return true;
    };
    d.Fields = {field("CourseName", "课程名称", TEditKind::Text, "课程名称必须填写"),
                valuesField("CourseType", "课程类别", [] { return TTrainCourseSet::CourseTypes(); }),
                organ,
                field("BeginDate", "开课时间", TEditKind::OptionalDate),
                field("EndDate", "结束时间", TEditKind::OptionalDate),
                field("CourseHours", "课时", TEditKind::Number),
                field("CourseFund", "费用", TEditKind::Number),
                field("ForDept", "主办部门", TEditKind::Text),
                field("ForObject", "培训对象", TEditKind::Text),
                field("CourseNotes", "备注", TEditKind::Memo)};
    d.SaveRight = 34;
    return d;
}

class TCourseOps : public TKindOps<TTrainCourseList, RTrainCourse> {
public:
    TCourseOps() : TKindOps(courseDialog(), registerCodec<TTrainCourseSet, RTrainCourse>(), QStringLiteral("CourseId"))
    {
        // Saved with the key of the organisation named in the dialog.
        m_list.OnEdit = [this, onEdit = m_list.OnEdit](const RTrainCourse &r, const TTrainCourseList::Callbacks &c) {
            TTrainCourseList::Callbacks named = c;
            named.Save = [c](RTrainCourse &rec) {
                // A name that matches no organisation saves with key 0. When several organisations
                // share a name, the last one matched wins.
                rec.OrganId = 0;
                for (const RTrainOrgan &o : TTrainOrganSet::AllOrgans())
                    if (o.Organization == rec.OrganName)
                        rec.OrganId = o.OrganId;
                return c.Save(rec);
            };
            onEdit(r, named);
        };
    }
};

// ---- Training records ------------------------------------------------------------

// "..." of the course: the course picker; the course's data into the record.
bool pickCourse(QWidget *owner, QVariantMap &v)
{
    // A full TCourseOps is used so that "新建" in the picker goes through the course dialog and its
    // key lookup. Layout 17 is also the course list's layout.
    TCourseOps courses;
    courses.Search();
    TRecordPickFrm picker(S("课程查找"), courses.Rows(), 17, owner);
    // Capturing by reference is valid because the button can only run during picker.exec, inside
    // this function.
    picker.SetNew([&courses, &picker] { courses.New(&picker); });
    if (picker.exec() != QDialog::Accepted)
        return false;
    // After accept, the current row of the course rows is the chosen course. Its fields are copied
    // under the training record's names, for example CourseId to TrnCourseId.
    TDataSet *rows = courses.Rows();
    auto value = [rows](const char *name) { return rows->FieldByName(QString::fromLatin1(name))->Value(); };
    v.insert(QStringLiteral("TrnCourseId"), value("CourseId"));
    v.insert(QStringLiteral("TrnCourseName"), value("CourseName"));
    v.insert(QStringLiteral("TrnOrgan"), value("OrganName"));
    v.insert(QStringLiteral("CrsForDept"), value("ForDept"));
    v.insert(QStringLiteral("CrsBeginDate"), value("BeginDate"));
    v.insert(QStringLiteral("CrsEndDate"), value("EndDate"));
    v.insert(QStringLiteral("CrsHours"), value("CourseHours"));
    v.insert(QStringLiteral("CrsFund"), value("CourseFund"));
    return true;
}

TRecordEditorDef trainEditor()
{
    TRecordEditorDef d;
    d.Caption = S("培训");
    TEditField course = field("TrnCourseName", "课程名称", TEditKind::Picked, "课程必须填写");
    course.Pick = pickCourse;
    d.Fields = {field("TrnEmpcode", "", TEditKind::ReadOnly),
                field("TrnEmpname", "姓名", TEditKind::ReadOnly),
                field("TrnEmpdept", "培训部门", TEditKind::Text),
                field("TrnLogdate", "记录日期", TEditKind::Date),
                course,
                field("TrnOrgan", "培训机构", TEditKind::ReadOnly),
                field("CrsBeginDate", "开课时间", TEditKind::ReadOnly),
                field("CrsEndDate", "结束时间", TEditKind::ReadOnly),
                field("CrsHours", "课时", TEditKind::ReadOnly),
                field("CrsFund", "费用", TEditKind::ReadOnly),
                field("TrnPoint", "考核成绩", TEditKind::Number),
                valuesField("TrnGrade", "考核等级", [] { return TTrainSet::Grades(); }),
                field("TrnComment", "评论", TEditKind::Memo),
                field("TrnNotes", "备注", TEditKind::Memo)};
    // The code field's caption, left empty above, comes from gFieldCaptions.
    d.Fields[0].Caption = gFieldCaptions.Code;
    d.SaveRight = 32;
    d.DeleteRight = 31;
    d.DeleteQuestion = framed("确定要撤消该记录吗?");
    d.CloseQuestion = S("\r信息已修改, 是否保存?\t\t");
    // The picked employee's key, code, name and department.
    d.NewDefaults = [](QVariantMap &v) {
        v.insert(QStringLiteral("TrnEmpid"), v.value(QStringLiteral("EmpId")));
        v.insert(QStringLiteral("TrnEmpcode"), v.value(QStringLiteral("EmpCode")));
        v.insert(QStringLiteral("TrnEmpname"), v.value(QStringLiteral("EmpName")));
        REmployee e;
        // The department is filled only when the employee can be read; otherwise TrnEmpdept stays
        // as it is.
        if (TEmployeeSet::ReadEmployee(v.value(QStringLiteral("EmpId")).toInt(), e))
            v.insert(QStringLiteral("TrnEmpdept"), e.DutyDeptName);
        setNow(v, {"TrnLogdate"});
    };
    return d;
}

} // namespace

IRecordListOps *RecordKinds::NewTrainingOps()
{
    // A new list object keyed on TrnId, using the training editor. OpenTrainings hands it to show.
    return new TKindOps<TTrainList, RTrain>(trainEditor(), registerCodec<TTrainSet, RTrain>(), QStringLiteral("TrnId"));
}

namespace RecordWindows {

void NewTraining(QWidget *owner, int empId)
{
    // Opens the training editor on a new record for the employee with key empId.
    newRecordFor<TTrainSet, RTrain>(trainEditor(), owner, empId, QStringLiteral("TrnId"));
}

TRecordListFrm *OpenTrainOrgans(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("培训机构");
    d.LayoutId = 16;
    d.Filters = {text("机构名称", "Organization"), text("机构类型", "Organtype"), text("电话号码", "Tel"),
                 text("传真号码", "Fax"),          text("机构网站", "Website"),   text("机构地址", "Addr"),
                 text("联系人", "Linkman"),        text("联系人电话", "LinkmanTel"), text("联系人电邮", "LinkmanEmail"),
                 text("备    注", "Notes")};
    auto *frm = show(d,
                     new TKindOps<TTrainOrganList, RTrainOrgan>(organDialog(), registerCodec<TTrainOrganSet, RTrainOrgan>(),
                                                                QStringLiteral("OrganId")),
                     owner);
    // The query runs at once through RunCommand, so the list opens already filled.
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenTrainCourses(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("培训课程");
    d.LayoutId = 17;
    d.Filters = {text("课程名称", "CourseName"),
                 text("课程类别", "CourseType"),
                 dates("开课时间", "BeginDate1", "BeginDate2", "至"),
                 dates("结束时间", "EndDate1", "EndDate2", "至"),
                 text("主办部门", "ForDept"),
                 text("培训对象", "ForObject"),
                 numbers("课时", "CourseHours1", "CourseHours2"),
                 numbers("费用", "CourseFund1", "CourseFund2"),
                 text("备    注", "CourseNotes")};
    // TCourseOps makes edits started from the course list look up the organisation key too.
    auto *frm = show(d, new TCourseOps, owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

TRecordListFrm *OpenTrainings(QWidget *owner)
{
    TRecordListDef d;
    d.Caption = S("培训记录");
    d.LayoutId = 18;
    d.Filters = {text("所在部门", "TrnEmpdept"),
                 text("职员姓名", "TrnEmpname"),
                 text("课程名称", "TrnCourse"),
                 text("培训机构", "TrnOrgan"),
                 dates("记录日期", "TrnLogdate1", "TrnLogdate2", "至"),
                 values("考核等级", "TrnGrade", [] { return TTrainSet::Grades(); }),
                 numbers("考核成绩", "TrnPoint1", "TrnPoint2"),
                 text("评论", "TrnComment"),
                 text("备    注", "TrnNotes")};
    // Both buttons open the organisation and course lists from this window, which becomes their
    // owner.
    d.Actions = {{S("培训机构"), [](QWidget *w) { OpenTrainOrgans(w); }},
                 {S("培训课程"), [](QWidget *w) { OpenTrainCourses(w); }}};
    // The records window shares its operations with NewTrainingOps, so its editor is the same one
    // NewTraining uses.
    auto *frm = show(d, NewTrainingOps(), owner);
    RunCommand([frm] { frm->Query(); });
    return frm;
}

} // namespace RecordWindows
