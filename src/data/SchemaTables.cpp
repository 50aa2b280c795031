// The fixed tables of the database and the rows a new database starts with.
// Column names and their case are the stored names used by every statement
// (note the single "c" in AcountId, AcountName, AcountNotes, Acountable).
// Per-account salary tables ("gz_accoutable<Id>") are not listed here: they
// are created at run time when an account set is saved.

#include "data/Schema.h"
#include "data/SchemaAdded.h"

#include <QHash>

namespace {

using C = ColumnDef;

// Key columns are the only NOT NULL columns.
ColumnDef Key(const QString &name) { return C::Int(name).required(); }
ColumnDef KeyText(const QString &name, int size) { return C::Text(name, size).required(); }

IndexDef Index(const QStringList &columns) { return IndexDef{columns, false, QString()}; }
IndexDef Unique(const QStringList &columns, const QString &where = QString())
{
    return IndexDef{columns, true, where};
}

TableDef Table(const QString &name, const QList<ColumnDef> &columns, const QStringList &primaryKey,
               const QList<IndexDef> &indexes = {})
{
    return TableDef{name, columns, primaryKey, indexes};
}

QList<TableDef> BuildTables()
{
    QList<TableDef> t;

    // Operators: login name, password hash, contact data, granted rights and
    // department view restrictions.
    t << Table("operator", {
        KeyText("LoginId", 50),
        C::Text("Password", 128),
        C::Text("Name", 50),
        C::Text("Contact", 100),
        C::Text("Note", 100),
        C::Memo("Rights"),
        C::Memo("XRights"),
    }, {"LoginId"});

    // The company the system is used for; the first row is the one in use.
    t << Table("Company", {
        Key("Id"),
        C::Text("CompanyName", 100),
        C::Text("Manager", 50),
        C::Text("Tel", 50),
        C::Text("Fax", 50),
        C::Text("Address", 100),
        C::Text("Zip", 20),
        C::Memo("Profile"),
        C::Bool("Updated").withDefault("0"),
    }, {"Id"});

    // Numbered settings, each an integer, a text, a float and a flag; rows are
    // created on first read.
    t << Table("keyvalue", {
        Key("KeyId"),
        C::Int("Vint").withDefault("0"),
        C::Memo("Vstr"),
        C::Float("Vfloat").withDefault("0"),
        C::Bool("Vbool").withDefault("0"),
    }, {"KeyId"});

    // Pick lists: one row per list, entries as CR LF separated lines; the key
    // fixes the position by which index-addressed lists are found.
    t << Table("options", {
        Key("Key"),
        C::Text("Label", 50),
        C::Memo("List"),
    }, {"Key"});

    // Report templates of each report group, stored in the report engine's format.
    t << Table("report", {
        Key("Id"),
        C::Int("GrpId"),
        C::Text("Title", 100),
        C::Blob("Fr3File"),
    }, {"Id"}, {Index({"GrpId"})});

    // Department tree; the position in the tree is carried by the code, two
    // characters per level.
    t << Table("department", {
        Key("Id"),
        C::Text("Code", 50),
        C::Text("Name", 30),
        C::Text("Manager", 30),
        C::Text("Tel", 30),
        C::Text("Fax", 30),
        C::Text("Address", 50),
        C::Text("Note", 50),
    }, {"Id"}, {Unique({"Code"})});

    // Employees' personal data; JoutId links to the current leaving record.
    QList<ColumnDef> emp = {
        Key("Id"),
        C::Int("JoutId"),
        C::Text("Name", 30),
        C::Text("NickName", 30),
        C::Text("Sex", 4),
        C::Text("BirthPlace", 50),
        C::Date("Birthday"),
        C::Text("Native", 40),
        C::Text("Hukou", 50),
        C::Text("Address", 50),
        C::Text("Milivice", 20),
        C::Text("IsMry", 4),
        C::Int("Stature"),
        C::Text("Bloodtype", 10),
        C::Text("Religion", 20),
        C::Text("Folk", 20),
        C::Text("Diploma", 10),
        C::Text("Degree", 10),
        C::Text("Party", 20),
        C::Text("JobTitle", 20),
        C::Text("IdCode", 50),
        C::Text("Tel", 50),
        C::Text("School", 50),
        C::Date("GraduateDate"),
        C::Text("Specialty", 50),
        C::Memo("Biography"),
        C::Memo("SocialRelation"),
        C::Memo("Rewards"),
        C::Memo("Techtitles"),
        C::Memo("Training"),
        C::Memo("OtherNote"),
    };
    for (int i = 1; i <= 12; ++i)
        emp << C::Text(QStringLiteral("S%1").arg(i), 50);
    for (int i = 1; i <= 3; ++i)
        emp << C::Float(QStringLiteral("F%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        emp << C::Date(QStringLiteral("D%1").arg(i));
    t << Table("employee", emp, {"Id"},
               {Index({"JoutId"}), Index({"Name"}), Index({"Birthday"})});

    // Employment data of a hired employee: the employee code, the hire, the
    // current department and post, insurance and pay-grade data.
    t << Table("empjoin", {
        Key("EmpId"),
        C::Text("Code", 50),
        C::Text("Jointype", 20),
        C::Date("Joindate"),
        C::Text("EmployType", 50),
        C::Text("ComeFrom", 50),
        C::Int("JoinDeptId"),
        C::Text("JoinDuty", 50),
        C::Memo("Joinmarks"),
        C::Date("DutyDate"),
        C::Int("DutyDeptId"),
        C::Text("DutyName", 50),
        C::Text("BankId", 50),
        C::Text("YangBaoId", 50),
        C::Text("YiBaoId", 50),
        C::Text("Gangchi", 50),
        C::Float("GangchiBZ"),
        C::Text("Jineng", 50),
        C::Float("JinengBZ"),
    }, {"EmpId"}, {
        Unique({"Code"}, "Code <> ''"),   // duplicate employee codes are refused, empty ones are not
        Index({"DutyDeptId"}),
        Index({"JoinDeptId"}),
        Index({"Joindate"}),
    });

    // The employee's photograph, at most one per employee.
    t << Table("photo", {
        Key("EmpId"),
        C::Text("Ext", 10),
        C::Blob("Photo"),
    }, {"EmpId"});

    // Further images of an employee (scanned documents and the like).
    t << Table("empimages", {
        Key("Id"),
        C::Int("EmpId"),
        C::Text("Subject", 30),
        C::Text("Ext", 10),
        C::Blob("Photo"),
    }, {"Id"}, {Index({"EmpId"})});

    // Certificates and licences with their validity and an optional scan.
    t << Table("certificates", {
        Key("Id"),
        C::Int("EmpId"),
        C::Text("CertCode", 50),
        C::Text("CertName", 50),
        C::Text("CertOrgan", 50),
        C::Date("ValidateFrom"),
        C::Date("ValidateTo"),
        C::Memo("Notes"),
        C::Blob("CertImage"),
    }, {"Id"}, {Index({"EmpId"}), Index({"ValidateTo"})});

    // Family and social relations of an employee.
    t << Table("relationship", {
        Key("Id"),
        C::Int("EmpId"),
        C::Text("Name", 30),
        C::Text("Relation", 20),
        C::Date("Birthday"),
        C::Text("CompanyDuty", 150),
        C::Memo("Note"),
    }, {"Id"}, {Index({"EmpId"})});

    // Employment history before joining the company.
    t << Table("workstory", {
        Key("Id"),
        C::Int("EmpId"),
        C::Date("BeginDate"),
        C::Date("EndDate"),
        C::Text("Company", 50),
        C::Text("Duty", 50),
        C::Text("Attester", 30),
        C::Memo("Note"),
    }, {"Id"}, {Index({"EmpId"})});

    // Education history.
    t << Table("education", {
        Key("Id"),
        C::Int("EmpId"),
        C::Date("BeginDate"),
        C::Date("EndDate"),
        C::Text("School", 50),
        C::Text("Major", 50),
        C::Text("Attester", 30),
        C::Memo("Note"),
    }, {"Id"}, {Index({"EmpId"})});

    // Leavings: one row per time an employee left.
    t << Table("empjout", {
        Key("Id"),
        C::Int("EmpId"),
        C::Date("OutDutyDate"),
        C::Int("OutDeptId"),
        C::Text("OutDuty", 50),
        C::Date("Disdate"),
        C::Text("Distype", 20),
        C::Text("Disman", 20),
        C::Memo("Dismarks"),
    }, {"Id"}, {Index({"EmpId"}), Index({"Disdate"})});

    // Returns after leaving, at most one per leaving and keyed by it.
    t << Table("empback", {
        Key("JoutId"),
        C::Date("Backdate"),
        C::Int("BackDeptId"),
        C::Text("BackDuty", 50),
        C::Text("Backman", 20),
        C::Memo("Backmarks"),
    }, {"JoutId"}, {Index({"Backdate"})});

    // Probation of an employee and the date he became a regular employee.
    t << Table("emptrials", {
        Key("EmpId"),
        C::Text("TryJob", 50),
        C::Date("TryDate1"),
        C::Date("TryDate2"),
        C::Float("TryWage"),
        C::Memo("TryPlan"),
        C::Date("TestDate"),
        C::Text("Testman", 30),
        C::Memo("TryResult"),
    }, {"EmpId"}, {Index({"TryDate2"})});

    // Transfers between departments and posts.
    t << Table("postmove", {
        Key("Id"),
        C::Int("EmpId"),
        C::Date("MoveDate"),
        C::Int("DeptId1"),
        C::Text("DeptName1", 250),
        C::Int("DeptId2"),
        C::Text("DeptName2", 250),
        C::Text("Duty1", 50),
        C::Text("Duty2", 50),
        C::Text("Sanctionman", 50),
        C::Text("MoveReason", 250),
        C::Memo("MoveNote"),
    }, {"Id"}, {Index({"EmpId"}), Index({"MoveDate"})});

    // Labour contracts; an empty Invalidate means a contract without fixed term.
    t << Table("contracts", {
        Key("ContractId"),
        C::Int("EmpId"),
        C::Text("ContractNo", 50),
        C::Text("ContractName", 50),
        C::Text("ContractType", 50),
        C::Date("Signdate"),
        C::Date("Validate"),
        C::Date("Invalidate"),
        C::Memo("Contractmarks"),
    }, {"ContractId"}, {Index({"EmpId"}), Index({"Invalidate"})});

    // Rewards and punishments.
    t << Table("rewards", {
        Key("Id"),
        C::Int("EmpId"),
        C::Text("Title", 10),
        C::Memo("Contents"),
        C::Text("Reasons", 150),
        C::Date("GrantDate"),
        C::Date("CancelDate"),
        C::Text("CancelReason", 150),
        C::Text("SanctionDept", 50),
        C::Text("Sanctionman", 30),
        C::Text("Notes", 250),
    }, {"Id"}, {Index({"EmpId"}), Index({"GrantDate"})});

    // Vacations.
    t << Table("vacation", {
        Key("Id"),
        C::Int("EmpId"),
        C::Date("Appdate"),
        C::Text("Typ", 20),
        C::Date("Bgndate"),
        C::Date("Endate"),
        C::Text("Sanctionman", 30),
        C::Memo("Remarks"),
        C::Date("Termdate"),
    }, {"Id"}, {Index({"EmpId"}), Index({"Bgndate"})});

    // Assessments.
    t << Table("tests", {
        Key("Id"),
        C::Int("EmpId"),
        C::Text("TesType", 50),
        C::Text("TesTerm", 50),
        C::Date("Testday"),
        C::Float("Tesmark"),
        C::Text("Tesgrade", 50),
        C::Memo("TesOpinion"),
        C::Text("Tesman", 50),
        C::Text("Tesnote", 50),
    }, {"Id"}, {Index({"EmpId"}), Index({"Testday"})});

    // Open positions (job requisitions).
    t << Table("Zpjobs", {
        Key("Id"),
        C::Text("JobName", 50),
        C::Memo("Requirement"),
        C::Text("InviteWay", 50),
        C::Text("ForDept", 50),
        C::Int("Amount"),
        C::Date("Confirmday"),
        C::Date("Beginday"),
        C::Date("Enday"),
        C::Memo("Notes"),
    }, {"Id"});

    // Applications with their interview and review, at most one per person.
    t << Table("Zpapply", {
        Key("EmpId"),
        C::Int("JobId"),
        C::Date("Faceday"),
        C::Text("Faceman", 50),
        C::Memo("FaceContent"),
        C::Memo("FaceResult"),
        C::Text("Checkman", 50),
        C::Date("Checkday"),
        C::Text("CheckWords", 50),
        C::Memo("Notes"),
    }, {"EmpId"}, {Index({"JobId"})});

    // Training organisations.
    t << Table("TrainOrgans", {
        Key("OrganId"),
        C::Text("Organization", 50),
        C::Text("Organtype", 50),
        C::Text("Tel", 50),
        C::Text("Fax", 50),
        C::Text("Website", 50),
        C::Text("Addr", 50),
        C::Text("Linkman", 50),
        C::Text("LinkmanTel", 50),
        C::Text("LinkmanEmail", 50),
        C::Memo("Notes"),
    }, {"OrganId"});

    // Training courses offered by the organisations.
    t << Table("TrainCourses", {
        Key("CourseId"),
        C::Text("CourseName", 50),
        C::Text("CourseType", 50),
        C::Int("OrganId"),
        C::Text("ForDept", 50),
        C::Text("ForObject", 50),
        C::Date("BeginDate"),
        C::Date("EndDate"),
        C::Int("CourseHours"),
        C::Float("CourseFund"),
        C::Memo("CourseNotes"),
    }, {"CourseId"}, {Index({"OrganId"})});

    // Participation of employees in courses, with their results.
    t << Table("Trains", {
        Key("TrnId"),
        C::Int("TrnEmpid"),
        C::Text("TrnEmpdept", 50),
        C::Int("TrnCourseId"),
        C::Float("TrnPoint"),
        C::Text("TrnGrade", 50),
        C::Memo("TrnComment"),
        C::Memo("TrnNotes"),
        C::Date("TrnLogdate"),
    }, {"TrnId"}, {Index({"TrnEmpid"}), Index({"TrnCourseId"})});

    // Item catalogue (tools, equipment, work clothes).
    t << Table("tools", {
        Key("Id"),
        C::Text("Cata", 30),
        C::Text("Code", 30),
        C::Text("Name", 50),
        C::Text("Partno", 50),
        C::Text("Unitx", 20),
        C::Float("Price"),
        C::Float("QtyTotal"),
        C::Float("QtyFree"),
        C::Text("Notes", 250),
    }, {"Id"}, {Index({"Code"})});

    // Items issued to employees or departments, with returns and a reminder date.
    t << Table("tooluse", {
        Key("Id"),
        C::Date("Bizdate"),
        C::Int("ToolId"),
        C::Int("EmpId"),
        C::Int("DeptId"),
        C::Float("Qty"),
        C::Bool("Retmust").withDefault("0"),
        C::Float("QtyReturn"),
        C::Date("Hintdate"),
        C::Memo("Notes"),
        C::Text("Billman", 30),
        C::Date("BillTime"),
    }, {"Id"}, {Index({"ToolId"}), Index({"EmpId"}), Index({"DeptId"}), Index({"Hintdate"})});

    // Age bands of the statistics; Qty is only a counter filled on the client.
    t << Table("agecount", {
        Key("Id"),
        C::Text("ItemName", 50),
        C::Int("Agemin"),
        C::Int("Agemax"),
        C::Int("Qty").withDefault("0"),
    }, {"Id"});

    // Salary account sets; Acountable names the set's own salary table.
    t << Table("gz_account", {
        Key("Id"),
        C::Text("AcountName", 50),
        C::Memo("AcountNotes"),
        C::Text("Acountable", 50),
        C::Bool("Active"),
        C::Text("Architect", 50),
        C::Date("Architime"),
    }, {"Id"});

    // Salary items of the account sets; item n is column "f<n>" of the set's table.
    t << Table("gz_accountfields", {
        Key("Id"),
        C::Int("AcountId"),
        C::Int("FieldType"),
        C::Text("FieldLabel", 50),
        C::Int("FieldIndex"),
        C::Memo("FieldFormula"),
        C::Memo("FieldNote"),
        C::Bool("IsTotal").withDefault("0"),
        C::Int("Xiaoshu"),
        // OnPayslip: the item is printed on the employees' payslips.
        C::Bool("OnPayslip").withDefault("1"),
    }, {"Id"}, {Index({"AcountId", "FieldIndex"})});

    // Monthly salary sheets.
    t << Table("gz_month", {
        Key("Id"),
        C::Int("YearX"),
        C::Int("MonthX"),
        C::Text("Title", 30),
        C::Int("DeptId"),
        C::Text("Billman", 30),
        C::Date("BillTime"),
        C::Text("Checkman", 30),
        C::Date("CheckTime"),
        C::Bool("Locked").withDefault("0"),
    }, {"Id"}, {Index({"YearX", "MonthX"}), Index({"DeptId"})});

    // Employee-months: the employee's data frozen for one salary sheet, with
    // piece-rate wage, gross total and net pay.  Referenced by the salary tables.
    t << Table("gz_monthemp", {
        Key("Id"),
        C::Int("MonthId"),
        C::Int("EmpId"),
        C::Int("EmpDeptId"),
        C::Text("EmpDuty", 50),
        C::Text("EmployType", 50),
        C::Date("Joindate"),
        C::Text("Gangchi", 50),
        C::Float("GangchiBZ"),
        C::Text("Jineng", 50),
        C::Float("JinengBZ"),
        C::Float("Jijian"),
        C::Float("MonthTotal"),
        C::Float("MonthPayment"),
    }, {"Id"}, {Index({"MonthId"}), Index({"EmpId"}), Index({"EmpDeptId"}), Unique({"MonthId", "EmpId"})});

    // The salary account set of each employee (null: none).
    // LowIncomeLastYear: his whole previous year's income here did not exceed
    // 60,000 (the formulas read it as "[上年六万以下]").
    t << Table("gz_accountemp", {
        Key("EmpId"),
        C::Int("AccountId"),
        C::Bool("LowIncomeLastYear").withDefault("0"),
    }, {"EmpId"}, {Index({"AccountId"})});

    // Payroll parameters: named numbers of an account set, each valid from
    // a month on until a later row of the same name ("[参数:<名称>]").
    t << Table("gz_params", {
        Key("Id"),
        C::Int("AcountId"),
        C::Text("ParamName", 50),
        C::Float("ParamValue"),
        C::Int("ValidYear"),
        C::Int("ValidMonth"),
        C::Text("Note", 100),
    }, {"Id"}, {Index({"AcountId"}), Unique({"AcountId", "ParamName", "ValidYear", "ValidMonth"})});

    // Export profiles of the salary sheets (bank file, tax declaration):
    // the file's form and its columns in order.
    t << Table("gz_exportprofiles", {
        Key("Id"),
        C::Text("ProfileName", 50),
        C::Int("FileFormat"),
        C::Int("Encoding"),
        C::Text("Separator", 10),
        C::Bool("HeaderLine").withDefault("0"),
        C::Bool("TotalLine").withDefault("0"),
        C::Text("Note", 100),
    }, {"Id"}, {Unique({"ProfileName"})});
    t << Table("gz_exportcolumns", {
        Key("Id"),
        C::Int("ProfileId"),
        C::Int("ColIndex"),
        C::Text("Caption", 50),
        C::Int("SourceKind"),
        C::Text("Source", 200),
        C::Text("FixedText", 100),
        C::Int("Width"),
    }, {"Id"}, {Index({"ProfileId"})});

    // Payroll view rights: whether an operator sees the sheets of all departments.
    t << Table("gz_operatorights", {
        KeyText("LoginId", 50),
        C::Bool("AllDepts"),
    }, {"LoginId"});

    // Payroll view rights: the departments whose sheets an operator sees.
    t << Table("gz_operatordepts", {
        Key("Id"),
        C::Text("LoginId", 50),
        C::Int("DeptId"),
    }, {"Id"}, {Index({"LoginId"}), Index({"DeptId"})});

    // Piece-rate products.
    t << Table("gz_factures", {
        Key("Id"),
        C::Text("ProductName", 50),
        C::Text("PartNo", 50),
        C::Text("Notes", 250),
    }, {"Id"});

    // Process steps of the products with their unit prices.
    t << Table("gz_fagongxu", {
        Key("Id"),
        C::Int("FaId"),
        C::Text("Code", 30),
        C::Text("Name", 30),
        C::Float("Price"),
        C::Text("Notes", 50),
    }, {"Id"}, {Index({"FaId"}), Index({"Code"})});

    // Piece-rate records: steps done by an employee on a day, at the price of the day.
    t << Table("gz_jijians", {
        Key("Id"),
        C::Date("BizDate"),
        C::Int("EmpId"),
        C::Int("GongxuId"),
        C::Int("BizQty"),
        C::Float("Price"),
        C::Text("Notes", 50),
    }, {"Id"}, {Index({"BizDate"}), Index({"EmpId"}), Index({"GongxuId"})});

    // Production orders of the products, only read through joins.  A product may
    // have several orders and the table has no key of its own, so no primary key.
    t << Table("gz_touchans", {
        C::Int("ProductId"),
        C::Text("OrderCode", 30),
        C::Text("OrderCompany", 50),
    }, {}, {Index({"ProductId"})});

    // Benefit items.
    t << Table("beneitems", {
        Key("Id"),
        C::Text("Name", 30),
        C::Text("Note", 50),
    }, {"Id"});

    // Benefit bills.
    t << Table("benepay", {
        Key("Id"),
        C::Text("Title", 50),
        C::Int("ItemId"),
        C::Int("DeptId"),
        C::Date("Paydate"),
        C::Text("Billman", 30),
        C::Date("BillTime"),
        C::Text("Checkman", 30),
        C::Date("CheckTime"),
        C::Text("Note", 50),
    }, {"Id"}, {Index({"ItemId"}), Index({"DeptId"}), Index({"Paydate"})});

    // Detail rows of the benefit bills, one per employee.
    t << Table("benepaydl", {
        Key("dlId"),
        C::Int("MastId"),
        C::Int("EmpId"),
        C::Int("DeptId"),
        C::Float("Fund"),
        C::Text("dlNote", 30),
    }, {"dlId"}, {Index({"MastId"}), Index({"EmpId"})});

    // Stored grid column layouts: F02 is the layout id, F06 the layout text.
    t << Table("syscols", {
        Key("F02"),
        C::Memo("F06"),
    }, {"F02"});

    // The backup plan, a single row updated as a whole; it has no key.
    t << Table("backup", {
        C::Int("TypeId").withDefault("0"),
        C::Text("BackDir", 255),
    }, {});

    // Entries of the tools menu: web links, documents and programs.
    // Id is assigned by the database on insert (the statements never supply it).
    t << Table("link", {
        Key("Id").numbered(),
        C::Int("GroupId").withDefault("0"),
        C::Text("Title", 100),
        C::Text("lpFile", 255),
        C::Text("lpParameters", 255),
        C::Text("Note", 255),
    }, {"Id"});

    // The change history: who changed which value of which record, when,
    // from what to what.  Rows are only ever added (the program has no
    // statement that updates or deletes them); Id is assigned by the database.
    t << Table("changelog", {
        Key("Id").numbered(),
        C::Date("ChangedAt").required(),
        C::Text("LoginId", 50),
        C::Text("Workstation", 100),
        C::Text("Action", 10).required(),
        C::Text("TableName", 50),
        C::Text("RecordKey", 100),
        C::Int("EmpId"),
        C::Text("FieldName", 100),
        C::Memo("OldValue"),
        C::Memo("NewValue"),
        C::Text("MonthText", 7),
    }, {"Id"}, {Index({"ChangedAt"}), Index({"EmpId"})});

    return t;
}

SeedRow Seed(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    return SeedRow{table, values};
}

QList<SeedRow> BuildSeedRows()
{
    QList<SeedRow> rows;
    const QString empty = QStringLiteral("");

    // The superuser, with an empty password; holds every right by its name.
    rows << Seed("operator", {
        {"LoginId", QStringLiteral("sa")},
        {"Password", empty},
        {"Name", empty},
        {"Contact", empty},
        {"Note", empty},
        {"Rights", empty},
        {"XRights", empty},
    });

    // The one company record, to be filled in by the operator.
    rows << Seed("Company", {
        {"Id", 1},
        {"CompanyName", empty},
        {"Manager", empty},
        {"Tel", empty},
        {"Fax", empty},
        {"Address", empty},
        {"Zip", empty},
        {"Profile", empty},
        {"Updated", false},
    });

    // Pick lists addressed by position: one row for each position 0 to 28,
    // keyed by the position itself so that key order and position agree.
    // Their label is a single blank, so that no label lookup (not even one
    // for an empty caption) finds them.
    for (int key = 0; key <= 28; ++key) {
        rows << Seed("options", {
            {"Key", key},
            {"Label", QStringLiteral(" ")},
            {"List", empty},
        });
    }
    // Pick lists addressed by label: the assessment category, period and grade.
    const QStringList labelled = {QStringLiteral("考核类别"), QStringLiteral("考核期间"),
                                  QStringLiteral("考核等级")};
    for (int i = 0; i < labelled.size(); ++i) {
        rows << Seed("options", {
            {"Key", 29 + i},
            {"Label", labelled.at(i)},
            {"List", empty},
        });
    }

    // The backup plan: no automatic backup, no directory chosen yet.
    rows << Seed("backup", {
        {"TypeId", 0},
        {"BackDir", empty},
    });

    return rows;
}

} // namespace

const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const QList<TableDef> &FixedTables()
{
    static const QList<TableDef> tables = BuildTables();
    return tables;
}

const QList<TableDef> &LaterTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> later;
        for (const char *name : {"gz_params", "gz_exportprofiles", "gz_exportcolumns"})
            later << *FindFixedTable(QString::fromLatin1(name));
        return later;
    }();
    return tables;
}

