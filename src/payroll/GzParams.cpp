/*
 * Keeps gz_params: named numeric values of one account set, each valid from a start year and
 * month. TgzParamSet opens one set's rows as a dataset. SaveParam validates a row and writes it
 * inside a transaction, refusing a second row with the same set, name, year and month. It then
 * mirrors the saved row into the open dataset. ValuesFor picks, for each name, the value in force
 * in a given month.
 */
#include "payroll/GzParams.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"

#include <cmath>

// The field pointers are kept so that GetRecord and writeRow avoid looking fields up by name.
TgzParamSet::TgzParamSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_account = AddField(TIntegerField, QStringLiteral("AcountId"), 0, false, QString());
    m_name = AddField(TWideStringField, QStringLiteral("ParamName"), 50, true, QStringLiteral("参数名称"));
    m_value = AddField(TFloatField, QStringLiteral("ParamValue"), 0, true, QStringLiteral("数值"));
    m_year = AddField(TIntegerField, QStringLiteral("ValidYear"), 0, true, QStringLiteral("起始年"));
    m_month = AddField(TIntegerField, QStringLiteral("ValidMonth"), 0, true, QStringLiteral("起始月"));
    m_note = AddField(TWideStringField, QStringLiteral("Note"), 100, true, QStringLiteral("备注"));
    m_name->SetDisplayWidth(150);
    m_value->SetDisplayWidth(100);
    m_year->SetDisplayWidth(60);
    m_month->SetDisplayWidth(60);
    m_note->SetDisplayWidth(240);
}

// The ordering keeps each name's versions together, oldest start month first.
void TgzParamSet::OpenByAccount(int accountId)
{
    Open(QStringLiteral("select * from gz_params where AcountId=:AcountId order by ParamName, ValidYear, ValidMonth"),
         {DBParam(QStringLiteral("AcountId"), accountId)});
}

RgzParam TgzParamSet::GetRecord() const
{
    RgzParam r;
    r.Id = m_id->AsInteger();
    r.AcountId = m_account->AsInteger();
    r.ParamName = m_name->AsString();
    r.ParamValue = m_value->AsFloat();
    r.ValidYear = m_year->AsInteger();
    r.ValidMonth = m_month->AsInteger();
    r.Note = m_note->AsString();
    return r;
}

// The caller must already have put the dataset into Append or Edit. Post is the caller's job too.
void TgzParamSet::writeRow(const RgzParam &r)
{
    m_id->SetAsInteger(r.Id);
    m_account->SetAsInteger(r.AcountId);
    m_name->SetAsString(r.ParamName);
    m_value->SetAsFloat(r.ParamValue);
    m_year->SetAsInteger(r.ValidYear);
    m_month->SetAsInteger(r.ValidMonth);
    m_note->SetAsString(r.Note);
}

