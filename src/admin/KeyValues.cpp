/*
 * Keeps numbered settings in the keyvalue table, read through a record set that is opened on first
 * use and sorted by KeyId. Every getter and setter first calls EnsureKey, which leaves the cursor
 * on the key's row and creates that row when it is missing. Setters then call StoreValue, which
 * writes all four value columns inside ChangeHistory::Tracked and copies them into the cached row.
 * TFieldCaptions maps each caption key to one of its string members through ByKey, and loads or
 * saves those members through a TKeyValue2.
 */
#include "admin/KeyValues.h"

#include "admin/ChangeHistory.h"

#include "data/Errors.h"

TKeyValue2 gKeyValues;
TFieldCaptions gFieldCaptions;

// ============================================================================
// TKeyValue2
// ============================================================================

TKeyValue2::TKeyValue2()
{
    m_keyId = AddField(TIntegerField, QStringLiteral("KeyId"), -1, true, QString());
    m_vint = AddField(TIntegerField, QStringLiteral("Vint"), -1, true, QString());
    m_vstr = AddField(TMemoField, QStringLiteral("Vstr"), -1, true, QString());
    m_vfloat = AddField(TFloatField, QStringLiteral("Vfloat"), -1, true, QString());
    m_vbool = AddField(TBooleanField, QStringLiteral("Vbool"), -1, true, QString());
}

bool TKeyValue2::locate(int key) { return m_dataSet.Locate(QStringLiteral("KeyId"), key); }

void TKeyValue2::EnsureKey(int key)
{
    const QString select = QStringLiteral("select * from keyvalue order by KeyId");
    if (!Active())
        Open(select);
    // The getters read the current row, so EnsureKey must return with the cursor on the key's row.
    if (locate(key))
        return;
    // One insert, then one more look: another workstation may have created
    // the row in the meantime, which serves as well.
    Close();
    try {
        gDatabase->ExecSQL(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId)"),
                           {DBParam(QStringLiteral("KeyId"), key)});
    } catch (const EDbError &e) {
        // A unique violation means another workstation inserted the key first. Any other database
        // error propagates.
        if (!e.isUniqueViolation())
            throw;
    }
    // Reopening reloads the table, so the row inserted here or by another workstation is now in
    // the cache.
    Open(select);
    if (!locate(key))
        throw EError(QStringLiteral("无法建立设置项 %1.").arg(key));
}

int TKeyValue2::GetInt(int key)
{
    EnsureKey(key);
    return m_vint->AsInteger();
}

QString TKeyValue2::GetStr(int key)
{
    EnsureKey(key);
    return m_vstr->AsString();
}

bool TKeyValue2::GetBool(int key)
{
    EnsureKey(key);
    return m_vbool->AsBoolean();
}

double TKeyValue2::GetFloat(int key)
{
    EnsureKey(key);
    return m_vfloat->AsFloat();
}

void TKeyValue2::SetInt(int key, int value)
{
    EnsureKey(key);
    StoreValue(key, QString(), true, 0, value);
}

void TKeyValue2::SetStr(int key, const QString &value)
{
    EnsureKey(key);
    StoreValue(key, value, true, 0, 0);
}

void TKeyValue2::SetBool(int key, bool value)
{
    EnsureKey(key);
    StoreValue(key, QString(), value, 0, 0);
}

void TKeyValue2::StoreValue(int key, const QString &text, bool flag, double number, int integer)
{
    // The update, the fallback insert and the cache mirroring all run inside the tracked block for
    // this key's keyvalue row.
    ChangeHistory::Tracked({{QStringLiteral("keyvalue"), QStringLiteral("KeyId"), key}}, [&] {
        // An empty text is stored as an empty text, not as NULL.
        const QString stored = text.isNull() ? QStringLiteral("") : text;
        const TDBParameters params{DBParam(QStringLiteral("Vstr"), stored), DBParam(QStringLiteral("Vint"), integer),
                                   DBParam(QStringLiteral("Vfloat"), number), DBParam(QStringLiteral("Vbool"), flag),
                                   DBParam(QStringLiteral("KeyId"), key)};
        const int rows = gDatabase->ExecSQL(
            QStringLiteral("update keyvalue set Vstr=:Vstr, Vint=:Vint, Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"),
            params);
        // When no row was updated, because the row was deleted after EnsureKey, the same
        // parameters are used to insert it.
        if (rows == 0) {
            gDatabase->ExecSQL(QStringLiteral("insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)"
                                              "values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)"),
                               params);
        }
        // A closed cache has nothing to mirror: the next EnsureKey reopens it from the database.
        if (!Active())
            return;
        if (locate(key)) {
            m_dataSet.Edit();
        } else {
            // The key is missing from an open cache, so a new cached row is appended and given its
            // KeyId before the values are set.
            m_dataSet.Append();
            m_keyId->SetAsInteger(key);
        }
        m_vstr->SetAsString(stored);
        m_vint->SetAsInteger(integer);
        m_vfloat->SetAsFloat(number);
        m_vbool->SetAsBoolean(flag);
        m_dataSet.Post();
    });
}

