#pragma once
// Export profiles of the salary sheets: a named file layout for a bank's
// payroll file or the tax office's declaration sheet.  A profile gives the
// file's form (.xlsx, .csv, separated or fixed-width .txt), its encoding
// (UTF-8 or GBK), a header line and a total line, and its columns in order;
// each column takes an item, an employee field or a fixed text.
//
// An item is named by its label.  Account sets label the same thing
// differently (实发工资 in one, 实发薪资 in another), so a column may list
// several labels separated by "|": the first that is an item of the sheet's
// account set is taken.  One profile thus serves every account set.
//
// Two profiles ship (ShippedProfiles): a bank file and the declaration of
// wage income.  They are put into a database that has no profile at all
// (EnsureShipped).

#include <QList>
#include <QString>
#include <QStringList>

enum class TGzExportFormat { Xlsx = 0, Csv = 1, SeparatedText = 2, FixedText = 3 };
enum class TGzExportEncoding { Utf8 = 0, Gbk = 1 };
enum class TGzExportSource { Item = 0, Field = 1, Fixed = 2 };

struct RGzExportColumn {
    QString Caption;
    TGzExportSource Kind = TGzExportSource::Item;
    QString Source;      // Item: labels separated by "|"; Field: a field key (GzExportFields)
    QString FixedText;   // Fixed: the text of every row
    int Width = 0;       // fixed-width text: bytes in the file's encoding

    // The labels of an item column, in the order they are tried.
    QStringList Labels() const;
    bool operator==(const RGzExportColumn &) const = default;
};

struct RGzExportProfile {
    int Id = 0;
    QString ProfileName;
    TGzExportFormat Format = TGzExportFormat::Xlsx;
    TGzExportEncoding Encoding = TGzExportEncoding::Utf8;
    QString Separator;   // separated text only
    bool HeaderLine = true;
    bool TotalLine = false;
    QString Note;
    QList<RGzExportColumn> Columns;

    // The file name suffix of the format ("xlsx", "csv", "txt").
    QString Suffix() const;
    bool operator==(const RGzExportProfile &) const = default;
};

// The employee fields a column may take: key, caption.
struct RGzExportField {
    QString Key;
    QString Caption;
};

namespace GzExportFields {
// 工号, 姓名, 证件号码, 工资帐号, 部门, 职务, 医保帐号, 养保帐号, 实发.
const QList<RGzExportField> &All();
// The caption of a field key; empty for an unknown key.
QString CaptionOf(const QString &key);
bool IsNumeric(const QString &key);
}

namespace GzExportProfiles {

// Every profile with its columns, by name.
QList<RGzExportProfile> LoadAll();
// One profile; false when it is gone.
bool Load(int id, RGzExportProfile &profile);

// Checks and stores a profile and its columns in one transaction (Id 0 or
// less: a new one, which takes its Id).  Refused with EError before anything
// is written: no name, a name longer than 50 characters or one another
// profile has, no column, a column without caption, an item column without
// label, an unknown field, a fixed-width profile with a column of no width,
// a separated text without separator, texts beyond their columns' sizes.
// False when the profile was deleted meanwhile.
bool Save(RGzExportProfile &profile);
void Delete(int id);

// The labels of the items of every account set, each once, for picking.
QStringList ItemLabels();

// The profiles that ship with the system: "银行代发工资" and
// "正常工资薪金所得申报".
QList<RGzExportProfile> ShippedProfiles();
// Stores the shipped profiles when the database has no profile at all;
// returns how many were stored.
int EnsureShipped();

} // namespace GzExportProfiles
