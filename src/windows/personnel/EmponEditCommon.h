#pragma once
// What the parts of the profile window share: its rights, its report group,
// the page captions, the message helpers and the edit face's field bindings.

#include "personnel/EmployeeRecords.h"
#include "windows/personnel/RecordKindOpsFrm.h"
#include "data/MessageSink.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxEdit.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace EmponEdit {

using RecordKinds::S;

enum : int { rtEmployee = 9, rtPrint = 10002, rtInterviewDelete = 38, rtTrialDelete = 49 };
inline constexpr int kProfileReportGroup = 14;

inline const char *const kPageCaptions[] = {"基本信息", "合同管理", "调职记录", "培训记录", "考核情况", "休假记录",
                                     "奖惩记录", "薪资情况", "面试信息", "入职信息", "试用记录", "离职记录"};

inline void message(MsgKind kind, const QString &text)
{
    const QString caption = kind == MsgKind::Error ? S("错误") : kind == MsgKind::Warning ? kWarningCaption : kInfoCaption;
    MessageSink().show(kind, caption, text, MsgButtons::Ok);
}
inline bool askOk(const QString &text)
{
    return MessageSink().show(MsgKind::Warning, kWarningCaption, text, MsgButtons::OkCancel) == MsgResult::Ok;
}

inline bool isEmpty(const QVariant &v) { return !v.isValid() || v.isNull(); }

inline QString dateText(const QVariant &v) { return isEmpty(v) ? QString() : TqxEdit::DateText(v.toDate()); }
inline QString numberText(const QVariant &v) { return isEmpty(v) ? QString() : TqxEdit::FloatText(v.toDouble()); }

// A value as the edit face compares it: dates by day, the rest as text.
inline QString comparable(const QVariant &v)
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
inline const QList<TBinding> &bindings()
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

inline TqxComboBox *combo(QWidget *parent, const char *name, bool typed)
{
    auto *box = new TqxComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetDropDownList(!typed);
    return box;
}

// Refills a pick list's drop-down, keeping what it shows.
inline void fillCombo(TqxComboBox *box, const QStringList &items)
{
    const QString shown = box->Text();
    box->clear();
    box->addItem(QString());
    box->addItems(items);
    box->ShowText(shown);
}

} // namespace EmponEdit
