/*
 * Fills an empty database with a generated demonstration company inside one transaction. Generate
 * checks the employee count and the workstation date, and refuses a database that already has
 * employees or departments. It then hands a TBuilder the largest keys found across every referring
 * column, so new keys start above them. After Build, each row set is written by WriteRows, which
 * batches rows into multi-row parameterised inserts, or by WriteNumbered, which first looks up the
 * table's own largest key. Payroll and piece-rate rows follow, and last the reminder periods,
 * company record and pick lists are filled only where still empty.
 */
#include "maintenance/DemoCompany.h"

#include "maintenance/DemoBuilder.h"
#include "maintenance/DemoPayroll.h"

namespace DemoCompany {

using namespace detail;

namespace {

// ============================================================================
// Writing
// ============================================================================

// Parameters per statement: rows are sent many at a time, well below the
// smallest limit of the engines.
const int kParamsPerStatement = 300;

// Runs a query and returns the first column of its first row as an int, or 0 when no row comes
// back; finish() releases the result before the next statement runs.
int ScalarInt(const QString &sql, const TDBParameters &params = {})
{
    QSqlQuery q = gDatabase->RunQuery(sql, params);
    const int value = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return value;
}

// The largest value of the given key columns, 0 when all are empty.
int LargestKey(const QList<QPair<QString, QString>> &columns)
{
    QStringList parts;
    for (const auto &[table, column] : columns)
        parts << QStringLiteral("select max(%1) as k from %2").arg(column, table);
    // Each table's max is wrapped in one outer max, so a NULL from an empty table is ignored; when
    // all are empty the outer max is NULL and toInt gives 0. Example: department Id max 7 and
    // empjoin JoinDeptId max 12 give 12.
    return ScalarInt(QStringLiteral("select max(k) from (%1) x").arg(parts.join(QStringLiteral(" union all "))));
}

// Inserts t.rows into t.table and returns how many rows it had. When keyColumn is set, each row
// gets keyBase plus its 1-based position prepended, so keys run keyBase+1, keyBase+2 and so on,
// and every row must then hold exactly the remaining columns.
int WriteRows(const TRows &t, int keyBase = 0)
{
    QStringList columns = t.columns;
    if (!t.keyColumn.isEmpty())
        columns.prepend(t.keyColumn);
    const int width = int(columns.size());
    // Rows per statement keep the parameters at or below kParamsPerStatement: with 7 columns,
    // 300/7 gives 42 rows and 294 parameters; qMax keeps at least one row when a table has more
    // than 300 columns.
    const int perStatement = qMax(1, kParamsPerStatement / width);
    const QString head = QStringLiteral("insert into %1(%2) values ").arg(t.table, columns.join(QStringLiteral(", ")));
    for (int start = 0; start < t.rows.size(); start += perStatement) {
        // The last batch takes what is left: 100 rows at 42 per statement give batches of 42, 42
        // and 16.
        const int n = qMin(perStatement, int(t.rows.size()) - start);
        QString sql = head;
        TDBParameters params;
        params.reserve(n * width);
        // Placeholder names p0, p1 and so on restart in each statement and run across all its
        // rows, so every placeholder in a statement is distinct.
        int p = 0;
        for (int i = 0; i < n; ++i) {
            sql += i ? QStringLiteral(", (") : QStringLiteral("(");
            QVariantList row = t.rows.at(start + i);
            if (!t.keyColumn.isEmpty())
                row.prepend(keyBase + start + i + 1);
            Q_ASSERT(row.size() == width);
            for (int c = 0; c < width; ++c) {
                const QString name = QStringLiteral("p%1").arg(p++);
                if (c)
                    sql += QStringLiteral(", ");
                sql += QLatin1Char(':') + name;
                params << DBParam(name, row.at(c));
            }
            sql += QLatin1Char(')');
        }
        const int written = gDatabase->ExecSQL(sql, params);
        // A batch whose written count differs from the rows it sent throws EError naming the table
        // and both counts, so no later batch or table is written.
        if (written != n)
            throw EError(QStringLiteral("写入%1时失败: 应写入%2行, 实际写入%3行.").arg(t.table).arg(n).arg(written));
    }
    return int(t.rows.size());
}

// Self-numbered tables continue after their largest key.
int WriteNumbered(const TRows &t)
{
    // The base comes from the table's own key column only: with keys 1 to 30 present, the new rows
    // get 31, 32 and onward.
    const int base = LargestKey({{t.table, t.keyColumn}});
    return WriteRows(t, base);
}

// Fills the empty pick lists among those the rows use.
int FillPickLists(const TBuilder &b)
{
    // Each list is stored as one text with CRLF between its entries.
    auto join = [](const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); };
    auto listOf = [](auto begin, auto end) {
        QStringList l;
        for (auto it = begin; it != end; ++it)
            l << QString::fromUtf8(*it);
        return l;
    };
    // Head posts come first, then each kind's posts in the fixed kind order, skipping any already
    // listed so a post shared by several kinds appears once.
    QStringList posts;
    for (const char *head : kHeadPosts)
        posts << U(head);
    for (Kind kind : {Office, Personnel, Finance, Production, Engineering, Quality, Sales, Logistics}) {
        for (const W &w : PostsOf(kind)) {
            if (!posts.contains(U(w.text)))
                posts << U(w.text);
        }
    }
    // Each int picks an options row by position in the query below; the approver list is the only
    // one taken from the builder.
    const QList<QPair<int, QString>> lists = {
        {kListNation, join(listOf(std::begin(kNations), std::end(kNations)))},
        {kListDiploma, join(listOf(std::begin(kLevelNames), std::end(kLevelNames)))},
        {kListPost, join(posts)},
        {kListTitle, U("技术员\r\n助理工程师\r\n工程师\r\n高级工程师\r\n会计员\r\n助理会计师\r\n会计师\r\n高级会计师\r\n"
                       "助理经济师\r\n经济师\r\n高级经济师")},
        {kListMarriage, U("未婚\r\n已婚\r\n离异\r\n丧偶")},
        {kListSource, U("社会招聘\r\n校园招聘\r\n内部推荐\r\n人才市场\r\n网络招聘\r\n劳务派遣公司")},
        {kListParty, U("中共党员\r\n中共预备党员\r\n共青团员\r\n民主党派\r\n群众")},
        {kListDegree, U("学士\r\n硕士\r\n博士")},
        {kListEmployType, U("正式工\r\n合同工\r\n劳务派遣\r\n临时工\r\n实习生\r\n退休返聘")},
        {kListApprover, join(b.m_approvers)},
        {kListMoveReason, U("工作需要\r\n个人申请\r\n岗位轮换\r\n晋升\r\n部门调整")},
        {kListLeaveType, U("辞职\r\n辞退\r\n合同到期不续签\r\n协商解除\r\n自动离职\r\n退休")},
    };
    // A list's index is its position in key order.
    QList<QPair<int, bool>> rows;   // key, empty
    {
        // Reads every options row in key order, noting whether its List is blank after trimming.
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select [Key], [List] from options order by [Key]"), {});
        while (q.next())
            rows << qMakePair(q.value(0).toInt(), q.value(1).toString().trimmed().isEmpty());
        q.finish();
    }
    int filled = 0;
    for (const auto &[index, text] : lists) {
        // An index past the end of options is skipped, and a list that already holds text is kept;
        // with 5 options rows an index of 7 is ignored.
        if (index >= rows.size() || !rows.at(index).second)
            continue;
        filled += gDatabase->ExecSQL(QStringLiteral("update options set [List]=:List where [Key]=:Key"),
                                     {DBParam(QStringLiteral("List"), text), DBParam(QStringLiteral("Key"), rows.at(index).first)});
    }
    return filled;
}

// The reminder periods, when they were never set.
int SetReminderPeriods()
{
    QSet<int> present;
    {
        // Finds which of the two reminder keys already exist; only the missing ones are inserted,
        // each with kReminderDays as its integer value and Vbool true, and the count of inserted
        // rows is returned.
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select KeyId from keyvalue where KeyId=:A or KeyId=:B"),
                                          {DBParam(QStringLiteral("A"), kKeyContractDays),
                                           DBParam(QStringLiteral("B"), kKeyCertificateDays)});
        while (q.next())
            present.insert(q.value(0).toInt());
        q.finish();
    }
    int set = 0;
    for (int key : {kKeyContractDays, kKeyCertificateDays}) {
        if (present.contains(key))
            continue;
        set += gDatabase->ExecSQL(
            QStringLiteral("insert into keyvalue(KeyId, Vint, Vstr, Vfloat, Vbool) values (:KeyId, :Vint, :Vstr, :Vfloat, :Vbool)"),
            {DBParam(QStringLiteral("KeyId"), key), DBParam(QStringLiteral("Vint"), kReminderDays),
             DBParam(QStringLiteral("Vstr"), QStringLiteral("")), DBParam(QStringLiteral("Vfloat"), 0.0),
             DBParam(QStringLiteral("Vbool"), true)});
    }
    return set;
}

