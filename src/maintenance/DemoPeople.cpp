// The demonstration company's departments and employees.

#include "maintenance/DemoBuilder.h"

namespace DemoCompany::detail {

// ---- Departments ------------------------------------------------------------

int TBuilder::addDept(int parent, const QString &name, Kind kind, int weight, const QString &address)
{
    // Appends the department to m_depts, so its index is its position there. Parent links and
    // member lists use that index.
    TDept d;
    d.index = int(m_depts.size());
    d.parent = parent;
    d.name = name;
    d.kind = kind;
    d.weight = weight;
    d.address = address;
    // Children are numbered 00, 01, ... under their parent, in order of creation.
    int siblings = 0;
    // Counts the parent's existing children to choose the next suffix. For example, the third
    // child of department 01 gets code 0102.
    for (const TDept &other : std::as_const(m_depts)) {
        if (other.parent == parent)
            ++siblings;
    }
    d.code = (parent >= 0 ? m_depts.at(parent).code : QString()) + TwoDigits(siblings);
    d.fullName = (parent >= 0 ? m_depts.at(parent).fullName : QString()) + name;
    // Each level adds two characters to the code, so 01 is level 1 and 0102 is level 2.
    const int level = int(d.code.size()) / 2;
    // Top-level departments are checked first, so a top department named with one of the suffixes
    // below still gets a manager post.
    if (level == 1)
        d.headPost = kind == Office ? U("总经理") : U("经理");
    else if (name.endsWith(U("车间")))
        d.headPost = U("车间主任");
    else if (name.endsWith(U("销售区")))
        d.headPost = U("区域经理");
    else if (name.endsWith(U("班")))
        d.headPost = U("班长");
    else if (name.endsWith(U("科")))
        d.headPost = U("科长");
    else
        d.headPost = U("主任");
    d.tel = landline();
    // Only top-level departments get a fax number.
    if (level == 1)
        d.fax = landline();
    m_depts << d;
    return d.index;
}

void TBuilder::makeDepartments()
{
    struct TTop {
        const char *name;
        Kind kind;
        const char *building;
        bool always;
        QList<const char *> children;
    };
    // Entries marked true are always created; the others compete for the two or three optional
    // places.
    const QList<TTop> tops = {
        {"总经理办公室", Office, "综合办公楼", true, {"行政科", "秘书科", "法务室", "档案室", "车队"}},
        {"人力资源部", Personnel, "综合办公楼", true, {"招聘培训科", "薪酬福利科", "员工关系科", "绩效考核科"}},
        {"财务部", Finance, "综合办公楼", true, {"会计科", "出纳科", "成本核算科", "审计科", "资金管理科"}},
        {"生产部", Production, "生产厂区", true, {"一车间", "二车间", "三车间", "四车间", "设备动力科"}},
        {"技术研发部", Engineering, "技术中心", false, {"产品设计科", "工艺科", "技术开发科", "实验室", "标准化室"}},
        {"质量管理部", Quality, "技术中心", false, {"质量检验科", "质量保证科", "计量室"}},
        {"市场营销部", Sales, "营销中心", false, {"华东销售区", "华南销售区", "华北销售区", "西南销售区", "客户服务科"}},
        {"采购物流部", Logistics, "物流中心", false, {"采购科", "仓储科", "运输科", "进出口科"}},
    };
    const QHash<QString, QStringList> offices = {
        {U("华东销售区"), {U("上海"), U("南京"), U("合肥")}},
        {U("华南销售区"), {U("广州"), U("深圳"), U("福州")}},
        {U("华北销售区"), {U("北京"), U("天津"), U("济南")}},
        {U("西南销售区"), {U("成都"), U("重庆"), U("昆明")}},
    };
    const QHash<QString, QString> areaCodes = {
        {U("上海"), U("021")}, {U("南京"), U("025")}, {U("合肥"), U("0551")}, {U("广州"), U("020")},
        {U("深圳"), U("0755")}, {U("福州"), U("0591")}, {U("北京"), U("010")}, {U("天津"), U("022")},
        {U("济南"), U("0531")}, {U("成都"), U("028")}, {U("重庆"), U("023")}, {U("昆明"), U("0871")},
    };
    // The four core departments always, two or three of the others.
    QList<int> optional;
    for (int i = 0; i < tops.size(); ++i) {
        if (!tops.at(i).always)
            optional << i;
    }
    const int extra = m_random.between(2, 3);
    // Drops random optional entries until `extra` remain. There are four optional entries, so one
    // or two are dropped.
    while (optional.size() > extra)
        optional.removeAt(m_random.between(0, int(optional.size()) - 1));

    const QString site = U(kCompanySite);
    // floor and block carry over from one top department to the next, so each office takes the
    // next floor and each workshop the next building letter.
    int floor = 1;
    char block = 'A';
    for (int t = 0; t < tops.size(); ++t) {
        const TTop &top = tops.at(t);
        if (!top.always && !optional.contains(t))
            continue;
        const QString building = site + U(top.building);
        const bool plant = top.kind == Production;
        // The plant's office is on floor 1. The others get floor%6+1 in turn: 2, 3, 4, 5, 6, then
        // 1 again.
        const int topFloor = plant ? 1 : floor++ % 6 + 1;
        const int topIndex = addDept(-1, U(top.name), top.kind, 1,
                                     building + (plant ? U("办公室") : QStringLiteral("%1").arg(topFloor) + U("楼")));
        // Takes between 2 and 5 of the listed children, always from the front of the list. The
        // quality department, with three children, gets 2 or 3.
        const int childCount = m_random.between(2, qMin(5, int(top.children.size())));
        for (int c = 0; c < childCount; ++c) {
            const QString childName = U(top.children.at(c));
            const bool workshop = childName.endsWith(U("车间"));
            const bool region = offices.contains(childName);
            QString address;
            if (workshop)
                address = building + QLatin1Char(block++) + U("栋");
            else
                address = building + QStringLiteral("%1").arg(topFloor) + U("楼") + QStringLiteral("%1%2").arg(topFloor).arg(c + 1, 2, 10, QLatin1Char('0')) + U("室");
            // The weight is the department's relative chance of getting each new employee in
            // chooseDept.
            int weight = 3;
            switch (top.kind) {
            case Production: weight = workshop ? 2 : 5; break;
            case Office: weight = 2; break;
            case Personnel: weight = 2; break;
            case Finance: weight = 2; break;
            case Sales: weight = region ? 2 : 3; break;
            default: weight = 4; break;
            }
            const int childIndex = addDept(topIndex, childName, top.kind, weight, address);
            if (workshop) {
                const int teams = m_random.between(2, 4);
                for (int g = 0; g < teams; ++g)
                    addDept(childIndex, ChineseNumber(g + 1) + U("班"), top.kind, 14, address);
            } else if (region && m_random.percent(60)) {
                // A region with offices gets between one and all three of its cities, taken in
                // list order.
                const QStringList cities = offices.value(childName);
                const int count = m_random.between(1, int(cities.size()));
                for (int g = 0; g < count; ++g) {
                    const QString city = cities.at(g);
                    const int office = addDept(childIndex, city + U("办事处"), top.kind, 3,
                                               city + U("市") + Pick(m_random, kStreets)
                                                   + QString::number(m_random.between(1, 300)) + U("号"));
                    // An office's landline is replaced by a local one: the city's area code, a
                    // digit from 2 to 8 and seven more digits.
                    m_depts[office].tel = areaCodes.value(city) + QLatin1Char('-') + QString::number(m_random.between(2, 8))
                                          + m_random.digits(7);
                }
            }
        }
    }
    int total = 0;
    // m_cumulative holds the running totals of the weights. Weights 1, 2 and 14 give 1, 3 and 17.
    for (const TDept &d : std::as_const(m_depts)) {
        total += d.weight;
        m_cumulative << total;
    }
}

int TBuilder::chooseDept()
{
    // Needs at least one department. x lies in [0, total-1], and upper_bound finds the first
    // running total greater than x. With 1, 3 and 17, x = 0 picks department 0, x = 1 or 2 picks
    // 1, and x = 3 to 16 picks 2.
    const int x = m_random.between(0, m_cumulative.last() - 1);
    return int(std::upper_bound(m_cumulative.cbegin(), m_cumulative.cend(), x) - m_cumulative.cbegin());
}

// Another department of the same kind, by weight; -1 when there is none.
int TBuilder::chooseDept(int except, Kind kind)
{
    int total = 0;
    for (const TDept &d : std::as_const(m_depts)) {
        if (d.index != except && d.kind == kind)
            total += d.weight;
    }
    if (total == 0)
        return -1;
    // Walks the matching departments, subtracting weights until x falls inside one, which is the
    // same choice chooseDept() makes with upper_bound.
    int x = m_random.between(0, total - 1);
    for (const TDept &d : std::as_const(m_depts)) {
        if (d.index == except || d.kind != kind)
            continue;
        if (x < d.weight)
            return d.index;
        x -= d.weight;
    }
    return -1;
}

// ---- Employees ----------------------------------------------------------------

void TBuilder::makePerson(int index)
{
    TPerson p;
    TRandom &r = m_random;
    p.dept = chooseDept();
    const Kind kind = m_depts.at(p.dept).kind;
    // Indexed by the department's Kind value, so Kind must have values 0 to 7 in the table's
    // order.
    static const int malePercent[] = {45, 35, 35, 72, 70, 55, 55, 75};
    p.male = r.percent(malePercent[kind]);
    p.surname = surname();
    p.name = p.surname + givenName(p.male);

    // Birthday: most between 1978 and 2002, the rest anywhere from 1960 to 2004,
    // everybody at least 18 years old today.
    const int year = r.percent(70) ? r.between(1978, 2002) : r.between(1960, 2004);
    const QDate jan1(year, 1, 1);
    p.birthday = jan1.addDays(r.between(0, jan1.daysInYear() - 1));
    // A birthday after m_latestBirth is redrawn as up to 3650 days before it, but never before the
    // fixed earliest date.
    if (p.birthday > m_latestBirth)
        p.birthday = qMax(QDate(1960, 1, 1), m_latestBirth.addDays(-r.between(0, 3650)));
    const int age = YearsBetween(p.birthday, m_today);

    int placeTotal = 0;
    for (const TPlace &place : kPlaces)
        placeTotal += place.weight;
    // Picks a place by weight, walking the weights in the same way as chooseDept(except, kind).
    int x = r.between(0, placeTotal - 1);
    for (const TPlace &place : kPlaces) {
        if (x < place.weight) {
            p.place = &place;
            break;
        }
        x -= place.weight;
    }

    // Identity card: district, birthday, sequence (odd for men), check character.
    const QString prefix = U(p.place->area) + p.birthday.toString(QStringLiteral("yyyyMMdd"));
    do {
        // The sequence is between(0, 499)*2 plus 1 for men, so 0 to 999 and odd only for men. It
        // is padded to three digits, for example 37 becomes 037. The loop draws again until the
        // resulting id is unused.
        const int sequence = r.between(0, 499) * 2 + (p.male ? 1 : 0);
        const QString first17 = prefix + QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0'));
        p.idCode = first17 + IdCardCheck(first17);
    } while (m_idCodes.contains(p.idCode));
    m_idCodes.insert(p.idCode);

    // Education, lowered until the graduation lies in the past.
    switch (kind) {
    // ChooseIndex's weights give the chance of each education level by index. Trailing levels left
    // out of a list are never chosen for that kind.
    case Production: p.level = ChooseIndex(r, {30, 30, 25, 12, 3}); break;
    case Engineering:
    case Quality: p.level = ChooseIndex(r, {0, 0, 5, 30, 50, 13, 2}); break;
    case Sales: p.level = ChooseIndex(r, {0, 10, 15, 40, 33, 2}); break;
    case Logistics: p.level = ChooseIndex(r, {15, 30, 25, 20, 10}); break;
    default: p.level = ChooseIndex(r, {0, 5, 10, 35, 45, 5}); break;
    }
    // Steps the level down through kPreviousLevel while its graduation date (July 1 of birth year
    // plus the graduation age) is still in the future. Junior is the lowest level.
    while (p.level > Junior && QDate(p.birthday.year() + kGraduationAge[p.level], 7, 1) > m_today)
        p.level = kPreviousLevel[p.level];
    p.graduate = QDate(p.birthday.year() + kGraduationAge[p.level], 7, 1);
    if (p.level == Bachelor)
        p.degree = r.percent(92) ? U("学士") : QString();
    else if (p.level == Master)
        p.degree = U("硕士");
    else if (p.level == Doctor)
        p.degree = U("博士");
    const QString city = U(p.place->city);
    switch (p.level) {
    case Junior: p.school = city + U("第") + ChineseNumber(r.between(1, 9)) + U("初级中学"); break;
    case Senior: p.school = city + U("第") + ChineseNumber(r.between(1, 9)) + U("中学"); break;
    case Technical: p.school = Pick(r, kVocational); break;
    case College: p.school = Pick(r, kColleges); break;
    default: p.school = Pick(r, kUniversities); break;
    }
    if (p.level >= Technical)
        p.specialty = U(kSpecialties[kind][r.between(0, 3)]);

    // Hired after the 18th birthday, after school and after the company was
    // founded; recent years weigh more.  Retired people either left at their
    // retirement or were taken on again.
    QDate earliest = qMax(p.birthday.addYears(18), m_founded);
    if (p.level > Senior)
        earliest = qMax(earliest, p.graduate);
    // Men retire at 60 and women at 55. About a quarter of the retired are rehired and may have
    // joined up to today; the others left, so they must have joined at least a year before
    // retiring.
    const QDate retire = p.birthday.addYears(p.male ? 60 : 55);
    bool retiredLeft = false;
    bool rehired = false;
    QDate latest = m_today;
    if (retire <= m_today) {
        if (r.percent(25)) {
            rehired = true;
        } else {
            retiredLeft = true;
            latest = qMin(m_today, retire.addYears(-1));
        }
    }
    // Forces earliest no later than latest, so both dateBetween calls get an ordered range.
    if (earliest > latest)
        earliest = latest;
    // In 60 percent of cases the hire date falls in the last eight years of the window. The check
    // below restores the earliest date if that range started before it.
    p.join = r.percent(60) ? r.dateBetween(qMax(earliest, latest.addYears(-8)), latest) : r.dateBetween(earliest, latest);
    if (p.join < earliest)
        p.join = earliest;

    if (rehired) {
        p.employType = U("退休返聘");
    } else {
        p.employType = Choose(r, {{"正式工", 60}, {"合同工", 25}, {"劳务派遣", 8}, {"临时工", 4}, {"实习生", 3}});
        // An intern who was over 23 at hiring, or was hired more than a year ago, becomes a
        // contract worker.
        if (p.employType == U("实习生") && (YearsBetween(p.birthday, p.join) > 23 || p.join < m_today.addYears(-1)))
            p.employType = U("合同工");
    }
    p.duty = postOf(kind);
    if (p.employType == U("劳务派遣"))
        p.comeFrom = U("劳务派遣公司");
    else if (p.level >= College && p.join < p.graduate.addYears(1))
        p.comeFrom = U("校园招聘");
    else
        p.comeFrom = Choose(r, {{"社会招聘", 35}, {"内部推荐", 20}, {"人才市场", 20}, {"网络招聘", 25}});

    if (age <= 28)
        p.party = Choose(r, {{"群众", 45}, {"共青团员", 40}, {"中共党员", 12}, {"中共预备党员", 3}});
    else
        p.party = Choose(r, {{"群众", 75}, {"中共党员", 22}, {"民主党派", 2}, {"中共预备党员", 1}});
    if (age < 23)
        p.isMry = Choose(r, {{"未婚", 95}, {"已婚", 5}});
    else if (age < 30)
        p.isMry = Choose(r, {{"未婚", 55}, {"已婚", 45}});
    else if (age < 40)
        p.isMry = Choose(r, {{"未婚", 12}, {"已婚", 83}, {"离异", 5}});
    else
        p.isMry = Choose(r, {{"未婚", 3}, {"已婚", 88}, {"离异", 7}, {"丧偶", 2}});
    p.folk = r.percent(92) ? U("汉族") : U(kNations[r.between(1, 15)]);
    p.milivice = p.male && r.percent(12) ? U("退役军人") : U("未服兵役");
    p.bloodtype = Choose(r, {{"A", 28}, {"B", 24}, {"O", 34}, {"AB", 9}, {"不详", 5}});
    p.religion = Choose(r, {{"无", 96}, {"佛教", 3}, {"基督教", 1}});
    // Height is the sum of two draws: 160 to 188 for men and 150 to 174 for women.
    p.stature = p.male ? (r.between(160, 180) + r.between(0, 8)) : (r.between(150, 166) + r.between(0, 8));

    // Professional titles for the educated, by age.
    if (p.level >= College) {
        // The age band is 3 from age 45, 2 from 35, 1 from 27 and 0 below that. In 40 percent of
        // cases the title is one band lower, but never below band 0.
        const int band = age >= 45 ? 3 : age >= 35 ? 2 : age >= 27 ? 1 : 0;
        if (kind == Engineering || kind == Quality) {
            static const char *const titles[] = {"技术员", "助理工程师", "工程师", "高级工程师"};
            p.jobTitle = U(titles[qMax(0, band - (r.percent(40) ? 1 : 0))]);
        } else if (kind == Finance) {
            static const char *const titles[] = {"会计员", "助理会计师", "会计师", "高级会计师"};
            p.jobTitle = U(titles[qMax(0, band - (r.percent(40) ? 1 : 0))]);
        } else if (r.percent(25) && band > 0) {
            static const char *const titles[] = {"", "助理经济师", "经济师", "高级经济师"};
            // band > 0 is ensured above, and qMax(1, …) keeps the empty entry 0 from being chosen.
            p.jobTitle = U(titles[qMax(1, band - (r.percent(50) ? 1 : 0))]);
        }
    } else if (kind == Production && r.percent(5)) {
        p.jobTitle = U("技术员");
    }

    const QString province = U(p.place->province);
    p.hukou = province + city + U(p.place->district) + Pick(r, kStreets) + QString::number(r.between(1, 399)) + U("号");
    // People registered in the company's city live at their registered address, written without
    // the province prefix.
    if (city == U("杭州市"))
        p.address = p.hukou.mid(province.size());
    else if ((kind == Production || kind == Logistics) && r.percent(45))
        p.address = U("公司宿舍") + QString::number(r.between(1, 6)) + U("号楼") + QString::number(r.between(1, 5))
                    + TwoDigits(r.between(1, 20)) + U("室");
    else
        p.address = U("杭州市") + Pick(r, kHangzhouDistricts) + Pick(r, kHangzhouStreets)
                    + QString::number(r.between(1, 599)) + U("号") + QString::number(r.between(1, 30)) + U("幢")
                    + QString::number(r.between(1, 24)) + TwoDigits(r.between(1, 4)) + U("室");
    p.tel = mobile();
    // Employee codes follow the creation index, so index 0 gives E000001.
    p.code = QStringLiteral("E%1").arg(index + 1, 6, 10, QLatin1Char('0'));
    p.bankId = QStringLiteral("622202") + r.digits(13);
    p.yiBaoId = QStringLiteral("3301") + r.digits(8);

    // Leavings: retirement, or now and then another reason (a few in the
    // current month so that the monthly reminders have something to show).
    if (retiredLeft || (r.percent(4) && p.join.addDays(60) < m_today)) {
        TLeaving l;
        l.person = index;
        if (retiredLeft) {
            // The leaving date is the retirement date, but at least one day after joining.
            l.disdate = qMax(retire, p.join.addDays(1));
            l.distype = U("退休");
        } else {
            // In 15 percent of cases the range starts at the current month, so some leavings fall
            // in this month. qMin keeps the range ordered when the start would lie after today.
            const QDate from = qMax(p.join.addDays(60), r.percent(15) ? m_monthStart : m_today.addYears(-5));
            l.disdate = r.dateBetween(qMin(from, m_today), m_today);
            l.distype = Choose(r, {{"辞职", 50}, {"合同到期不续签", 15}, {"协商解除", 15}, {"辞退", 10}, {"自动离职", 10}});
        }
        if (l.distype == U("退休"))
            l.dismarks = U("达到法定退休年龄,办理退休手续.");
        else if (l.distype == U("辞职"))
            l.dismarks = Choose(r, {{"个人原因申请离职,已办理交接手续.", 3}, {"家庭原因回原籍工作.", 1}, {"继续深造.", 1}});
        else if (l.distype == U("合同到期不续签"))
            l.dismarks = U("劳动合同期满,双方不再续签.");
        else if (l.distype == U("协商解除"))
            l.dismarks = U("双方协商一致解除劳动合同,已支付经济补偿.");
        else if (l.distype == U("辞退"))
            l.dismarks = U("严重违反公司规章制度,予以辞退.");
        else
            l.dismarks = U("连续旷工,按自动离职处理.");
        // leaving is the index into m_leavings; chooseHeads treats a negative value as still in
        // service.
        p.leaving = int(m_leavings.size());
        m_leavings << l;
    }
    m_depts[p.dept].members << index;
    m_people << p;
}

// The longest serving employee in service heads each department.
void TBuilder::chooseHeads()
{
    // Leavers and rehired retirees are skipped. The earliest join wins, and on equal dates the
    // member listed first stays head.
    for (TDept &d : m_depts) {
        int head = -1;
        for (int i : std::as_const(d.members)) {
            const TPerson &p = m_people.at(i);
            if (p.leaving >= 0 || p.employType == U("退休返聘"))
                continue;
            if (head < 0 || p.join < m_people.at(head).join)
                head = i;
        }
        if (head >= 0) {
            TPerson &p = m_people[head];
            p.head = true;
            p.duty = d.headPost;
            // The head becomes a regular employee unless he is a contract worker, and he is no
            // longer recorded as a dispatched worker.
            if (p.employType != U("合同工"))
                p.employType = U("正式工");
            if (p.comeFrom == U("劳务派遣公司"))
                p.comeFrom = U("社会招聘");
            d.manager = p.name;
        } else {
            // A department with no eligible member gets an invented manager name that belongs to
            // no employee.
            d.manager = personName(m_random.percent(60));
        }
    }
    for (const TDept &d : std::as_const(m_depts)) {
        // The approvers are the managers of the top-level departments, each listed once.
        if (d.parent < 0 && !m_approvers.contains(d.manager))
            m_approvers << d.manager;
    }
    // The first department is the general office, which makeDepartments always creates first.
    m_generalManager = m_depts.first().manager;
}

} // namespace DemoCompany::detail
