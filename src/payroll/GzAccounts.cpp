/*
 * Keeps the salary account sets in gz_account, each with its own salary table named by
 * GzTableName. TgzAccountSet reads the rows with OpenAll and GetRecord. SaveAccount writes one set
 * in a transaction and, for a new set, creates its salary table there too; it then copies the
 * saved record into the open rows instead of querying again. DeleteAccount drops the table and the
 * set's rows after checking the table is empty. Every salary table name is passed through
 * GzCheckTableName before it is put into statement text.
 */
#include "payroll/GzAccounts.h"

#include "admin/ChangeHistory.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"

#include <QRegularExpression>

namespace {
// GzTableName builds names from this prefix, while the pattern in GzCheckTableName spells it out
// again, so a change to one must be made to the other.
const QString kTablePrefix = QStringLiteral("gz_accoutable");
}

void GzCheckTableName(const QString &table)
{
    // Anchored at both ends with 1 to 9 digits, which stays within int range: "gz_accoutable12"
    // passes, while "gz_accoutable" and "gz_accoutable12x" throw.
    static const QRegularExpression valid(QStringLiteral("^gz_accoutable[0-9]{1,9}$"));
    if (!valid.match(table).hasMatch())
        throw EError(QStringLiteral("账套表名 \"%1\" 不正确.").arg(table));
}

// For example 7 gives "gz_accoutable7". A negative Id ("gz_accoutable-1") or a 10-digit Id would
// fail GzCheckTableName.
QString GzTableName(int accountId) { return kTablePrefix + QString::number(accountId); }

TgzAccountSet::TgzAccountSet()
{
    // These column names follow gz_account's own spelling (Acount..., Acountable), which
    // SaveAccount's statements also use.
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_name = AddField(TWideStringField, QStringLiteral("AcountName"), 50, true, QStringLiteral("账套名称"));
    m_notes = AddField(TMemoField, QStringLiteral("AcountNotes"), -1, true, QStringLiteral("账套说明"));
    m_table = AddField(TStringField, QStringLiteral("Acountable"), 50, true, QStringLiteral("账套表名"));
    m_active = AddField(TBooleanField, QStringLiteral("Active"), 0, true, QStringLiteral("有效性"));
    m_architect = AddField(TWideStringField, QStringLiteral("Architect"), 50, true, QStringLiteral("创建人"));
    m_architime = AddField(TDateTimeField, QStringLiteral("Architime"), 0, true, QStringLiteral("创建时间"));
}

void TgzAccountSet::OpenAll()
{
    // Table order is the order of creation, that is of the Ids.
    Open(QStringLiteral("select * from gz_account order by Id"));
}

// Reads the current row of the open rows; the set must be open and positioned on a row.
RgzAccount TgzAccountSet::GetRecord() const
{
    RgzAccount r;
    r.Id = m_id->AsInteger();
    r.AcountName = m_name->AsString();
    r.AcountNotes = m_notes->AsString();
    r.Acountable = m_table->AsString();
    r.Active = m_active->AsBoolean();
    r.Architect = m_architect->AsString();
    r.Architime = m_architime->AsDateTime();
    return r;
}

void TgzAccountSet::SetRecord(const RgzAccount &r) { writeRow(r); }

void TgzAccountSet::writeRow(const RgzAccount &r)
{
    m_id->SetAsInteger(r.Id);
    m_name->SetAsString(r.AcountName);
    m_notes->SetAsString(r.AcountNotes);
    m_table->SetAsString(r.Acountable);
    m_active->SetAsBoolean(r.Active);
    m_architect->SetAsString(r.Architect);
    m_architime->SetAsDateTime(r.Architime);
}