// Names the company when it has no name yet.
bool FillCompany(const TBuilder &b)
{
    // Only the first Company row by Id is considered; id stays 1 when the table is empty, so an
    // inserted record gets Id 1.
    int id = 1;
    bool exists = false;
    bool named = false;
    {
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Id, CompanyName from Company order by Id"), {});
        if (q.next()) {
            exists = true;
            id = q.value(0).toInt();
            named = !q.value(1).toString().trimmed().isEmpty();
        }
        q.finish();
    }
    // A record whose name is not blank is left alone and false is returned.
    if (named)
        return false;
    const TDBParameters params = {
        DBParam(QStringLiteral("CompanyName"), U(kCompanyName)),
        DBParam(QStringLiteral("Manager"), b.m_generalManager),
        DBParam(QStringLiteral("Tel"), QString(U(kAreaCode) + U("-88610000"))),
        DBParam(QStringLiteral("Fax"), QString(U(kAreaCode) + U("-88610001"))),
        DBParam(QStringLiteral("Address"), U(kCompanyAddress)),
        DBParam(QStringLiteral("Zip"), U("311113")),
        DBParam(QStringLiteral("Profile"),
                U("恒达精密机械有限公司成立于1998年,主要从事精密机械零部件的研发、生产和销售,下设生产、技术、质量、"
                  "营销和职能部门.\r\n(本公司及其职员资料为系统生成的演示数据.)")),
        DBParam(QStringLiteral("Id"), id),
    };
    // An existing unnamed row is updated in place; otherwise a row is inserted that also sets
    // Updated to false. Either way true means exactly one row was written.
    if (exists) {
        return gDatabase->ExecSQL(QStringLiteral("update Company set CompanyName=:CompanyName, Manager=:Manager, Tel=:Tel, "
                                                 "Fax=:Fax, Address=:Address, Zip=:Zip, Profile=:Profile where Id=:Id"),
                                  params) == 1;
    }
    TDBParameters insert = params;
    insert << DBParam(QStringLiteral("Updated"), false);
    return gDatabase->ExecSQL(QStringLiteral("insert into Company(Id, CompanyName, Manager, Tel, Fax, Address, Zip, Profile, "
                                             "Updated) values (:Id, :CompanyName, :Manager, :Tel, :Fax, :Address, :Zip, "
                                             ":Profile, :Updated)"),
                              insert) == 1;
}

