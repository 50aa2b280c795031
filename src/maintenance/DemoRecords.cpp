// The demonstration employees' records: careers with transfers, leavings
// and probations, contracts, certificates, family, education and work
// history, and the rows of the tables with fixed keys.

#include "maintenance/DemoBuilder.h"

namespace DemoCompany::detail {

// Where each employee started, transfers and promotions, the leaving record
// and the probation of the recently hired.
void TBuilder::makeCareer(int index)
{
    // m_random is shared with the other record builders here, so the order of draws affects all
    // later values.
    TRandom &r = m_random;
    TPerson &p = m_people[index];
    const QDate ref = refDate(p);
    // By default the person joined in the current department and duty on the join date; the
    // branches below may change this.
    p.joinDept = p.dept;
    p.joinDuty = p.duty;
    p.dutyDate = p.join;
    // With at least two years of service by ref, 10% started in another department; the transfer
    // date range (join + 1 year to ref - 30 days) is never empty because join ≤ ref - 2 years.
    if (p.join <= ref.addYears(-2) && r.percent(10)) {
        const int from = chooseDept(p.dept, m_depts.at(p.dept).kind);
        // A negative result from chooseDept means no transfer, and the defaults stay.
        if (from >= 0) {
            const TDept &before = m_depts.at(from);
            const TDept &after = m_depts.at(p.dept);
            p.joinDept = from;
            p.joinDuty = postOf(before.kind);
            p.dutyDate = r.dateBetween(p.join.addYears(1), ref.addDays(-30));
            m_transfers.rows << QVariantList{EmpId(index), p.dutyDate, DeptId(from), before.fullName,
                                             DeptId(p.dept), after.fullName, p.joinDuty, p.duty, approver(),
                                             Choose(r, {{"工作需要", 5}, {"个人申请", 2}, {"岗位轮换", 2},
                                                        {"晋升", 2}, {"部门调整", 1}})};
        }
    } else if (p.head && p.join <= ref.addYears(-3)) {
        p.joinDuty = postOf(m_depts.at(p.dept).kind);
        p.dutyDate = r.dateBetween(p.join.addYears(2), ref);
    }
    if (p.leaving >= 0) {
        TLeaving &l = m_leavings[p.leaving];
        l.disman = approver();
    }

    // Probation applies to all employment types except interns, dispatched workers and rehired
    // retirees.
    const bool probation = p.employType != U("实习生") && p.employType != U("劳务派遣")
                           && p.employType != U("退休返聘");
    // Only people still in service who joined within a year of m_today, not of ref, get a
    // probation row.
    if (p.leaving < 0 && probation && p.join >= m_today.addYears(-1)) {
        const int months = p.level >= College ? 6 : 3;
        // The end is the day before the same date months later; for example, joining Mar 15 with 3
        // months ends Jun 14.
        const QDate end = p.join.addMonths(months).addDays(-1);
        const Kind kind = m_depts.at(p.dept).kind;
        // Base 2600 for production and logistics, 3200 otherwise, plus 400 per level above
        // Technical, plus 0 to 1000 in steps of 100; for example, an office hire two levels above
        // Technical earns 4000 to 5000.
        int wage = (kind == Production || kind == Logistics ? 2600 : 3200) + 400 * qMax(0, p.level - Technical);
        wage += 100 * r.between(0, 10);
        QVariantList row{EmpId(index), p.joinDuty, p.join, end, double(wage),
                         U("熟悉岗位职责和操作规程,参加岗前培训,试用期满进行考核.")};
        // A finished probation gets the confirmation date, the department manager and a remark; an
        // unfinished one gets three nulls so every row has the same column count.
        if (end < m_today) {
            row << end.addDays(1) << m_depts.at(p.dept).manager
                << Choose(r, {{"试用期表现良好,考核合格,同意转正.", 4}, {"能胜任本职工作,同意按期转正.", 3}});
        } else {
            row << QVariant() << QVariant() << QVariant();
        }
        m_trials.rows << row;
    }
}

// ---- Contracts and certificates -----------------------------------------------

void TBuilder::makeContracts(int index)
{
    TRandom &r = m_random;
    const TPerson &p = m_people.at(index);
    if (p.employType == U("劳务派遣"))
        return;   // contracted with the agency
    if (p.leaving < 0 && r.percent(3))
        return;   // papers still missing
    const QDate ref = refDate(p);
    // The default is a 3-year fixed-term labour contract; interns and temporary or rehired staff
    // get 1-year agreements, contract workers 1 to 3 years, and heads 5 years.
    QString name = U("劳动合同书");
    QString type = U("固定期限劳动合同");
    int term = 3;
    if (p.employType == U("实习生")) {
        name = U("实习协议");
        type = U("实习协议");
        term = 1;
    } else if (p.employType == U("退休返聘") || p.employType == U("临时工")) {
        name = U("劳务合同");
        type = U("劳务合同");
        term = 1;
    } else if (p.employType == U("合同工")) {
        term = r.between(1, 3);
    } else if (p.head) {
        term = 5;
    }
    // Numbers come from m_contractSerial, which runs across all employees; for example, a 2019
    // start with serial 42 gives HT2019-00042. Signing is 0 to 5 days before the start.
    auto addContract = [&](const QDate &from, const QDate &to, const QString &contractType, const QString &marks) {
        ++m_contractSerial;
        const QString number = QStringLiteral("HT%1-%2").arg(from.year()).arg(m_contractSerial, 5, 10, QLatin1Char('0'));
        m_contracts.rows << QVariantList{EmpId(index), number, name, contractType, from.addDays(-r.between(0, 5)),
                                         from, DateOrNull(to), TextOrNull(marks)};
    };

    // Open-ended after two fixed terms, for many of the long serving.
    const QDate openFrom = p.join.addYears(2 * term);
    // Only fixed-term contracts qualify; 55% of them turn open-ended, and 60% of those also record
    // the second fixed term. The first term is never written, and the open-ended end is ref for
    // leavers and an invalid date otherwise.
    if (type == U("固定期限劳动合同") && openFrom <= ref && r.percent(55)) {
        if (r.percent(60))
            addContract(p.join.addYears(term), openFrom.addDays(-1), type, U("续签"));
        addContract(openFrom, p.leaving >= 0 ? ref : QDate(), U("无固定期限劳动合同"), U("续签"));
        return;
    }
    // The contract running at the reference date, renewed term by term.
    int periods = 0;
    // Counts the terms completed by ref; for example, joining 2018-06-01 with term 3 and ref
    // 2025-03-01 gives periods 2, so the contract runs 2024-06-01 to 2027-05-31.
    while (p.join.addYears((periods + 1) * term) <= ref)
        ++periods;
    QDate from = p.join.addYears(periods * term);
    QDate to = from.addYears(term).addDays(-1);
    if (p.leaving >= 0) {
        to = qMin(to, ref);
    } else if (r.percent(5)) {
        // Expiring within the reminder period.
        to = m_today.addDays(r.between(1, kReminderDays));
        from = qMax(p.join, to.addYears(-term).addDays(1));
    }
    // 60% also record the preceding term, clipped to the join date; a contract starting after
    // joining is marked as a renewal.
    if (from > p.join && r.percent(60))
        addContract(qMax(p.join, from.addYears(-term)), from.addDays(-1), type, QString());
    addContract(from, to, type, from > p.join ? U("续签") : QString());
}

void TBuilder::makeCertificates(int index)
{
    TRandom &r = m_random;
    const TPerson &p = m_people.at(index);
    // People who have left get no certificates.
    if (p.leaving >= 0)
        return;
    struct TCert {
        QString name;
        QString organ;
        int years;   // 0: permanent
        QString code;
    };
    QList<TCert> certs;
    const QString duty = p.duty;
    // At most one certificate comes from the duty; with the title certificate (50%) and a C1
    // licence (6%), a person has up to three.
    if (duty == U("电工"))
        certs << TCert{U("特种作业操作证(低压电工作业)"), U("杭州市应急管理局"), 6, U("T") + p.idCode};
    else if (duty == U("焊工"))
        certs << TCert{U("特种作业操作证(熔化焊接与热切割)"), U("杭州市应急管理局"), 6, U("T") + p.idCode};
    else if (duty == U("叉车司机"))
        certs << TCert{U("特种设备作业人员证(叉车司机)"), U("杭州市市场监督管理局"), 4, r.digits(12)};
    else if (duty == U("驾驶员"))
        certs << TCert{U("机动车驾驶证(A2)"), U("杭州市公安局交通警察支队"), 6, p.idCode};
    else if (duty == U("会计") || duty == U("成本会计") || duty == U("出纳"))
        certs << TCert{U("初级会计专业技术资格证书"), U("浙江省财政厅"), 0, r.digits(12)};
    else if (duty == U("计量员"))
        certs << TCert{U("计量检定员证"), U("浙江省市场监督管理局"), 5, r.digits(10)};
    if (!p.jobTitle.isEmpty() && r.percent(50))
        certs << TCert{p.jobTitle + U("资格证书"), U("浙江省人力资源和社会保障厅"), 0, r.digits(12)};
    if (r.percent(6))
        certs << TCert{U("机动车驾驶证(C1)"), U("杭州市公安局交通警察支队"), 10, p.idCode};

    for (const TCert &c : std::as_const(certs)) {
        // The first issue falls within the first year of service, capped at today.
        QDate from = r.dateBetween(p.join, qMin(p.join.addYears(1), m_today));
        QDate to;
        if (c.years > 0) {
            // Advances by whole validity periods to the last issue not after today; for example, 6
            // years from 2012-05-10 with today 2025-03-01 gives 2024-05-10 to 2030-05-09.
            while (from.addYears(c.years) <= m_today)
                from = from.addYears(c.years);
            to = from.addYears(c.years).addDays(-1);
            // Fate 0 to 9 (10%) expires within the reminder period, 10 to 13 (4%) expired 1 to 200
            // days ago; the issue date is re-derived so the span stays one period.
            const int fate = r.between(0, 99);
            if (fate < 10) {
                to = m_today.addDays(r.between(1, kReminderDays));
                from = to.addYears(-c.years).addDays(1);
            } else if (fate < 14) {
                to = m_today.addDays(-r.between(1, 200));
                from = to.addYears(-c.years).addDays(1);
            }
        }
        m_certificates.rows << QVariantList{EmpId(index), c.code, c.name, c.organ, from, DateOrNull(to)};
    }
}

// ---- Family, education, work history -----------------------------------------------

void TBuilder::makeFamily(int index)
{
    TRandom &r = m_random;
    const TPerson &p = m_people.at(index);
    const int age = YearsBetween(p.birthday, m_today);
    auto add = [&](const QString &name, const QString &relation, const QDate &birthday, const QString &duty) {
        m_relations.rows << QVariantList{EmpId(index), name, relation, birthday, duty};
    };
    auto work = [&](const QDate &birthday) {
        const int years = YearsBetween(birthday, m_today);
        // Relatives aged 60 or more are retired; the others get a weighted occupation.
        if (years >= 60)
            return U("退休");
        return Choose(r, {{"个体经营", 3}, {"务农", 2}, {"杭州市第一人民医院 护士", 1}, {"余杭区良渚第一小学 教师", 1},
                          {"杭州华盛贸易有限公司 职员", 3}, {"浙江宏图建设集团 项目经理", 1}, {"待业", 1},
                          {"杭州市公交集团 驾驶员", 1}});
    };
    // Always drawn, even for the unmarried; it names both the spouse and the children of a female
    // employee.
    QString spouseSurname = surname();
    if (p.isMry == U("已婚")) {
        // A wife is up to 1500 days younger and a husband up to 1500 days older, capped at
        // m_latestBirth.
        const QDate birthday = p.birthday.addDays(p.male ? r.between(0, 1500) : -r.between(0, 1500));
        add(spouseSurname + givenName(!p.male), U("配偶"), qMin(birthday, m_latestBirth), work(birthday));
    }
    if ((p.isMry == U("已婚") || p.isMry == U("离异")) && age >= 26) {
        // 30% have two children, otherwise 80% have one, so overall 56% one and 14% none.
        const int children = r.percent(30) ? 2 : r.percent(80) ? 1 : 0;
        // Births fall between the employee's ages 23 and 42, at least 30 days before today and at
        // least two years apart; the loop stops once that window is empty.
        QDate earliest = p.birthday.addYears(23);
        for (int c = 0; c < children; ++c) {
            const QDate latest = qMin(m_today.addDays(-30), p.birthday.addYears(42));
            if (earliest > latest)
                break;
            const QDate birthday = r.dateBetween(earliest, latest);
            const bool son = r.percent(52);
            const int years = YearsBetween(birthday, m_today);
            QString duty;
            if (years < 3)
                duty = U("婴幼儿");
            else if (years < 7)
                duty = U("幼儿园");
            else if (years < 18)
                duty = U("在校学生");
            else if (years < 22)
                duty = U("大学在读");
            else
                duty = work(birthday);
            add((p.male ? p.surname : spouseSurname) + givenName(son), son ? U("儿子") : U("女儿"), birthday, duty);
            earliest = birthday.addYears(2);
        }
    }
    // Parents are recorded only for employees under 32; the father is 23 to 33 years older (plus
    // up to a year), and the mother is born 0 to 1800 days after him.
    if (age < 32) {
        const QDate father = p.birthday.addYears(-r.between(23, 33)).addDays(r.between(0, 364));
        add(p.surname + givenName(true), U("父亲"), father, work(father));
        if (r.percent(60)) {
            const QDate mother = father.addDays(r.between(0, 1800));
            add(surname() + givenName(false), U("母亲"), mother, work(mother));
        }
    }
}

void TBuilder::makeEducation(int index)
{
    TRandom &r = m_random;
    const TPerson &p = m_people.at(index);
    const Kind kind = m_depts.at(p.dept).kind;
    auto add = [&](int level, const QString &school) {
        // The study ends on July 1 of the birth year plus the level's graduation age and starts on
        // September 1 of kStudyYears[level] years earlier.
        const QDate end(p.birthday.year() + kGraduationAge[level], 7, 1);
        const QDate begin(end.year() - kStudyYears[level], 9, 1);
        QString major = U(kLevelNames[level]);
        // The person's own level uses their specialty; other levels at Technical or above take one
        // of the department kind's four specialties at random.
        if (level == p.level && !p.specialty.isEmpty())
            major += QLatin1Char(' ') + p.specialty;
        else if (level >= Technical)
            major += QLatin1Char(' ') + U(kSpecialties[kind][r.between(0, 3)]);
        m_educations.rows << QVariantList{EmpId(index), begin, end, school, major, personName(r.percent(40))};
    };
    // The previous level is recorded when it exists and is above Junior, or in 30% of cases when
    // it is Junior; the person's own level is always added last.
    const int previous = kPreviousLevel[p.level];
    if (previous >= 0 && (previous > Junior || r.percent(30))) {
        const QString city = U(p.place->city);
        QString school;
        switch (previous) {
        case Junior: school = city + U("第") + ChineseNumber(r.between(1, 9)) + U("初级中学"); break;
        case Senior: school = city + U("第") + ChineseNumber(r.between(1, 9)) + U("中学"); break;
        default: school = Pick(r, kUniversities); break;
        }
        add(previous, school);
    }
    add(p.level, p.school);
}

void TBuilder::makeWorkHistory(int index)
{
    TRandom &r = m_random;
    const TPerson &p = m_people.at(index);
    // Work starts at 18, or at graduation when the level is above Senior.
    QDate start = p.birthday.addYears(18);
    if (p.level > Senior)
        start = qMax(start, p.graduate);
    // Requires at least two years between start and joining, and then 70% have a history.
    if (start.addYears(2) > p.join || !r.percent(70))
        return;
    const Kind kind = m_depts.at(p.dept).kind;
    // Rows are indexed by department kind, so their order must follow the Kind values.
    static const char *const suffixes[][3] = {
        {"贸易有限公司", "实业有限公司", "物业管理有限公司"},
        {"人力资源服务有限公司", "实业有限公司", "贸易有限公司"},
        {"会计师事务所", "商贸有限公司", "实业有限公司"},
        {"机械制造有限公司", "五金制品厂", "汽车配件有限公司"},
        {"科技有限公司", "自动化设备有限公司", "机电有限公司"},
        {"检测技术有限公司", "精密机械有限公司", "汽车配件有限公司"},
        {"贸易有限公司", "电子商务有限公司", "营销策划有限公司"},
        {"物流有限公司", "供应链管理有限公司", "仓储有限公司"},
    };
    const QString city = U(p.place->city).chopped(1);
    const QDate end = p.join.addDays(-r.between(15, 60));
    QDate begin = start.addDays(r.between(0, 90));
    const int years = YearsBetween(begin, end);
    // The job count depends on the span: three jobs for 12 or more years, two for 6 or more,
    // otherwise one.
    const int jobs = years >= 12 ? 3 : years >= 6 ? 2 : 1;
    for (int j = 0; j < jobs; ++j) {
        QDate until = end;
        if (j + 1 < jobs)
            until = begin.addDays(begin.daysTo(end) / (jobs - j) * r.between(70, 130) / 100);
        // A job lasting 30 days or less ends the history early.
        if (until <= begin.addDays(30))
            break;
        const QString company = (r.percent(50) ? city : U("杭州")) + Pick(r, kBrands) + U(suffixes[kind][r.between(0, 2)]);
        const QString note = Choose(r, {{"", 3}, {"个人发展原因离职.", 2}, {"合同期满离职.", 1}});
        m_works.rows << QVariantList{EmpId(index), begin, until, company, postOf(kind), personName(r.percent(50)),
                                     TextOrNull(note)};
        // The next job begins 10 to 60 days after the previous one ends.
        begin = until.addDays(r.between(10, 60));
    }
}

// ---- Rows of the fixed-key tables ---------------------------------------------------------

TRows TBuilder::DepartmentRows() const
{
    TRows t{QStringLiteral("department"), QString(),
            {"Id", "Code", "Name", "Manager", "Tel", "Fax", "Address", "[Note]"}, {}};
    // One row per department, with a null note.
    for (const TDept &d : m_depts)
        t.rows << QVariantList{DeptId(d.index), d.code, d.name, d.manager, d.tel, TextOrNull(d.fax), d.address, QVariant()};
    return t;
}

TRows TBuilder::EmployeeRows() const
{
    TRows t{QStringLiteral("employee"), QString(),
            {"Id", "JoutId", "Name", "Sex", "BirthPlace", "Birthday", "Native", "Hukou", "Address", "Milivice", "IsMry",
             "Stature", "Bloodtype", "Religion", "Folk", "Diploma", "Degree", "Party", "JobTitle", "IdCode", "Tel",
             "School", "GraduateDate", "Specialty"}, {}};
    t.rows.reserve(m_people.size());
    for (int i = 0; i < m_people.size(); ++i) {
        const TPerson &p = m_people.at(i);
        const QString birthPlace = U(p.place->province) + U(p.place->city);
        // JoutId is set only for people who left, and points to their position in m_leavings,
        // matching LeavingRows.
        t.rows << QVariantList{EmpId(i), p.leaving >= 0 ? QVariant(JoutId(p.leaving)) : QVariant(), p.name,
                               p.male ? U("男") : U("女"), birthPlace, p.birthday, U(p.place->native), p.hukou,
                               p.address, p.milivice, p.isMry, p.stature, p.bloodtype, p.religion, p.folk,
                               U(kLevelNames[p.level]), TextOrNull(p.degree), p.party, TextOrNull(p.jobTitle),
                               p.idCode, p.tel, p.school, p.graduate, TextOrNull(p.specialty)};
    }
    return t;
}

TRows TBuilder::EmpjoinRows() const
{
    TRows t{QStringLiteral("empjoin"), QString(),
            {"EmpId", "Code", "Jointype", "Joindate", "EmployType", "ComeFrom", "JoinDeptId", "JoinDuty", "DutyDate",
             "DutyDeptId", "DutyName", "BankId", "YangBaoId", "YiBaoId"}, {}};
    t.rows.reserve(m_people.size());
    for (int i = 0; i < m_people.size(); ++i) {
        const TPerson &p = m_people.at(i);
        // The YangBaoId column receives the ID code.
        t.rows << QVariantList{EmpId(i), p.code, U("入职"), p.join, p.employType, p.comeFrom, DeptId(p.joinDept),
                               p.joinDuty, p.dutyDate, DeptId(p.dept), p.duty, p.bankId, p.idCode, p.yiBaoId};
    }
    return t;
}

// ---- Returns and photographs --------------------------------------------------

// Now and then a long serving employee left for a while and came back.
void TBuilder::makeReturn(int index)
{
    // Draws from m_extra rather than m_random, so returns and photos do not shift the draws of the
    // record builders.
    TRandom &r = m_extra;
    const TPerson &p = m_people.at(index);
    // Only people still in service who joined 4 or more years ago qualify, and then 3% of them.
    if (p.leaving >= 0 || p.join > m_today.addYears(-4) || !r.percent(3))
        return;
    TLeaving out;
    out.person = index;
    // The leaving falls between one year after joining and two years before today; the return
    // comes 30 to 365 days later.
    out.disdate = r.dateBetween(p.join.addYears(1), m_today.addYears(-2));
    out.distype = Choose(r, {{"辞职", 3}, {"协商解除", 1}});
    out.disman = approver();
    out.dismarks = U("个人原因申请离职,已办理交接手续.");
    TLeaving back;
    back.person = index;
    back.disdate = out.disdate.addDays(r.between(30, 365));
    back.disman = approver();
    back.dismarks = Choose(r, {{"本人申请复职,经考核同意重新录用.", 2}, {"原岗位需要,返聘复职.", 1}});
    // Both lists grow together, so the k-th past leaving pairs with the k-th return.
    m_pastLeavings << out;
    m_returns << back;
}

// Most employees in service have a photograph, fewer of those who left.
void TBuilder::makePhoto(int index)
{
    TRandom &r = m_extra;
    const TPerson &p = m_people.at(index);
    // With photos enabled, 80% of those in service and 30% of leavers get a portrait.
    if (!m_photos || !r.percent(p.leaving >= 0 ? 30 : 80))
        return;
    // The portrait also draws from m_extra.
    m_photoRows.rows << QVariantList{EmpId(index), QStringLiteral(".jpg"), PortraitJpeg(r, p.male)};
}

TRows TBuilder::ReturnRows() const
{
    TRows t{QStringLiteral("empback"), QString(),
            {"JoutId", "Backdate", "BackDeptId", "BackDuty", "Backman", "Backmarks"}, {}};
    for (int k = 0; k < m_returns.size(); ++k) {
        const TLeaving &back = m_returns.at(k);
        const TPerson &p = m_people.at(back.person);
        // Ids continue after the current leavings at the same offset k that LeavingRows gives the
        // matching past leaving, which links each return to its leaving.
        t.rows << QVariantList{JoutId(int(m_leavings.size()) + k), back.disdate, DeptId(p.joinDept), p.joinDuty,
                               back.disman, back.dismarks};
    }
    return t;
}

TRows TBuilder::LeavingRows() const
{
    TRows t{QStringLiteral("empjout"), QString(),
            {"Id", "EmpId", "OutDutyDate", "OutDeptId", "OutDuty", "Disdate", "Distype", "Disman", "Dismarks"}, {}};
    // Current leavings take ids 0 to n-1, as used by EmployeeRows.
    for (int l = 0; l < m_leavings.size(); ++l) {
        const TLeaving &leaving = m_leavings.at(l);
        const TPerson &p = m_people.at(leaving.person);
        t.rows << QVariantList{JoutId(l), EmpId(leaving.person), p.dutyDate, DeptId(p.dept), p.duty, leaving.disdate,
                               leaving.distype, leaving.disman, leaving.dismarks};
    }
    for (int k = 0; k < m_pastLeavings.size(); ++k) {
        const TLeaving &leaving = m_pastLeavings.at(k);
        const TPerson &p = m_people.at(leaving.person);
        // A returner's past leaving records the join department, duty and date, since the return
        // goes back to the join department.
        t.rows << QVariantList{JoutId(int(m_leavings.size()) + k), EmpId(leaving.person), p.join, DeptId(p.joinDept),
                               p.joinDuty, leaving.disdate, leaving.distype, leaving.disman, leaving.dismarks};
    }
    return t;
}

} // namespace DemoCompany::detail
