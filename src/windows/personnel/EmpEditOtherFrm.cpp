/*
 * Builds record dialogs for an employee's other items, custom fields, relatives, work history and
 * education. Each one describes its fields in a TRecordDialogDef and turns the record into a
 * QVariantMap keyed by field name. TRecordDialog::Edit then edits that map, and each save attempt
 * rebuilds a record from it and hands the record to the caller's save. The caller's record is
 * overwritten only when Edit returns true, so a rejected dialog leaves it unchanged.
 */
#include "windows/personnel/EmpEditOtherFrm.h"

#include "windows/personnel/RecordKindOpsFrm.h"

using namespace RecordKinds;

namespace {

// The dialog on the record's values; the save receives the record built
// from them.
template <class R>
bool editWith(const TRecordDialogDef &def, const TKindCodec<R> &codec, QWidget *owner, R &r,
              const std::function<bool(R &)> &save)
{
    // The map starts from the record's codec columns.
    QVariantMap v = codec.To(r);
    if (!TRecordDialog::Edit(def, v, [&](QVariantMap &values) {
            R rec = codec.From(values);
            // A missing save counts as failure, so without one the dialog can accept nothing.
            if (!save || !save(rec))
                return false;
            // After a successful save, the map is rebuilt from the saved record, so anything the
            // save changed comes back into the values.
            values = codec.To(rec);
            return true;
        }, owner))
        return false;
    // The caller's record is rebuilt from the final map.
    r = codec.From(v);
    return true;
}

std::function<QString()> lines(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << S(i);
    // The items are joined with CRLF into one string: {"A", "B"} gives "A\r\nB".
    return [out] { return out.join(QStringLiteral("\r\n")); };
}

TEditField choiceField(const char *name, const char *caption, std::function<QString()> items)
{
    TEditField f = field(name, caption, TEditKind::Choice);
    f.Values = std::move(items);
    return f;
}

// A date shown as today while the record has none.
QVariant todayWhenEmpty(const QVariant &v)
{
    // A null or invalid date becomes today at midnight; any other value passes through unchanged.
    return v.isNull() || !v.isValid() ? QVariant(QDateTime(ClockToday(), QTime(0, 0))) : v;
}

} // namespace

