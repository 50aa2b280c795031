/*
 * Loads the age bands with zeroed counters, counts an open employee list into them, saves every
 * band in one transaction and removes one. SaveAll checks all bands before writing any, and it
 * hands the new keys to the rows only once the transaction has gone through. RemoveBand deletes
 * the stored row before dropping it from the list.
 */
#include "personnel/AgeBands.h"

#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/Employees.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

TAgecountSet::TAgecountSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_itemName = AddField(TWideStringField, QStringLiteral("ItemName"), 50, true, S("年龄段"));
    m_agemin = AddField(TIntegerField, QStringLiteral("Agemin"), 0, true, S("年龄下限"));
    m_agemax = AddField(TIntegerField, QStringLiteral("Agemax"), 0, true, S("年龄上限"));
    m_qty = AddField(TIntegerField, QStringLiteral("Qty"), 0, true, S("人数"));
}

void TAgecountSet::Load()
{
    // Qty is a constant 0 in the select, so each Load starts a counting run from zero.
    Open(QStringLiteral("select Id, ItemName, Agemin, Agemax, 0 as Qty from agecount order by Id"));
}

void TAgecountSet::CountAges(TEmployeeSet &employees)
{
    TDataSet &bands = m_dataSet;
    TDataSet &source = *employees.DataSet();
    if (!bands.Active() || !source.Active())
        return;
    // The employee list is walked from its first row, so its current row is kept here and restored
    // at the end.
    const TBookmark mark = source.GetBookmark();
    source.DisableControls();
    bands.DisableControls();
    const TField *ageField = employees.AgeFld();
    for (source.First(); !source.Eof(); source.Next()) {
        const int age = ageField->IsNull() ? 0 : ageField->AsInteger();
        for (bands.First(); !bands.Eof(); bands.Next()) {
            // Every band is tried for every employee, so overlapping bands each count the same
            // person. Age 30 counts in a band 30–40 but not in 20–30. Counters are added to what
            // they already hold, so a second run without Load doubles them.
            if (m_agemin->AsInteger() <= age && age < m_agemax->AsInteger()) {
                bands.Edit();
                m_qty->SetValue(m_qty->AsInteger() + 1);
                bands.Post();
            }
        }
    }
    source.GotoBookmark(mark);
    source.EnableControls();
    bands.First();
    bands.EnableControls();
}

bool TAgecountSet::SaveAll()
{
    TDataSet &bands = m_dataSet;
    if (!bands.Active() || bands.IsEmpty())
        return true;
    PostIfEditing();
    // All bands are checked before anything is written, so one bad band stops the save with
    // nothing stored and the current row on that band.
    for (bands.First(); !bands.Eof(); bands.Next()) {
        if (m_agemin->AsInteger() >= m_agemax->AsInteger()) {
            ShowInfo(S("年龄段\"%1\"的年龄下限必须小于年龄上限.").arg(m_itemName->AsString()));
            return false;
        }
    }
    // Keys handed out are written to the rows only once everything is saved.
    QList<QPair<int, int>> newKeys;   // row, key
    // Thrown when an insert or update touches anything but exactly one row, as for a band deleted
    // elsewhere. It leaves InTransaction through the lambda and becomes a false result here.
    struct Missing {};
    try {
        InTransaction([&] {
            for (int row = 0; row < bands.RecordCount(); ++row) {
                bands.SetRecNo(row);
                TDBParameters p = {DBParam(QStringLiteral("ItemName"), m_itemName->AsString()),
                                   DBParam(QStringLiteral("Agemin"), m_agemin->AsInteger()),
                                   DBParam(QStringLiteral("Agemax"), m_agemax->AsInteger())};
                int rows = 0;
                if (m_id->IsNull() || m_id->AsInteger() == 0) {
                    int key = 0;
                    rows = InsertWithNewKey(QStringLiteral("agecount"), QStringLiteral("Id"),
                                            QStringLiteral("insert into agecount(Id, ItemName, Agemin, Agemax)values(:Id,"
                                                           ":ItemName,:Agemin,:Agemax)"),
                                            p, &key);
                    newKeys << qMakePair(row, key);
                } else {
                    p << DBParam(QStringLiteral("Id"), m_id->AsInteger());
                    rows = gDatabase->ExecSQL(QStringLiteral("update agecount set ItemName=:ItemName, Agemin=:Agemin, "
                                                             "Agemax=:Agemax where Id=:Id"),
                                              p);
                }
                if (rows != 1)
                    throw Missing{};
            }
        });
    } catch (const Missing &) {
        return false;
    }
    // Because the keys land only now, a failed save leaves the new rows at 0, and a later SaveAll
    // inserts them again.
    for (const auto &[row, key] : newKeys) {
        bands.SetRecNo(row);
        bands.Edit();
        m_id->SetValue(key);
        bands.Post();
    }
    bands.First();
    return true;
}

bool TAgecountSet::RemoveBand()
{
    TDataSet &bands = m_dataSet;
    if (!bands.Active() || bands.IsEmpty())
        return false;
    const int id = m_id->AsInteger();
    // An unsaved band (Id 0) is only dropped. Otherwise the row stays and false is returned unless
    // exactly one stored row was deleted.
    if (id != 0
        && gDatabase->ExecSQL(QStringLiteral("delete from agecount where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    bands.Delete();
    return true;
}