// Every column that refers to an employee, a department or a leaving: new
// keys start above all of them.
const QList<QPair<QString, QString>> kEmployeeRefs = {
    {"employee", "Id"}, {"empjoin", "EmpId"}, {"emptrials", "EmpId"}, {"photo", "EmpId"}, {"empimages", "EmpId"},
    {"certificates", "EmpId"}, {"relationship", "EmpId"}, {"workstory", "EmpId"}, {"education", "EmpId"},
    {"empjout", "EmpId"}, {"postmove", "EmpId"}, {"contracts", "EmpId"}, {"rewards", "EmpId"}, {"vacation", "EmpId"},
    {"tests", "EmpId"}, {"Zpapply", "EmpId"}, {"Trains", "TrnEmpid"}, {"tooluse", "EmpId"}, {"gz_monthemp", "EmpId"},
    {"gz_accountemp", "EmpId"}, {"gz_jijians", "EmpId"}, {"benepaydl", "EmpId"}};
// Department keys likewise start above every department Id and every column that stores one.
const QList<QPair<QString, QString>> kDepartmentRefs = {
    {"department", "Id"}, {"empjoin", "JoinDeptId"}, {"empjoin", "DutyDeptId"}, {"empjout", "OutDeptId"},
    {"empback", "BackDeptId"}, {"postmove", "DeptId1"}, {"postmove", "DeptId2"}, {"tooluse", "DeptId"},
    {"gz_month", "DeptId"}, {"gz_monthemp", "EmpDeptId"}, {"gz_operatordepts", "DeptId"}, {"benepay", "DeptId"},
    {"benepaydl", "DeptId"}};