namespace TEmpEditOtherFrm {

bool EditOtherItems(QWidget *owner, REmployee &e, const std::function<bool(REmployee &)> &save)
{
    using R = REmployee;
    TKindCodec<R> c;
    c.Columns = {member(&R::Milivice, "Milivice"),     member(&R::Degree, "Degree"),
                 member(&R::Religion, "Religion"),     member(&R::Specialty, "Specialty"),
                 member(&R::School, "School"),         member(&R::GraduateDate, "GraduateDate"),
                 member(&R::YiBaoId, "YiBaoId"),       member(&R::YangBaoId, "YangBaoId"),
                 member(&R::Stature, "Stature"),       member(&R::Bloodtype, "Bloodtype"),
                 member(&R::Biography, "Biography"),   member(&R::SocialRelation, "SocialRelation"),
                 member(&R::Rewards, "Rewards"),       member(&R::Techtitles, "Techtitles"),
                 member(&R::Training, "Training")};
    TRecordDialogDef d;
    d.Caption = S("其他");
    d.Fields = {choiceField("Milivice", "兵役状况", lines({"未服兵役", "现役", "退役"})),
                pickField("Degree", "获得学位", plDegree),
                choiceField("Religion", "宗教信仰",
                            lines({"犹太教", "基督教", "天主教 ", "东正教", "摩门教", "佛教", "伊斯兰教", "印度教", "儒教", "道教"})),
                field("Specialty", "所学专业", TEditKind::Text),
                field("School", "毕业学校", TEditKind::Text),
                field("GraduateDate", "毕业日期", TEditKind::Date),
                field("YiBaoId", "医保帐号", TEditKind::Text),
                field("YangBaoId", "养保帐号", TEditKind::Text),
                field("Stature", "身高", TEditKind::Digits),
                choiceField("Bloodtype", "血型", lines({"A", "B", "AB", "O"}))};
    d.Tabs = {field("Biography", "个人简历", TEditKind::Memo), field("SocialRelation", "社会关系", TEditKind::Memo),
              field("Rewards", "奖惩记录", TEditKind::Memo), field("Techtitles", "职称评定", TEditKind::Memo),
              field("Training", "培训记录", TEditKind::Memo)};
    // What the dialog does not show stays as it was.
    const R held = e;
    // The rebuild starts from the held copy and sets only the columns present in the map. Members
    // outside the codec keep their values.
    const auto from = [c, held](const QVariantMap &v) {
        R r = held;
        for (const TRegisterColumn<R> &col : c.Columns)
            if (v.contains(col.Name))
                col.Set(r, v.value(col.Name));
        return r;
    };
    R start = e;
    // An employee without a graduation date shows today, and that date is what gets saved if the
    // field is left as it is.
    start.GraduateDate = todayWhenEmpty(e.GraduateDate);
    QVariantMap v = c.To(start);
    if (!TRecordDialog::Edit(d, v, [&](QVariantMap &values) {
            R rec = from(values);
            if (!save || !save(rec))
                return false;
            values = c.To(rec);
            return true;
        }, owner))
        return false;
    e = from(v);
    return true;
}

bool EditCustomFields(QWidget *owner, REmployee &e, const std::function<bool(REmployee &)> &save)
{
    TRecordDialogDef d;
    d.Caption = S("其他");
    // The index counts from 0 but the name from 1: kind 'S' with index 0 gives "S1".
    auto name = [](char kind, int i) { return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(i + 1); };
    // Captioned with their labels, or their names while unlabelled.
    auto custom = [&d, name](char kind, int i, const QString &label, TEditKind edit) {
        TEditField f;
        f.Name = name(kind, i);
        f.Caption = label.isEmpty() ? f.Name : label;
        f.Kind = edit;
        d.Fields << f;
    };
    // These are twelve text, three number and three date fields, one for each slot of e.S, e.F and
    // e.D.
    for (int i = 0; i < 12; ++i)
        custom('S', i, gFieldCaptions.S[i], TEditKind::Text);
    for (int i = 0; i < 3; ++i)
        custom('F', i, gFieldCaptions.F[i], TEditKind::Number);
    for (int i = 0; i < 3; ++i)
        custom('D', i, gFieldCaptions.D[i], TEditKind::Date);
    d.Fields << field("OtherNote", "备注", TEditKind::Memo);

    QVariantMap v{{QStringLiteral("OtherNote"), e.OtherNote}};
    for (int i = 0; i < 12; ++i)
        v.insert(name('S', i), e.S[i]);
    for (int i = 0; i < 3; ++i) {
        v.insert(name('F', i), e.F[i]);
        // Empty custom dates are shown as today.
        v.insert(name('D', i), todayWhenEmpty(e.D[i]));
    }
    // The rebuild starts from e, so members other than these fields keep their values.
    auto from = [&e, name](const QVariantMap &values) {
        REmployee r = e;
        for (int i = 0; i < 12; ++i)
            r.S[i] = values.value(name('S', i)).toString();
        for (int i = 0; i < 3; ++i) {
            r.F[i] = values.value(name('F', i));
            r.D[i] = values.value(name('D', i));
        }
        r.OtherNote = values.value(QStringLiteral("OtherNote")).toString();
        return r;
    };
    REmployee saved;
    if (!TRecordDialog::Edit(d, v, [&](QVariantMap &values) {
            REmployee r = from(values);
            if (!save || !save(r))
                return false;
            saved = r;
            return true;
        }, owner))
        return false;
    // Unlike editWith, e becomes the record exactly as the save accepted it, not a record read
    // back from the map.
    e = saved;
    return true;
}

bool EditRelative(QWidget *owner, TRelationshipData &r, const std::function<bool(TRelationshipData &)> &save)
{
    using R = TRelationshipData;
    TKindCodec<R> c;
    c.Columns = {member(&R::Id, "Id"),           member(&R::EmpId, "EmpId"),
                 member(&R::Name, "Name"),       member(&R::Relation, "Relation"),
                 member(&R::Birthday, "Birthday"), member(&R::CompanyDuty, "CompanyDuty"),
                 member(&R::Note, "Note")};
    TRecordDialogDef d;
    d.Caption = S("社会关系");
    d.Fields = {field("Name", "姓名", TEditKind::Text),           field("Relation", "关系", TEditKind::Text),
                field("Birthday", "出生日期", TEditKind::OptionalDate), field("CompanyDuty", "工作单位及职务", TEditKind::Text),
                field("Note", "备注", TEditKind::Memo)};
    // Id and EmpId are codec columns but not dialog fields, so they pass through the map
    // unchanged. The same holds for the two editors below.
    return editWith(d, c, owner, r, save);
}

bool EditWorkHistory(QWidget *owner, TWorkstoryData &r, const std::function<bool(TWorkstoryData &)> &save)
{
    using R = TWorkstoryData;
    TKindCodec<R> c;
    c.Columns = {member(&R::Id, "Id"),         member(&R::EmpId, "EmpId"),     member(&R::BeginDate, "BeginDate"),
                 member(&R::EndDate, "EndDate"), member(&R::Company, "Company"), member(&R::Duty, "Duty"),
                 member(&R::Attester, "Attester"), member(&R::Note, "Note")};
    TRecordDialogDef d;
    d.Caption = S("工作经历");
    d.Fields = {field("BeginDate", "开始日期", TEditKind::OptionalDate), field("EndDate", "结止日期", TEditKind::OptionalDate),
                field("Company", "工作单位", TEditKind::Text),          field("Duty", "职务", TEditKind::Text),
                field("Attester", "证明人", TEditKind::Text),           field("Note", "备注", TEditKind::Memo)};
    return editWith(d, c, owner, r, save);
}

bool EditEducation(QWidget *owner, TEducationData &r, const std::function<bool(TEducationData &)> &save)
{
    using R = TEducationData;
    TKindCodec<R> c;
    c.Columns = {member(&R::Id, "Id"),         member(&R::EmpId, "EmpId"),   member(&R::BeginDate, "BeginDate"),
                 member(&R::EndDate, "EndDate"), member(&R::School, "School"), member(&R::Major, "Major"),
                 member(&R::Attester, "Attester"), member(&R::Note, "Note")};
    TRecordDialogDef d;
    d.Caption = S("学习简历");
    d.Fields = {field("BeginDate", "开始日期", TEditKind::OptionalDate), field("EndDate", "结止日期", TEditKind::OptionalDate),
                field("School", "院校及系", TEditKind::Text),           field("Major", "学历", TEditKind::Text),
                field("Attester", "证明人", TEditKind::Text),           field("Note", "备注", TEditKind::Memo)};
    return editWith(d, c, owner, r, save);
}

} // namespace TEmpEditOtherFrm