bool TKeyValue2::EmpTreeSwitch(int position)
{
    // Valid positions run from 0 to 7, which is 24 minus 17. For example, position 8 throws.
    if (position < 0 || position > skEmpTreeLast - skEmpTreeFirst)
        throw EError(QStringLiteral("职员浏览的分类开关 %1 不存在.").arg(position));
    // The departments' branch (the first switch) shows until it is set.
    if (position == 0
        && gDatabase->Scalar(QStringLiteral("select count(*) from keyvalue where KeyId=:KeyId"),
                             {DBParam(QStringLiteral("KeyId"), skEmpTreeFirst)})
                   .toInt()
            == 0)
        return true;
    // Reached for switches 1 to 7, or for switch 0 once its row exists. For example, position 3
    // reads the flag of key 20.
    return GetBool(skEmpTreeFirst + position);
}

void TKeyValue2::SetEmpTreeSwitch(int position, bool on)
{
    if (position < 0 || position > skEmpTreeLast - skEmpTreeFirst)
        throw EError(QStringLiteral("职员浏览的分类开关 %1 不存在.").arg(position));
    // Uses the same mapping as EmpTreeSwitch: position 0 writes key 17, and position 7 writes key
    // 24.
    SetBool(skEmpTreeFirst + position, on);
}

// ============================================================================
// TFieldCaptions
// ============================================================================

namespace {
// These are the 22 caption keys that Load and Save walk, in this order. The list must agree with
// IsCaptionKey and ByKey.
const int kCaptionKeys[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                            112, 113, 114, 115, 116, 117, 118, 125, 126, 127, 128};
} // namespace

bool TFieldCaptions::IsCaptionKey(int key) { return (key >= 101 && key <= 118) || (key >= 125 && key <= 128); }

QString TFieldCaptions::DefaultCaption(int key)
{
    switch (key) {
    case skCodeCaption: return QStringLiteral("档案号");
    case skDutyCaption: return QStringLiteral("岗位");
    case skPartyCaption: return QStringLiteral("政貌");
    case skEmployTypeCaption: return QStringLiteral("用工形式");
    // The user-defined captions (keys 101 to 118) have no default, so they get an empty text.
    default: return QString();
    }
}

QString &TFieldCaptions::ByKey(int key)
{
    // Keys 101 to 112 map to S[0] to S[11], so 105 gives S[4]. Keys 113 to 115 map to F, and 116
    // to 118 map to D, so 117 gives D[1].
    if (key >= skTextCaptionFirst && key < skNumberCaptionFirst)
        return S[key - skTextCaptionFirst];
    if (key >= skNumberCaptionFirst && key < skDateCaptionFirst)
        return F[key - skNumberCaptionFirst];
    if (key >= skDateCaptionFirst && key <= 118)
        return D[key - skDateCaptionFirst];
    switch (key) {
    case skCodeCaption: return Code;
    case skDutyCaption: return Duty;
    case skPartyCaption: return Party;
    case skEmployTypeCaption: return EmployType;
    // Keys 119 to 124, and any key outside the caption ranges, end here.
    default: throw EError(QStringLiteral("设置项 %1 不是字段名称.").arg(key));
    }
}

void TFieldCaptions::Load(TKeyValue2 &settings)
{
    for (const int key : kCaptionKeys) {
        const QString stored = settings.GetStr(key);
        // An empty stored text, which includes a row that EnsureKey has just created, falls back
        // to the default. For S, F and D captions that default is empty.
        ByKey(key) = stored.isEmpty() ? DefaultCaption(key) : stored;
    }
}

void TFieldCaptions::Save(TKeyValue2 &settings) const
{
    // ByKey is non-const and returns a writable reference, so the const Save works on a copy.
    TFieldCaptions copy = *this;
    for (const int key : kCaptionKeys)
        settings.SetStr(key, copy.ByKey(key));
}