// Leaving keys start above the empjout Id and both columns that point at a leaving.
const QList<QPair<QString, QString>> kLeavingRefs = {{"empjout", "Id"}, {"empback", "JoutId"}, {"employee", "JoutId"}};

} // namespace

Summary Generate(const Options &options)
{
    // The count must lie in 1 to MaxEmployees; 0 or 100001 throws before the database is touched.
    if (options.employees < 1 || options.employees > MaxEmployees)
        throw EError(QStringLiteral("演示数据的职员人数必须在1到%1之间.").arg(MaxEmployees));
    const QDate today = ClockToday();
    // A workstation date before 1990 throws, as every generated row is derived from today.
    if (today < QDate(1990, 1, 1))
        throw EError(QStringLiteral("系统日期不正确,不能生成演示数据."));

    return InTransaction([&] {
        // Both emptiness checks run inside the transaction callback before any write.
        if (ScalarInt(QStringLiteral("select count(*) from employee")) > 0)
            throw EError(QStringLiteral("数据库中已经有职员,不能生成演示数据."));
        if (ScalarInt(QStringLiteral("select count(*) from department")) > 0)
            throw EError(QStringLiteral("数据库中已经有部门,不能生成演示数据."));

        // The department, employee and leaving bases cover every referring column, so leftover
        // rows pointing at deleted keys never match new ones; each of the four other bases covers
        // a table's key and the column that refers to it.
        TBuilder b(options, today, LargestKey(kDepartmentRefs), LargestKey(kEmployeeRefs), LargestKey(kLeavingRefs));
        b.m_jobBase = LargestKey({{"Zpjobs", "Id"}, {"Zpapply", "JobId"}});
        b.m_organBase = LargestKey({{"TrainOrgans", "OrganId"}, {"TrainCourses", "OrganId"}});
        b.m_courseBase = LargestKey({{"TrainCourses", "CourseId"}, {"Trains", "TrnCourseId"}});
        b.m_toolBase = LargestKey({{"tools", "Id"}, {"tooluse", "ToolId"}});
        b.Build();

        Summary s;
        s.departments = WriteRows(b.DepartmentRows());
        s.employees = WriteRows(b.EmployeeRows());
        WriteRows(b.EmpjoinRows());
        // LeavingRows includes the past leavings, so subtracting m_pastLeavings counts only
        // current ones: 30 rows with 8 past give 22.
        s.leavings = WriteRows(b.LeavingRows()) - int(b.m_pastLeavings.size());
        s.returns = WriteRows(b.ReturnRows());
        s.photos = WriteRows(b.m_photoRows);
        s.trials = WriteRows(b.m_trials);
        s.transfers = WriteNumbered(b.m_transfers);
        s.contracts = WriteNumbered(b.m_contracts);
        s.certificates = WriteNumbered(b.m_certificates);
        s.relations = WriteNumbered(b.m_relations);
        s.educations = WriteNumbered(b.m_educations);
        s.workHistories = WriteNumbered(b.m_works);
        s.rewards = WriteNumbered(b.m_rewards);
        s.vacations = WriteNumbered(b.m_vacations);
        s.assessments = WriteNumbered(b.m_tests);
        // Positions, training organs, courses and items are keyed from the bases computed above,
        // not from their own table alone.
        s.positions = WriteRows(b.m_jobs, b.m_jobBase);
        s.applications = WriteRows(b.m_applications);
        s.trainOrgans = WriteRows(b.m_organs, b.m_organBase);
        s.courses = WriteRows(b.m_courses, b.m_courseBase);
        s.trainings = WriteNumbered(b.m_trains);
        s.items = WriteRows(b.m_tools, b.m_toolBase);
        s.issues = WriteNumbered(b.m_issues);
        // Payroll and piece-rate rows are given only the seed and the date, not the builder.
        WritePayroll(options.seed, today);
        const PieceRateSummary piece = WritePieceRate(options.seed, today);
        s.products = piece.products;
        s.steps = piece.steps;
        s.pieceRecords = piece.records;
        s.benefitBills = piece.bills;
        // The fill-if-empty steps run last, each returning how much it changed.
        s.settings = SetReminderPeriods();
        s.companyFilled = FillCompany(b);
        s.pickLists = FillPickLists(b);
        return s;
    });
}

} // namespace DemoCompany