// Validation runs on a copy with a trimmed name. r takes the saved values, including a new Id,
// only after a successful write.
bool TgzParamSet::SaveParam(RgzParam &r)
{
    RgzParam saved = r;
    saved.ParamName = r.ParamName.trimmed();
    if (saved.ParamName.isEmpty())
        throw EError(QStringLiteral("参数名称必须填写"));
    if (saved.ParamName.size() > 50)
        throw EError(QStringLiteral("参数名称不能超过 50 个字符"));
    // Brackets, ASCII and full-width colons, and NUL are all refused in the name.
    for (const QChar c : {QChar(u'['), QChar(u']'), QChar(u':'), QChar(u'：'), QChar(0)}) {
        if (saved.ParamName.contains(c))
            throw EError(QStringLiteral("参数名称不能含有\"[\", \"]\"或冒号"));
    }
    if (saved.Note.contains(QChar(0)))
        throw EError(QStringLiteral("备注中含有无效的字符(NUL),请重新输入."));
    if (saved.Note.size() > 100)
        throw EError(QStringLiteral("备注不能超过 100 个字符"));
    // NaN and infinities are refused, since they could not be stored as a plain number.
    if (!std::isfinite(saved.ParamValue))
        throw EError(QStringLiteral("参数\"%1\"的数值不是有效的数字").arg(saved.ParamName));
    if (saved.ValidYear < 1900 || saved.ValidYear > 9999)
        throw EError(QStringLiteral("起始年必须在 1900 到 9999 之间"));
    if (saved.ValidMonth < 1 || saved.ValidMonth > 12)
        throw EError(QStringLiteral("起始月必须在 1 到 12 之间"));
    const bool isNew = saved.Id <= 0;
    // This local exception separates "no row was written", which returns false, from an EError,
    // which propagates to the caller.
    struct NotOneRow {};
    try {
        InTransaction([&] {
            LockKeys(QStringLiteral("gz_params"));
            QSqlQuery q = gDatabase->RunQuery(
                QStringLiteral("select Id from gz_params where AcountId=:AcountId and ParamName=:ParamName "
                               "and ValidYear=:ValidYear and ValidMonth=:ValidMonth"),
                {DBParam(QStringLiteral("AcountId"), saved.AcountId), DBParam(QStringLiteral("ParamName"), saved.ParamName),
                 DBParam(QStringLiteral("ValidYear"), saved.ValidYear), DBParam(QStringLiteral("ValidMonth"), saved.ValidMonth)});
            // A match with a different Id is a clash. Saving a row over its own unchanged key
            // passes. Only the first match is compared.
            const bool taken = q.next() && q.value(0).toInt() != saved.Id;
            q.finish();
            if (taken)
                throw EError(QStringLiteral("参数\"%1\"从%2年%3月起的值已经存在")
                                 .arg(saved.ParamName).arg(saved.ValidYear).arg(saved.ValidMonth));
            TDBParameters params{DBParam(QStringLiteral("AcountId"), saved.AcountId),
                                 DBParam(QStringLiteral("ParamName"), saved.ParamName),
                                 DBParam(QStringLiteral("ParamValue"), saved.ParamValue),
                                 DBParam(QStringLiteral("ValidYear"), saved.ValidYear),
                                 DBParam(QStringLiteral("ValidMonth"), saved.ValidMonth),
                                 DBParam(QStringLiteral("Note"), saved.Note)};
            int rows = 0;
            if (isNew) {
                rows = InsertWithNewKey(QStringLiteral("gz_params"), QStringLiteral("Id"),
                                        QStringLiteral("insert into gz_params(Id, AcountId, ParamName, ParamValue, ValidYear, "
                                                       "ValidMonth, Note)values(:Id, :AcountId, :ParamName, :ParamValue, "
                                                       ":ValidYear, :ValidMonth, :Note)"),
                                        params, &saved.Id);
            } else {
                params << DBParam(QStringLiteral("Id"), saved.Id);
                rows = gDatabase->ExecSQL(QStringLiteral("update gz_params set AcountId=:AcountId, ParamName=:ParamName, "
                                                         "ParamValue=:ParamValue, ValidYear=:ValidYear, "
                                                         "ValidMonth=:ValidMonth, Note=:Note where Id=:Id"),
                                          params);
            }
            if (rows != 1)
                throw NotOneRow{};
        });
    } catch (const NotOneRow &) {
        return false;
    }
    // The open dataset is kept in step. An edited row that is not among the loaded ones is
    // appended.
    if (Active()) {
        if (isNew || !m_dataSet.Locate(QStringLiteral("Id"), saved.Id))
            m_dataSet.Append();
        else
            m_dataSet.Edit();
        writeRow(saved);
        m_dataSet.Post();
    }
    r = saved;
    return true;
}

// This runs without a transaction. The row is also dropped from the dataset when it is open and
// holds it.
void TgzParamSet::DeleteParam(const RgzParam &r)
{
    gDatabase->ExecSQL(QStringLiteral("delete from gz_params where Id=:Id"), {DBParam(QStringLiteral("Id"), r.Id)});
    if (Active() && m_dataSet.Locate(QStringLiteral("Id"), r.Id))
        m_dataSet.Delete();
}

// Rows with a start of month 1 (value 10) and month 6 (value 12) of year Y, queried for month 4,
// yield 10. For month 8 both rows qualify, and the later one overwrites to give 12.
QHash<QString, double> TgzParamSet::ValuesFor(int accountId, int year, int month)
{
    QHash<QString, double> values;
    // Earlier rows first: the latest one valid in the month wins.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select ParamName, ParamValue from gz_params where AcountId=:AcountId "
                       "and (ValidYear<:Year or (ValidYear=:SameYear and ValidMonth<=:Month)) "
                       "order by ValidYear, ValidMonth"),
        {DBParam(QStringLiteral("AcountId"), accountId), DBParam(QStringLiteral("Year"), year),
         DBParam(QStringLiteral("SameYear"), year), DBParam(QStringLiteral("Month"), month)});
    while (q.next()) {
        // A null value is skipped, so an earlier value of that name stays in force.
        if (!q.value(1).isNull())
            values.insert(q.value(0).toString(), q.value(1).toDouble());
    }
    return values;
}
