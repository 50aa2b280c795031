/*
 * Holds the program's company record in gCompany. LoadCompany reads the row with the smallest Id
 * into the members. SaveCompany writes them back by update or insert, with the change recorded in
 * the same transaction. StoreEdited applies edited values and reloads when the save fails, and
 * CompanyPromptDue asks for the details when the operator may edit them and the name is still too
 * short.
 */
#include "admin/Company.h"

#include "admin/ChangeHistory.h"

#include "admin/Operator.h"
#include "admin/Rights.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"

TCompany gCompany;

void TCompany::LoadCompany()
{
    // Only the first row by Id is used; with no row, every member is reset to empty, zero or
    // false.
    gScratch->Open(QStringLiteral("select * from Company order by Id"));
    const TDataSet *ds = gScratch->DataSet();
    const bool found = !ds->IsEmpty();
    auto text = [&](const char *column) {
        return found ? gScratch->FieldByName(QLatin1String(column))->AsString() : QString();
    };
    Id = found ? gScratch->FieldByName(QStringLiteral("Id"))->AsInteger() : 0;
    CompanyName = text("CompanyName");
    Manager = text("Manager");
    Tel = text("Tel");
    Fax = text("Fax");
    Address = text("Address");
    Zip = text("Zip");
    Profile = text("Profile");
    Updated = found && gScratch->FieldByName(QStringLiteral("Updated"))->AsBoolean();
    gScratch->Close();
}

bool TCompany::CompanyExists() const
{
    TRecordSet rs;
    return rs.Open(QStringLiteral("select 1 from Company where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)}) == 1;
}

bool TCompany::SaveCompany()
{
    // A company never saved takes its key from NextKey first, so the tracked row below is named
    // before the write.
    if (Id <= 0)
        Id = NextKey(QStringLiteral("Company"));
    const TDBParameters params{
        DBParam(QStringLiteral("CompanyName"), CompanyName), DBParam(QStringLiteral("Manager"), Manager),
        DBParam(QStringLiteral("Tel"), Tel),                 DBParam(QStringLiteral("Fax"), Fax),
        DBParam(QStringLiteral("Address"), Address),         DBParam(QStringLiteral("Zip"), Zip),
        DBParam(QStringLiteral("Profile"), Profile),         DBParam(QStringLiteral("Updated"), Updated),
        DBParam(QStringLiteral("Id"), Id)};
    // TRowChange reads the row before writeCompany runs and again after; a new Id has no row
    // before, so the history records an add.
    return ChangeHistory::Tracked({{QStringLiteral("Company"), QStringLiteral("Id"), Id}}, [&] { return writeCompany(params); });
}

bool TCompany::writeCompany(const TDBParameters &params)
{
    if (CompanyExists()) {
        return gDatabase->ExecSQL(QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,"
                                                 "Tel=:Tel,Fax=:Fax,Address=:Address,Zip=:Zip,Profile=:Profile,"
                                                 "Updated=:Updated where Id=:Id"),
                                  params)
            == 1;
    }
    return gDatabase->ExecSQL(QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,"
                                             "Updated)values(:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,"
                                             ":Profile,:Updated)"),
                              params)
        == 1;
}

// Counts bytes as a two-byte encoding would: one per ASCII character, two per other character.
// "ABC" plus two Han characters gives 3 + 4 = 7.
int TCompany::GbkLength(const QString &text)
{
    int bytes = 0;
    for (const char32_t c : text.toUcs4())
        bytes += c < 0x80 ? 1 : 2;
    return bytes;
}

// More than 7 bytes counts as named: four Han characters (8) pass, while three plus one letter (7)
// do not.
bool TCompany::IsNamed() const { return GbkLength(CompanyName) > 7; }

// Updated and Id keep this object's values. On a refused or failed save the members are read back
// from the database, so they show the stored state again.
bool TCompany::StoreEdited(const TCompany &values)
{
    CompanyName = values.CompanyName;
    Manager = values.Manager;
    Tel = values.Tel;
    Fax = values.Fax;
    Address = values.Address;
    Zip = values.Zip;
    Profile = values.Profile;
    try {
        if (SaveCompany())
            return true;
        ShowInfo(QStringLiteral("公司信息没有保存."));
    } catch (const EError &e) {
        ShowInfo(e.text());
    }
    LoadCompany();
    return false;
}

bool CompanyPromptDue() { return gOperator.HasRight(rtCompanyInfo) && !gCompany.IsNamed(); }