bool TgzAccountSet::SaveAccount(RgzAccount &r)
{
    // An update needs the set open and the Id among its rows, so an update with the set closed
    // always fails here.
    const bool isNew = r.Id <= 0;
    if (!isNew) {
        if (!Active() || !m_dataSet.Locate(QStringLiteral("Id"), r.Id)) {
            ShowInfo(QStringLiteral("没有定位到%1").arg(r.Id));
            return false;
        }
        // The table name is fixed at creation.
        GzCheckTableName(r.Acountable);
    }
    // The work is done on a copy, so the caller's record keeps its old Id and table name when the
    // save fails or throws.
    RgzAccount saved = r;
    // Acountable and Id are appended inside the transaction because a new set's Id and table name
    // are only known there.
    TDBParameters params{DBParam(QStringLiteral("AcountName"), r.AcountName),
                         DBParam(QStringLiteral("AcountNotes"), r.AcountNotes),
                         DBParam(QStringLiteral("Active"), r.Active),
                         DBParam(QStringLiteral("Architect"), r.Architect),
                         DBParam(QStringLiteral("Architime"), r.Architime)};
    // A local type, so only a wrong row count turns into a false return; any other exception
    // passes through after the transaction is undone.
    struct NotOneRow {};
    try {
        InTransaction([&] {
            // Constructed with the key known before the write (0 or less for a new set) and given
            // the real key by SetKey before Record.
            ChangeHistory::TRowChange history(QStringLiteral("gz_account"), QStringLiteral("Id"), saved.Id);
            int rows = 0;
            if (isNew) {
                saved.Id = NextKey(QStringLiteral("gz_account"));
                saved.Acountable = GzTableName(saved.Id);
                // The new salary table has only its key and MonthempId, which references
                // gz_monthemp.
                gDatabase->Execute(QStringLiteral("create table %1(  Id int PRIMARY KEY,  MonthempId int CONSTRAINT "
                                                  "%1_MonthempId_constraint1 REFERENCES gz_monthemp)")
                                       .arg(saved.Acountable));
                params << DBParam(QStringLiteral("Acountable"), saved.Acountable) << DBParam(QStringLiteral("Id"), saved.Id);
                rows = gDatabase->ExecSQL(
                    QStringLiteral("insert into gz_account(AcountName, AcountNotes, Acountable, Active, Architect, Architime, Id)"
                                   "values(:AcountName,:AcountNotes,:Acountable,:Active,:Architect,:Architime,:Id)"),
                    params);
            } else {
                params << DBParam(QStringLiteral("Acountable"), saved.Acountable) << DBParam(QStringLiteral("Id"), saved.Id);
                rows = gDatabase->ExecSQL(
                    QStringLiteral("update gz_account set AcountName=:AcountName,AcountNotes=:AcountNotes,"
                                   "Acountable=:Acountable,Active=:Active,Architect=:Architect,Architime=:Architime  "
                                   "where Id=:Id"),
                    params);
            }
            // For an update this catches a row deleted by someone else after it was located: the
            // update writes 0 rows.
            if (rows != 1)
                throw NotOneRow{};   // undone, reported as failure
            history.SetKey(saved.Id);
            history.Record();
        });
    } catch (const NotOneRow &) {
        return false;
    }
    // A new set is appended at the end, which keeps the Id order of OpenAll because NextKey gives
    // the largest Id.
    if (Active()) {
        if (isNew)
            m_dataSet.Append();
        else
            m_dataSet.Edit();
        writeRow(saved);
        m_dataSet.Post();
    }
    r = saved;
    return true;
}

bool TgzAccountSet::HasNoSalaryData(const RgzAccount &r)
{
    GzCheckTableName(r.Acountable);
    // FirstRowOnly limits the query to one row, so the test costs the same however many rows the
    // table has.
    QSqlQuery q = gDatabase->RunQuery(TDialect::FirstRowOnly(QStringLiteral("select Id from ") + r.Acountable), {});
    const bool empty = !q.next();
    q.finish();
    return empty;
}

void TgzAccountSet::DeleteAccount(const RgzAccount &r)
{
    GzCheckTableName(r.Acountable);
    // The parameter name AcountId is also used for gz_account's Id in the last delete.
    const TDBParameters key{DBParam(QStringLiteral("AcountId"), r.Id)};
    InTransaction([&] {
        // The first write holds off other writers on the embedded engine;
        // the server is told to keep the salary table to this transaction.
        gDatabase->ExecSQL(QStringLiteral("update gz_accountemp set AccountId=null where AccountId=:AcountId"), key);
        if (gDatabase->Dialect().isServer())
            gDatabase->Execute(QStringLiteral("lock table %1 in access exclusive mode").arg(r.Acountable));
        // The check runs after the unassigning update and the lock, so rows added by others cannot
        // slip in between the check and the drop; the EError undoes the unassigning too.
        if (!HasNoSalaryData(r))
            throw EError(QStringLiteral("系统不允许删除\"%1\", 因为此账套存在工资数据, 除非先删除工资数据.").arg(r.AcountName));
        gDatabase->Execute(QStringLiteral("drop table ") + r.Acountable);
        gDatabase->ExecSQL(QStringLiteral("delete from gz_accountfields where AcountId=:AcountId"), key);
        gDatabase->ExecSQL(QStringLiteral("delete from gz_params where AcountId=:AcountId"), key);
        gDatabase->ExecSQL(QStringLiteral("delete from gz_account where Id=:AcountId"), key);
        ChangeHistory::Record({ChangeHistory::kDelete, QStringLiteral("gz_account"), QString::number(r.Id), 0,
                               QStringLiteral("帐套"), r.AcountName, QString(), QString()});
    });
    // The open rows lose the set only after the transaction has succeeded.
    if (Active() && m_dataSet.Locate(QStringLiteral("Id"), r.Id))
        m_dataSet.Delete();
}
