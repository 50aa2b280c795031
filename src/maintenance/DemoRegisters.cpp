// The demonstration company's registers: rewards and punishments,
// vacations, annual assessments, open positions with the applications of
// the recently hired, training organisations, courses and participations,
// and the items handed out with their issues.  Drawn from a stream of their
// own after everything else, so the rest of the company stays as it was.

#include "maintenance/DemoBuilder.h"

#include <cmath>

namespace DemoCompany::detail {

namespace {

// A position template; kind selects the department it is advertised for and the employees it is
// matched to.
struct TJob {
    const char *name;
    Kind kind;
    const char *requirement;
};
// Position j gets key m_jobBase + j + 1, which the applications below refer to, so reordering
// changes which position each application names.
const TJob kJobs[] = {
    {"数控车工", Production, "中专以上学历,持有数控车工中级证书,两年以上相关工作经验."},
    {"焊工", Production, "持有焊工证,能看懂机械图纸,能适应倒班."},
    {"质检员", Quality, "熟练使用常用量具,了解ISO9001质量体系."},
    {"机械工程师", Engineering, "机械类本科以上学历,熟练使用CAD/SolidWorks."},
    {"销售代表", Sales, "大专以上学历,有机械行业销售经验者优先."},
    {"会计", Finance, "财会类大专以上学历,持有会计从业资格."},
};

// A training organisation; courses refer to it by its index in kOrgans.
struct TOrgan {
    const char *name, *type, *addr, *linkman;
};
const TOrgan kOrgans[] = {
    {"杭州市职业技能培训中心", "政府培训机构", "杭州市拱墅区莫干山路100号", "陈老师"},
    {"浙江机电职业技术学院继续教育学院", "院校", "杭州市滨江区滨文路528号", "王老师"},
    {"华信质量管理咨询有限公司", "咨询公司", "杭州市西湖区文三路90号", "李经理"},
    {"安顺安全生产培训学校", "培训学校", "杭州市余杭区良渚路18号", "张老师"},
};

// organ indexes kOrgans, kind selects the department and the trainees, and hours sets the course
// length in days.
struct TCourse {
    const char *name, *type;
    int organ;
    Kind kind;
    int hours;
    double fund;
};
// Entry 0 doubles as the induction course for new joiners in the training loop, so it must stay
// first.
const TCourse kCourses[] = {
    {"新员工入职培训", "入职培训", 0, Personnel, 16, 0.0},
    {"安全生产知识培训", "安全培训", 3, Production, 8, 1200.0},
    {"数控编程与操作", "技能培训", 1, Production, 40, 6800.5},
    {"ISO9001内审员培训", "资格培训", 2, Quality, 24, 9600.0},
    {"SolidWorks高级应用", "技能培训", 1, Engineering, 32, 7450.0},
    {"大客户销售技巧", "管理培训", 2, Sales, 12, 3980.0},
    {"新会计准则解读", "资格培训", 0, Finance, 8, 860.0},
};

// mustReturn decides whether an issue gets a returned quantity and a due date.
struct TItem {
    const char *cata, *code, *name, *partno, *unit;
    double price;
    int total;
    bool mustReturn;
};
// issue() uses fixed indices: 0 to 2 for production protective wear, 3 and 4 for tools, 5 and 6
// for office equipment; reordering breaks those draws.
const TItem kItems[] = {
    {"劳保用品", "LB001", "安全帽", "ABS 白色", "顶", 35.0, 400, false},
    {"劳保用品", "LB002", "工作服", "夏季 涤棉", "套", 88.0, 600, false},
    {"劳保用品", "LB003", "劳保鞋", "防砸 钢头", "双", 120.0, 300, false},
    {"工具", "GJ001", "游标卡尺", "0-150mm", "把", 260.0, 40, true},
    {"工具", "GJ002", "千分尺", "0-25mm", "把", 320.0, 20, true},
    {"办公设备", "BG001", "笔记本电脑", "ThinkPad E14", "台", 5200.0, 30, true},
    {"办公设备", "BG002", "对讲机", "摩托罗拉 C1200", "台", 680.0, 25, true},
};

// Thresholds are inclusive and tried from the top: 90 and above is the top grade, 80 to 89.9 the
// second, 60 to 79.9 the third, and below 60 the lowest, for example 59.9.
QString gradeOf(double mark)
{
    if (mark >= 90)
        return U("优秀");
    if (mark >= 80)
        return U("良好");
    if (mark >= 60)
        return U("合格");
    return U("不合格");
}

} // namespace

void TBuilder::makeRegisters()
{
    // The generator is seeded from m_seed, so its draws are fixed by the demo's seed rather than
    // by what earlier builder steps consumed.
    TRandom r(m_seed ^ 0x5BD1E995u);
    // The lower bound of the course, training and issue dates; vacation dates are bounded by ref
    // instead.
    const QDate yearAgo = m_today.addYears(-1);

    // Open positions: the older ones closed, the newer still running.
    for (int j = 0; j < int(std::size(kJobs)); ++j) {
        const TJob &job = kJobs[j];
        // Confirmation falls 20 to 400 days back, with the start 1 to 10 days later and the end 30
        // to 90 days after that. Confirmed 400 days ago, the latest possible end is 300 days ago,
        // so the position is closed; confirmed 20 days ago, the end lies in the future, so it is
        // still running.
        const QDate confirm = m_today.addDays(-r.between(20, 400));
        const QDate begin = confirm.addDays(r.between(1, 10));
        QString forDept;
        // The first department of the job's kind that has a parent, so a top-level department
        // never receives a position. When none matches, forDept stays empty.
        for (const TDept &d : m_depts)
            if (d.kind == job.kind && d.parent >= 0) {
                forDept = d.name;
                break;
            }
        m_jobs.rows << QVariantList{U(job.name), U(job.requirement),
                                    Choose(r, {{"网络招聘", 3}, {"人才市场", 2}, {"校园招聘", 1}, {"内部推荐", 1}}),
                                    TextOrNull(forDept), r.between(1, 5), confirm, begin, begin.addDays(r.between(30, 90))};
    }

    // Items in the catalogue.
    for (const TItem &item : kItems)
        m_tools.rows << QVariantList{U(item.cata), U(item.code), U(item.name), U(item.partno), U(item.unit), item.price,
                                     double(item.total), double(item.total)};

    // Training organisations and their courses within the last year.
    for (const TOrgan &o : kOrgans)
        m_organs.rows << QVariantList{U(o.name), U(o.type), landline(), U(o.addr), U(o.linkman), mobile()};
    // Parallel to kCourses by index; used below so that nobody is trained in a course that ended
    // before they joined.
    QList<QDate> courseEnds;
    for (const TCourse &c : kCourses) {
        // Every course starts within the last year and at least ten days ago.
        const QDate begin = r.dateBetween(yearAgo, m_today.addDays(-10));
        // One day per 8 hours, less one: 40 hours end 4 days after the start, while 8 or 12 hours
        // end the same day. qMax keeps a course of under 8 hours from ending before it begins.
        const QDate end = begin.addDays(qMax(0, c.hours / 8 - 1));
        courseEnds << end;
        QString forDept;
        // Unlike the positions, a top-level department may be chosen here.
        for (const TDept &d : m_depts)
            if (d.kind == c.kind) {
                forDept = d.name;
                break;
            }
        // Organisations are written in kOrgans order, so index c.organ maps to key m_organBase +
        // c.organ + 1.
        m_courses.rows << QVariantList{U(c.name), U(c.type), m_organBase + c.organ + 1, TextOrNull(forDept),
                                       U("相关岗位职员"), begin, end, c.hours, c.fund};
    }

    for (int i = 0; i < m_people.size(); ++i) {
        const TPerson &p = m_people.at(i);
        // p.dept indexes m_depts; the employee's key is EmpId(i), by position in m_people.
        const TDept &dept = m_depts.at(p.dept);
        // A negative leaving index means the person is still employed.
        const bool inService = p.leaving < 0;
        const QDate ref = refDate(p);

        // Rewards and punishments.
        if (r.percent(8) && p.join < ref.addDays(-90)) {
            const bool reward = r.percent(80);
            // One draw picks reward or punishment, and the title, contents and reason all follow
            // it, so a reward never carries a punishment's reason.
            const QString title = reward ? Choose(r, {{"嘉奖", 4}, {"记功", 2}, {"年度先进", 2}})
                                         : Choose(r, {{"警告", 3}, {"通报批评", 2}, {"罚款", 1}});
            const QString contents = reward ? U("通报表扬,发给奖金.") : U("通报批评,扣发当月绩效.");
            const QString reasons = reward ? Choose(r, {{"超额完成生产任务", 3}, {"提出合理化建议被采纳", 2},
                                                        {"工作认真负责,全年无差错", 2}})
                                           : Choose(r, {{"违反安全操作规程", 2}, {"无故迟到早退", 3}});
            // The date lies between ref and the later of the join date and two years before ref.
            m_rewards.rows << QVariantList{EmpId(i), title, contents, reasons, r.dateBetween(qMax(p.join, ref.addYears(-2)), ref),
                                           U("人事部"), approver()};
        }

        // Vacations in the last year.
        if (r.percent(25) && p.join < ref.addDays(-30)) {
            const int n = r.between(1, 2);
            for (int v = 0; v < n; ++v) {
                const QDate begin = r.dateBetween(qMax(p.join, ref.addYears(-1)), ref);
                const QString type = Choose(r, {{"年假", 5}, {"事假", 3}, {"病假", 2}, {"婚假", 1}});
                // Marriage leave always ends 9 days after it begins; other leave ends 0 to 4 days
                // after.
                const QDate end = begin.addDays(type == U("婚假") ? 9 : r.between(0, 4));
                // The request is dated 1 to 7 days before the leave. The last column is the day
                // after the end, but only for leave that has already ended; otherwise an invalid
                // date is passed.
                m_vacations.rows << QVariantList{EmpId(i), begin.addDays(-r.between(1, 7)), type, begin, end, approver(),
                                                 DateOrNull(end < m_today ? end.addDays(1) : QDate())};
            }
        }

        // The annual assessment of last year, for those employed all of it.
        const QDate assessed(m_today.year() - 1, 12, 31);
        // Joined no later than 1 January of last year, so the whole year was worked; people who
        // have left are never assessed.
        if (inService && p.join <= QDate(m_today.year() - 1, 1, 1) && r.percent(90)) {
            // 55 to 99 whole points plus one decimal place, so 55.0 to 99.9; for example 55 + 30 +
            // 0.7 = 85.7 takes the second grade.
            const double mark = 55 + r.between(0, 44) + r.between(0, 9) / 10.0;
            // Dated 10 to 25 days after 31 December, but never after today, so running early in
            // January does not produce a future date.
            m_tests.rows << QVariantList{EmpId(i), U("年度考核"), QStringLiteral("%1年度").arg(m_today.year() - 1),
                                         qMin(m_today, assessed.addDays(r.between(10, 25))), mark, gradeOf(mark),
                                         mark >= 80 ? U("工作积极主动,业绩突出.") : U("能够完成本职工作."),
                                         TextOrNull(dept.manager)};
        }

        // The recently hired came through a position.
        if (inService && p.join >= m_today.addMonths(-18) && r.percent(60)) {
            int job = -1;
            // Without a break, the last matching position wins: a production employee is always
            // matched with position 1, never position 0.
            for (int j = 0; j < int(std::size(kJobs)); ++j)
                if (kJobs[j].kind == dept.kind)
                    job = j;
            if (job < 0)
                job = r.between(0, int(std::size(kJobs)) - 1);
            // The interview is 7 to 30 days before joining, and the decision 1 to 5 days after the
            // interview.
            const QDate face = p.join.addDays(-r.between(7, 30));
            m_applications.rows << QVariantList{EmpId(i), m_jobBase + job + 1, face, approver(),
                                                U("专业知识、工作经历和岗位技能面试."),
                                                Choose(r, {{"面试合格,建议录用.", 3}, {"表现良好,同意录用.", 2}}),
                                                TextOrNull(dept.manager), face.addDays(r.between(1, 5)), U("同意录用")};
        }

        // Training: courses of the employee's kind of department, or the
        // induction for those who joined within the year.
        for (int c = 0; c < int(std::size(kCourses)); ++c) {
            // For a department of Personnel kind, course 0 follows the first branch (35%) even for
            // people who joined long ago.
            const bool fits = kCourses[c].kind == dept.kind ? r.percent(35)
                                                            : (c == 0 && p.join >= yearAgo && r.percent(80));
            // People who have left, and people who joined after the course ended, are skipped.
            if (!fits || !inService || p.join > courseEnds.at(c))
                continue;
            // Whole points from 60 to 100, so the lowest grade of gradeOf never appears here.
            const double point = 60 + r.between(0, 40);
            m_trains.rows << QVariantList{EmpId(i), dept.fullName, m_courseBase + c + 1, point, gradeOf(point),
                                          courseEnds.at(c)};
        }

        // Items: protective clothing in production, tools and equipment to
        // be returned, some of them due for return this week or next.
        if (!inService)
            continue;
        // Fixes each issue's returned quantity and due date. A returnable item is fully returned
        // 40% of the time; otherwise 30% fall due between three days ago and ten days from now,
        // and the rest a year after the issue. Items that need no return get no due date.
        auto issue = [&](int item, int qty, const QDate &date) {
            const bool back = kItems[item].mustReturn;
            const int returned = back && r.percent(40) ? qty : 0;
            QDate hint;
            if (back && returned < qty)
                hint = r.percent(30) ? m_today.addDays(r.between(-3, 10)) : date.addYears(1);
            // The issue time is 09:00 plus 0 to 480 minutes, so it falls between 09:00 and 17:00.
            m_issues.rows << QVariantList{date, m_toolBase + item + 1, EmpId(i), DeptId(p.dept), double(qty), back ? 1 : 0,
                                          double(returned), DateOrNull(hint), approver(),
                                          QDateTime(date, QTime(9, 0).addSecs(60 * r.between(0, 480)))};
        };
        // Items 0 and 1, and item 2 half of the time, are issued together on one date.
        if (dept.kind == Production && r.percent(70)) {
            const QDate date = r.dateBetween(qMax(p.join, yearAgo), m_today);
            issue(0, 1, date);
            issue(1, 2, date);
            if (r.percent(50))
                issue(2, 1, date);
        }
        // Picks item 3 or 4, the returnable tools.
        if ((dept.kind == Quality || dept.kind == Production) && r.percent(10))
            issue(3 + r.between(0, 1), 1, r.dateBetween(qMax(p.join, yearAgo), m_today));
        // Picks item 5 or 6, the returnable office equipment.
        if ((dept.kind == Sales || dept.kind == Engineering) && r.percent(15))
            issue(5 + r.between(0, 1), 1, r.dateBetween(qMax(p.join, yearAgo), m_today));
    }
}

} // namespace DemoCompany::detail