const QList<QPair<QString, ColumnDef>> &LaterColumns()
{
    static const QList<QPair<QString, ColumnDef>> columns = [] {
        QList<QPair<QString, ColumnDef>> later;
        const QList<QPair<const char *, const char *>> names{{"gz_accountemp", "LowIncomeLastYear"},
                                                             {"gz_accountfields", "OnPayslip"}};
        for (const auto &[table, column] : names)
            later << qMakePair(QString::fromLatin1(table), *FindFixedTable(QString::fromLatin1(table))->column(QString::fromLatin1(column)));
        return later;
    }();
    return columns;
}

const QList<SeedRow> &SeedRows()
{
    static const QList<SeedRow> rows = BuildSeedRows();
    return rows;
}

const TableDef *FindFixedTable(const QString &name)
{
    static const QHash<QString, const TableDef *> byName = [] {
        QHash<QString, const TableDef *> h;
        for (const TableDef &t : FixedTables())
            h.insert(t.name.toLower(), &t);
        return h;
    }();
    return byName.value(name.toLower(), nullptr);
}

int FixedTextSize(const QString &table, const QString &column)
{
    if (const TableDef *t = FindFixedTable(table))
        for (const ColumnDef &c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.size;
    return 0;
}

bool CreatedWhenMissing(const QString &table)
{
    // Tables that came after the first databases were made.
    if (table.compare(QStringLiteral("changelog"), Qt::CaseInsensitive) == 0)
        return true;
    for (const TableDef &t : LaterTables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
