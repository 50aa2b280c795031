#include "maintenance/DemoCompany.h"

#include "data/Clock.h"
#include "data/DataClass.h"
#include "data/Database.h"
#include "data/Errors.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <random>

namespace DemoCompany {

namespace {

// ============================================================================
// Random numbers
// ============================================================================

// The output of std::mt19937 is fixed by the standard, the distributions of the
// standard library are not: the few needed here are written out so that a seed
// gives the same company with every compiler.
class TRandom {
public:
    explicit TRandom(quint32 seed) : m_engine(seed) {}

    // A whole number from lo to hi, both included (rejection sampling).
    int between(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        const quint64 range = quint64(qint64(hi) - qint64(lo)) + 1;
        const quint64 span = quint64(1) << 32;
        const quint64 limit = span - span % range;
        quint64 x;
        do {
            x = m_engine();
        } while (x >= limit);
        return int(qint64(lo) + qint64(x % range));
    }
    bool percent(int p) { return between(0, 99) < p; }
    QDate dateBetween(const QDate &from, const QDate &to)
    {
        if (to <= from)
            return from;
        return from.addDays(between(0, int(from.daysTo(to))));
    }
    QString digits(int count)
    {
        QString s;
        s.reserve(count);
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }

private:
    std::mt19937 m_engine;
};

struct W {
    const char *text;
    int weight;
};

QString Choose(TRandom &r, std::initializer_list<W> items)
{
    int total = 0;
    for (const W &w : items)
        total += w.weight;
    int x = r.between(0, total - 1);
    for (const W &w : items) {
        if (x < w.weight)
            return QString::fromUtf8(w.text);
        x -= w.weight;
    }
    return {};
}

QString Choose(TRandom &r, const QList<W> &items)
{
    int total = 0;
    for (const W &w : items)
        total += w.weight;
    int x = r.between(0, total - 1);
    for (const W &w : items) {
        if (x < w.weight)
            return QString::fromUtf8(w.text);
        x -= w.weight;
    }
    return {};
}

// The position of a choice drawn by weight.
int ChooseIndex(TRandom &r, std::initializer_list<int> weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    int x = r.between(0, total - 1);
    int index = 0;
    for (int w : weights) {
        if (x < w)
            return index;
        x -= w;
        ++index;
    }
    return 0;
}

template <size_t N>
QString Pick(TRandom &r, const char *const (&items)[N])
{
    return QString::fromUtf8(items[r.between(0, int(N) - 1)]);
}

QString U(const char *text) { return QString::fromUtf8(text); }

// ============================================================================
// Word lists
// ============================================================================

const char *const kSurnamesCommon[] = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "高",
    "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "沈", "田", "董", "潘",
    "袁", "蔡", "蒋", "余"};
const char *const kSurnamesOther[] = {
    "于", "杜", "叶", "程", "魏", "苏", "吕", "丁", "任", "卢", "姚", "钟", "姜", "崔", "谭", "陆", "范", "汪",
    "廖", "石", "金", "韦", "贾", "夏", "付", "方", "邹", "熊", "白", "孟", "秦", "邱", "侯", "江", "尹", "薛",
    "段", "雷", "龙", "黎", "史", "陶", "贺", "毛", "郝", "顾", "龚", "邵", "万", "钱", "戴", "严", "应", "楼",
    "俞", "章", "虞", "欧阳", "司马", "上官", "诸葛"};
const char *const kMaleChars[] = {
    "伟", "强", "磊", "军", "勇", "杰", "涛", "斌", "超", "明", "刚", "平", "辉", "鹏", "华", "飞", "鑫", "波",
    "宁", "凯", "浩", "宇", "俊", "建", "国", "志", "文", "海", "林", "峰", "亮", "东", "龙", "晨", "阳", "博",
    "睿", "子", "轩", "泽", "诚", "成", "永", "兵", "春", "德", "金", "立", "家", "延", "振", "兴", "庆", "荣"};
const char *const kFemaleChars[] = {
    "芳", "娜", "敏", "静", "丽", "艳", "娟", "霞", "燕", "玲", "婷", "雪", "慧", "颖", "琳", "萍", "红", "梅",
    "琴", "洁", "倩", "丹", "莉", "晶", "璐", "佳", "欣", "怡", "悦", "雨", "月", "玉", "桂", "秀", "英", "兰",
    "凤", "晓", "思", "雯", "菲", "琪", "蕾", "嘉", "楠", "媛", "婧", "瑶"};

const char *const kNations[] = {
    "汉族", "蒙古族", "回族", "藏族", "维吾尔族", "苗族", "彝族", "壮族", "布依族", "朝鲜族", "满族", "侗族",
    "瑶族", "白族", "土家族", "哈尼族", "哈萨克族", "傣族", "黎族", "傈僳族", "佤族", "畲族", "高山族", "拉祜族",
    "水族", "东乡族", "纳西族", "景颇族", "柯尔克孜族", "土族", "达斡尔族", "仫佬族", "羌族", "布朗族", "撒拉族",
    "毛南族", "仡佬族", "锡伯族", "阿昌族", "普米族", "塔吉克族", "怒族", "乌孜别克族", "俄罗斯族", "鄂温克族",
    "德昂族", "保安族", "裕固族", "京族", "塔塔尔族", "独龙族", "鄂伦春族", "赫哲族", "门巴族", "珞巴族", "基诺族"};

const char *const kStreets[] = {"解放路", "人民路", "中山路", "建设路", "文化路", "新华路", "和平路", "胜利路",
                                "光明路", "朝阳路", "长江路", "黄河路", "东风路", "青年路", "学院路", "迎宾路"};
const char *const kHangzhouDistricts[] = {"余杭区", "临平区", "拱墅区", "西湖区", "上城区", "滨江区", "萧山区"};
const char *const kHangzhouStreets[] = {"文一路", "文二路", "文三路", "莫干山路", "良渚路", "古墩路", "天目山路",
                                        "凤起路", "庆春路", "石桥路", "东新路", "星桥路", "临平大道", "五常大道"};
const char *const kBrands[] = {"华盛", "金鼎", "远航", "东升", "新锐", "永达", "宏图", "恒通", "中联", "瑞丰",
                               "天成", "兴业", "鼎新", "嘉禾", "信诚", "博远"};

// Education levels, lowest first; the age at graduation and the years of study.
enum Level { Junior, Senior, Technical, College, Bachelor, Master, Doctor };
const char *const kLevelNames[] = {"初中", "高中", "中专", "大专", "本科", "硕士研究生", "博士研究生"};
const int kGraduationAge[] = {15, 18, 18, 21, 22, 25, 28};
const int kStudyYears[] = {3, 3, 3, 3, 4, 3, 3};
// The level studied before each level.
const int kPreviousLevel[] = {-1, Junior, Junior, Senior, Senior, Bachelor, Master};

const char *const kColleges[] = {"浙江机电职业技术学院", "杭州职业技术学院", "浙江经济职业技术学院",
                                 "金华职业技术学院", "宁波职业技术学院", "浙江工贸职业技术学院",
                                 "安徽机电职业技术学院", "江西应用技术职业学院"};
const char *const kUniversities[] = {"浙江大学", "浙江工业大学", "杭州电子科技大学", "浙江理工大学",
                                     "中国计量大学", "浙江工商大学", "宁波大学", "江南大学", "合肥工业大学",
                                     "南京理工大学", "华中科技大学", "武汉理工大学", "四川大学", "郑州大学"};
const char *const kVocational[] = {"杭州市电子信息职业学校", "浙江省机电技师学院", "杭州市中策职业学校",
                                   "宁波市职业技术教育中心学校", "温州市职业中等专业学校"};

enum Kind { Office, Personnel, Finance, Production, Engineering, Quality, Sales, Logistics };

// Posts of each kind of department (the heads' posts come from the department).
const QList<W> &PostsOf(Kind kind)
{
    static const QList<W> office = {{"行政专员", 4}, {"文员", 3}, {"秘书", 2}, {"驾驶员", 2}, {"法务专员", 1},
                                    {"档案管理员", 1}};
    static const QList<W> personnel = {{"招聘专员", 3}, {"培训专员", 2}, {"薪酬专员", 2}, {"人事专员", 3}};
    static const QList<W> finance = {{"会计", 5}, {"出纳", 2}, {"成本会计", 2}, {"审计员", 1}};
    static const QList<W> production = {{"操作工", 30}, {"车工", 8}, {"铣工", 6}, {"钳工", 6}, {"焊工", 5},
                                        {"装配工", 12}, {"电工", 3}, {"机修工", 4}, {"统计员", 2}};
    static const QList<W> engineering = {{"设计工程师", 4}, {"工艺工程师", 4}, {"研发工程师", 3},
                                         {"技术员", 4}, {"制图员", 1}};
    static const QList<W> quality = {{"质检员", 6}, {"质量工程师", 3}, {"计量员", 1}};
    static const QList<W> sales = {{"销售代表", 8}, {"销售内勤", 2}, {"客服专员", 2}, {"市场专员", 2}};
    static const QList<W> logistics = {{"采购员", 4}, {"仓管员", 4}, {"叉车司机", 2}, {"驾驶员", 2},
                                       {"报关员", 1}};
    switch (kind) {
    case Office: return office;
    case Personnel: return personnel;
    case Finance: return finance;
    case Production: return production;
    case Engineering: return engineering;
    case Quality: return quality;
    case Sales: return sales;
    case Logistics: return logistics;
    }
    return office;
}

const char *const kHeadPosts[] = {"总经理", "经理", "主任", "科长", "车间主任", "区域经理", "班长"};

const char *const kSpecialties[][4] = {
    {"行政管理", "汉语言文学", "法学", "档案学"},
    {"人力资源管理", "行政管理", "劳动与社会保障", "工商管理"},
    {"会计学", "财务管理", "审计学", "会计学"},
    {"机械制造与自动化", "数控技术", "模具设计与制造", "机电一体化技术"},
    {"机械设计制造及其自动化", "材料成型及控制工程", "电气工程及其自动化", "测控技术与仪器"},
    {"质量管理工程", "测控技术与仪器", "机械工程", "材料科学与工程"},
    {"市场营销", "国际经济与贸易", "电子商务", "工商管理"},
    {"物流管理", "国际经济与贸易", "工商管理", "物流工程"},
};

struct TPlace {
    const char *province;   // empty for the municipalities
    const char *city;
    const char *district;
    const char *area;       // administrative division code of the district
    const char *native;     // native place as it is written in the records
    int weight;
};

const TPlace kPlaces[] = {
    {"浙江省", "杭州市", "上城区", "330102", "浙江杭州", 30},
    {"浙江省", "杭州市", "余杭区", "330110", "浙江杭州", 20},
    {"浙江省", "宁波市", "海曙区", "330203", "浙江宁波", 6},
    {"浙江省", "温州市", "鹿城区", "330302", "浙江温州", 6},
    {"浙江省", "绍兴市", "越城区", "330602", "浙江绍兴", 6},
    {"浙江省", "湖州市", "吴兴区", "330502", "浙江湖州", 5},
    {"浙江省", "金华市", "婺城区", "330702", "浙江金华", 5},
    {"浙江省", "台州市", "椒江区", "331002", "浙江台州", 4},
    {"浙江省", "衢州市", "柯城区", "330802", "浙江衢州", 3},
    {"江苏省", "苏州市", "姑苏区", "320508", "江苏苏州", 3},
    {"江苏省", "南京市", "玄武区", "320102", "江苏南京", 2},
    {"安徽省", "合肥市", "庐阳区", "340103", "安徽合肥", 5},
    {"安徽省", "阜阳市", "颍州区", "341202", "安徽阜阳", 5},
    {"江西省", "上饶市", "信州区", "361102", "江西上饶", 4},
    {"江西省", "南昌市", "东湖区", "360102", "江西南昌", 2},
    {"河南省", "郑州市", "中原区", "410102", "河南郑州", 3},
    {"河南省", "信阳市", "浉河区", "411502", "河南信阳", 4},
    {"湖北省", "武汉市", "江岸区", "420102", "湖北武汉", 2},
    {"湖南省", "长沙市", "芙蓉区", "430102", "湖南长沙", 2},
    {"湖南省", "邵阳市", "双清区", "430502", "湖南邵阳", 3},
    {"四川省", "成都市", "锦江区", "510104", "四川成都", 2},
    {"四川省", "南充市", "顺庆区", "511302", "四川南充", 3},
    {"贵州省", "遵义市", "红花岗区", "520302", "贵州遵义", 3},
    {"山东省", "济南市", "历下区", "370102", "山东济南", 1},
    {"福建省", "福州市", "鼓楼区", "350102", "福建福州", 1},
    {"", "上海市", "黄浦区", "310101", "上海", 2},
    {"", "重庆市", "万州区", "500101", "重庆", 3},
    {"广西壮族自治区", "桂林市", "秀峰区", "450302", "广西桂林", 1},
    {"云南省", "昆明市", "五华区", "530102", "云南昆明", 1},
    {"黑龙江省", "哈尔滨市", "道里区", "230102", "黑龙江哈尔滨", 1},
    {"陕西省", "西安市", "新城区", "610102", "陕西西安", 1},
    {"甘肃省", "天水市", "秦州区", "620502", "甘肃天水", 1},
};

const char *const kCompanyName = "恒达精密机械有限公司";
const char *const kCompanyAddress = "浙江省杭州市余杭区恒达路88号";
const char *const kCompanySite = "杭州市余杭区恒达路88号";
const char *const kAreaCode = "0571";

// The pick lists the generated rows draw from, by list index.
const int kListNation = 0, kListDiploma = 1, kListPost = 2, kListTitle = 3, kListMarriage = 4, kListSource = 5,
          kListParty = 6, kListDegree = 7, kListEmployType = 8, kListApprover = 9, kListMoveReason = 10,
          kListLeaveType = 13;

// Days ahead of the contract and certificate reminders, set when never set.
const int kReminderDays = 30;
const int kKeyContractDays = 122;
const int kKeyCertificateDays = 123;

// ============================================================================
// The company in memory
// ============================================================================

struct TDept {
    int index = 0;
    int parent = -1;
    QString code;
    QString name;
    QString fullName;
    QString headPost;
    QString manager;
    QString tel;
    QString fax;
    QString address;
    Kind kind = Office;
    int weight = 1;
    QList<int> members;
};

struct TPerson {
    QString surname;
    QString name;
    bool male = true;
    QDate birthday;
    const TPlace *place = nullptr;
    QString idCode;
    QString tel;
    QString folk;
    QString isMry;
    int level = Junior;
    QString degree;
    QString party;
    QString jobTitle;
    QString school;
    QString specialty;
    QDate graduate;
    QString milivice;
    QString bloodtype;
    QString religion;
    int stature = 0;
    QString hukou;
    QString address;
    QString code;
    int dept = 0;
    QString duty;
    QString employType;
    QString comeFrom;
    QDate join;
    int joinDept = 0;
    QString joinDuty;
    QDate dutyDate;
    QString bankId;
    QString yiBaoId;
    bool head = false;
    int leaving = -1;          // index into the leavings
};

struct TLeaving {
    int person = 0;
    QDate disdate;
    QString distype;
    QString disman;
    QString dismarks;
};

// Rows of one table; the key column, when given, is numbered at write time.
struct TRows {
    QString table;
    QString keyColumn;
    QStringList columns;
    QList<QVariantList> rows;
};

QVariant TextOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QVariant DateOrNull(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }

int YearsBetween(const QDate &from, const QDate &to)
{
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

// The check character of an 18-character identity card number.
QChar IdCardCheck(const QString &first17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    return QLatin1Char(checks[sum % 11]);
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString ChineseNumber(int n)
{
    static const char *const numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    return U(numbers[qBound(0, n - 1, 9)]);
}

// ============================================================================
// The builder: draws the whole company in a fixed order
// ============================================================================

class TBuilder {
public:
    TBuilder(const Options &options, const QDate &today, int deptBase, int empBase, int joutBase)
        : m_random(options.seed), m_count(options.employees), m_today(today), m_deptBase(deptBase),
          m_empBase(empBase), m_joutBase(joutBase)
    {
        m_founded = qMin(QDate(1998, 3, 12), m_today.addYears(-1));
        m_latestBirth = qMin(QDate(2004, 12, 31), m_today.addYears(-18).addDays(-1));
        m_monthStart = QDate(m_today.year(), m_today.month(), 1);
    }

    void Build()
    {
        makeDepartments();
        m_people.reserve(m_count);
        for (int i = 0; i < m_count; ++i)
            makePerson(i);
        chooseHeads();
        for (int i = 0; i < m_people.size(); ++i)
            makeCareer(i);
        for (int i = 0; i < m_people.size(); ++i) {
            makeContracts(i);
            makeCertificates(i);
            makeFamily(i);
            makeEducation(i);
            makeWorkHistory(i);
        }
    }

    int DeptId(int index) const { return m_deptBase + index + 1; }
    int EmpId(int index) const { return m_empBase + index + 1; }
    int JoutId(int index) const { return m_joutBase + index + 1; }

    TRows DepartmentRows() const;
    TRows EmployeeRows() const;
    TRows EmpjoinRows() const;
    TRows LeavingRows() const;

    QList<TDept> m_depts;
    QList<TPerson> m_people;
    QList<TLeaving> m_leavings;
    QStringList m_approvers;
    QString m_generalManager;
    TRows m_trials{QStringLiteral("emptrials"), QString(),
                   {"EmpId", "TryJob", "TryDate1", "TryDate2", "TryWage", "TryPlan", "TestDate", "Testman",
                    "TryResult"}, {}};
    TRows m_transfers{QStringLiteral("postmove"), QStringLiteral("Id"),
                      {"EmpId", "MoveDate", "DeptId1", "DeptName1", "DeptId2", "DeptName2", "Duty1", "Duty2",
                       "Sanctionman", "MoveReason"}, {}};
    TRows m_contracts{QStringLiteral("contracts"), QStringLiteral("ContractId"),
                      {"EmpId", "ContractNo", "ContractName", "ContractType", "Signdate", "Validate", "Invalidate",
                       "Contractmarks"}, {}};
    TRows m_certificates{QStringLiteral("certificates"), QStringLiteral("Id"),
                         {"EmpId", "CertCode", "CertName", "CertOrgan", "ValidateFrom", "ValidateTo"}, {}};
    TRows m_relations{QStringLiteral("relationship"), QStringLiteral("Id"),
                      {"EmpId", "Name", "Relation", "Birthday", "CompanyDuty"}, {}};
    TRows m_educations{QStringLiteral("education"), QStringLiteral("Id"),
                       {"EmpId", "BeginDate", "EndDate", "School", "Major", "Attester"}, {}};
    TRows m_works{QStringLiteral("workstory"), QStringLiteral("Id"),
                  {"EmpId", "BeginDate", "EndDate", "Company", "Duty", "Attester", "[Note]"}, {}};

private:
    void makeDepartments();
    int addDept(int parent, const QString &name, Kind kind, int weight, const QString &address);
    int chooseDept();
    int chooseDept(int except, Kind kind);
    void makePerson(int index);
    void chooseHeads();
    void makeCareer(int index);
    void makeContracts(int index);
    void makeCertificates(int index);
    void makeFamily(int index);
    void makeEducation(int index);
    void makeWorkHistory(int index);

    QString surname() { return m_random.percent(75) ? Pick(m_random, kSurnamesCommon) : Pick(m_random, kSurnamesOther); }
    QString givenName(bool male)
    {
        QString given = male ? Pick(m_random, kMaleChars) : Pick(m_random, kFemaleChars);
        if (m_random.percent(65))
            given += male ? Pick(m_random, kMaleChars) : Pick(m_random, kFemaleChars);
        return given;
    }
    QString personName(bool male) { return surname() + givenName(male); }
    QString mobile()
    {
        static const int prefixes[] = {130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 150, 151, 152, 153,
                                       155, 156, 157, 158, 159, 180, 181, 182, 183, 185, 186, 187, 188, 189};
        return QString::number(prefixes[m_random.between(0, int(std::size(prefixes)) - 1)]) + m_random.digits(8);
    }
    QString landline() { return U(kAreaCode) + QStringLiteral("-8861") + m_random.digits(4); }
    QString approver() { return m_approvers.at(m_random.between(0, int(m_approvers.size()) - 1)); }
    QDate refDate(const TPerson &p) const
    {
        return p.leaving >= 0 ? m_leavings.at(p.leaving).disdate : m_today;
    }
    QString postOf(Kind kind) { return Choose(m_random, PostsOf(kind)); }

    TRandom m_random;
    int m_count;
    QDate m_today;
    QDate m_founded;
    QDate m_latestBirth;
    QDate m_monthStart;
    int m_deptBase;
    int m_empBase;
    int m_joutBase;
    QList<int> m_cumulative;   // cumulative department weights
    QSet<QString> m_idCodes;
    int m_contractSerial = 0;
};

// ---- Departments ------------------------------------------------------------

int TBuilder::addDept(int parent, const QString &name, Kind kind, int weight, const QString &address)
{
    TDept d;
    d.index = int(m_depts.size());
    d.parent = parent;
    d.name = name;
    d.kind = kind;
    d.weight = weight;
    d.address = address;
    // Children are numbered 00, 01, ... under their parent, in order of creation.
    int siblings = 0;
    for (const TDept &other : std::as_const(m_depts)) {
        if (other.parent == parent)
            ++siblings;
    }
    d.code = (parent >= 0 ? m_depts.at(parent).code : QString()) + TwoDigits(siblings);
    d.fullName = (parent >= 0 ? m_depts.at(parent).fullName : QString()) + name;
    const int level = int(d.code.size()) / 2;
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
    while (optional.size() > extra)
        optional.removeAt(m_random.between(0, int(optional.size()) - 1));

    const QString site = U(kCompanySite);
    int floor = 1;
    char block = 'A';
    for (int t = 0; t < tops.size(); ++t) {
        const TTop &top = tops.at(t);
        if (!top.always && !optional.contains(t))
            continue;
        const QString building = site + U(top.building);
        const bool plant = top.kind == Production;
        const int topFloor = plant ? 1 : floor++ % 6 + 1;
        const int topIndex = addDept(-1, U(top.name), top.kind, 1,
                                     building + (plant ? U("办公室") : QStringLiteral("%1").arg(topFloor) + U("楼")));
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
                const QStringList cities = offices.value(childName);
                const int count = m_random.between(1, int(cities.size()));
                for (int g = 0; g < count; ++g) {
                    const QString city = cities.at(g);
                    const int office = addDept(childIndex, city + U("办事处"), top.kind, 3,
                                               city + U("市") + Pick(m_random, kStreets)
                                                   + QString::number(m_random.between(1, 300)) + U("号"));
                    m_depts[office].tel = areaCodes.value(city) + QLatin1Char('-') + QString::number(m_random.between(2, 8))
                                          + m_random.digits(7);
                }
            }
        }
    }
    int total = 0;
    for (const TDept &d : std::as_const(m_depts)) {
        total += d.weight;
        m_cumulative << total;
    }
}

int TBuilder::chooseDept()
{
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
    static const int malePercent[] = {45, 35, 35, 72, 70, 55, 55, 75};
    p.male = r.percent(malePercent[kind]);
    p.surname = surname();
    p.name = p.surname + givenName(p.male);

    // Birthday: most between 1978 and 2002, the rest anywhere from 1960 to 2004,
    // everybody at least 18 years old today.
    const int year = r.percent(70) ? r.between(1978, 2002) : r.between(1960, 2004);
    const QDate jan1(year, 1, 1);
    p.birthday = jan1.addDays(r.between(0, jan1.daysInYear() - 1));
    if (p.birthday > m_latestBirth)
        p.birthday = qMax(QDate(1960, 1, 1), m_latestBirth.addDays(-r.between(0, 3650)));
    const int age = YearsBetween(p.birthday, m_today);

    int placeTotal = 0;
    for (const TPlace &place : kPlaces)
        placeTotal += place.weight;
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
        const int sequence = r.between(0, 499) * 2 + (p.male ? 1 : 0);
        const QString first17 = prefix + QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0'));
        p.idCode = first17 + IdCardCheck(first17);
    } while (m_idCodes.contains(p.idCode));
    m_idCodes.insert(p.idCode);

    // Education, lowered until the graduation lies in the past.
    switch (kind) {
    case Production: p.level = ChooseIndex(r, {30, 30, 25, 12, 3}); break;
    case Engineering:
    case Quality: p.level = ChooseIndex(r, {0, 0, 5, 30, 50, 13, 2}); break;
    case Sales: p.level = ChooseIndex(r, {0, 10, 15, 40, 33, 2}); break;
    case Logistics: p.level = ChooseIndex(r, {15, 30, 25, 20, 10}); break;
    default: p.level = ChooseIndex(r, {0, 5, 10, 35, 45, 5}); break;
    }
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
    if (earliest > latest)
        earliest = latest;
    p.join = r.percent(60) ? r.dateBetween(qMax(earliest, latest.addYears(-8)), latest) : r.dateBetween(earliest, latest);
    if (p.join < earliest)
        p.join = earliest;

    if (rehired) {
        p.employType = U("退休返聘");
    } else {
        p.employType = Choose(r, {{"正式工", 60}, {"合同工", 25}, {"劳务派遣", 8}, {"临时工", 4}, {"实习生", 3}});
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
    p.stature = p.male ? (r.between(160, 180) + r.between(0, 8)) : (r.between(150, 166) + r.between(0, 8));

    // Professional titles for the educated, by age.
    if (p.level >= College) {
        const int band = age >= 45 ? 3 : age >= 35 ? 2 : age >= 27 ? 1 : 0;
        if (kind == Engineering || kind == Quality) {
            static const char *const titles[] = {"技术员", "助理工程师", "工程师", "高级工程师"};
            p.jobTitle = U(titles[qMax(0, band - (r.percent(40) ? 1 : 0))]);
        } else if (kind == Finance) {
            static const char *const titles[] = {"会计员", "助理会计师", "会计师", "高级会计师"};
            p.jobTitle = U(titles[qMax(0, band - (r.percent(40) ? 1 : 0))]);
        } else if (r.percent(25) && band > 0) {
            static const char *const titles[] = {"", "助理经济师", "经济师", "高级经济师"};
            p.jobTitle = U(titles[qMax(1, band - (r.percent(50) ? 1 : 0))]);
        }
    } else if (kind == Production && r.percent(5)) {
        p.jobTitle = U("技术员");
    }

    const QString province = U(p.place->province);
    p.hukou = province + city + U(p.place->district) + Pick(r, kStreets) + QString::number(r.between(1, 399)) + U("号");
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
    p.code = QStringLiteral("E%1").arg(index + 1, 6, 10, QLatin1Char('0'));
    p.bankId = QStringLiteral("622202") + r.digits(13);
    p.yiBaoId = QStringLiteral("3301") + r.digits(8);

    // Leavings: retirement, or now and then another reason (a few in the
    // current month so that the monthly reminders have something to show).
    if (retiredLeft || (r.percent(4) && p.join.addDays(60) < m_today)) {
        TLeaving l;
        l.person = index;
        if (retiredLeft) {
            l.disdate = qMax(retire, p.join.addDays(1));
            l.distype = U("退休");
        } else {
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
        p.leaving = int(m_leavings.size());
        m_leavings << l;
    }
    m_depts[p.dept].members << index;
    m_people << p;
}

// The longest serving employee in service heads each department.
void TBuilder::chooseHeads()
{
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
            if (p.employType != U("合同工"))
                p.employType = U("正式工");
            if (p.comeFrom == U("劳务派遣公司"))
                p.comeFrom = U("社会招聘");
            d.manager = p.name;
        } else {
            d.manager = personName(m_random.percent(60));
        }
    }
    for (const TDept &d : std::as_const(m_depts)) {
        if (d.parent < 0 && !m_approvers.contains(d.manager))
            m_approvers << d.manager;
    }
    m_generalManager = m_depts.first().manager;
}

// Where each employee started, transfers and promotions, the leaving record
// and the probation of the recently hired.
void TBuilder::makeCareer(int index)
{
    TRandom &r = m_random;
    TPerson &p = m_people[index];
    const QDate ref = refDate(p);
    p.joinDept = p.dept;
    p.joinDuty = p.duty;
    p.dutyDate = p.join;
    if (p.join <= ref.addYears(-2) && r.percent(10)) {
        const int from = chooseDept(p.dept, m_depts.at(p.dept).kind);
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

    const bool probation = p.employType != U("实习生") && p.employType != U("劳务派遣")
                           && p.employType != U("退休返聘");
    if (p.leaving < 0 && probation && p.join >= m_today.addYears(-1)) {
        const int months = p.level >= College ? 6 : 3;
        const QDate end = p.join.addMonths(months).addDays(-1);
        const Kind kind = m_depts.at(p.dept).kind;
        int wage = (kind == Production || kind == Logistics ? 2600 : 3200) + 400 * qMax(0, p.level - Technical);
        wage += 100 * r.between(0, 10);
        QVariantList row{EmpId(index), p.joinDuty, p.join, end, double(wage),
                         U("熟悉岗位职责和操作规程,参加岗前培训,试用期满进行考核.")};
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
    auto addContract = [&](const QDate &from, const QDate &to, const QString &contractType, const QString &marks) {
        ++m_contractSerial;
        const QString number = QStringLiteral("HT%1-%2").arg(from.year()).arg(m_contractSerial, 5, 10, QLatin1Char('0'));
        m_contracts.rows << QVariantList{EmpId(index), number, name, contractType, from.addDays(-r.between(0, 5)),
                                         from, DateOrNull(to), TextOrNull(marks)};
    };

    // Open-ended after two fixed terms, for many of the long serving.
    const QDate openFrom = p.join.addYears(2 * term);
    if (type == U("固定期限劳动合同") && openFrom <= ref && r.percent(55)) {
        if (r.percent(60))
            addContract(p.join.addYears(term), openFrom.addDays(-1), type, U("续签"));
        addContract(openFrom, p.leaving >= 0 ? ref : QDate(), U("无固定期限劳动合同"), U("续签"));
        return;
    }
    // The contract running at the reference date, renewed term by term.
    int periods = 0;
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
    if (from > p.join && r.percent(60))
        addContract(qMax(p.join, from.addYears(-term)), from.addDays(-1), type, QString());
    addContract(from, to, type, from > p.join ? U("续签") : QString());
}

void TBuilder::makeCertificates(int index)
{
    TRandom &r = m_random;
    const TPerson &p = m_people.at(index);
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
        QDate from = r.dateBetween(p.join, qMin(p.join.addYears(1), m_today));
        QDate to;
        if (c.years > 0) {
            while (from.addYears(c.years) <= m_today)
                from = from.addYears(c.years);
            to = from.addYears(c.years).addDays(-1);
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
        if (years >= 60)
            return U("退休");
        return Choose(r, {{"个体经营", 3}, {"务农", 2}, {"杭州市第一人民医院 护士", 1}, {"余杭区良渚第一小学 教师", 1},
                          {"杭州华盛贸易有限公司 职员", 3}, {"浙江宏图建设集团 项目经理", 1}, {"待业", 1},
                          {"杭州市公交集团 驾驶员", 1}});
    };
    QString spouseSurname = surname();
    if (p.isMry == U("已婚")) {
        const QDate birthday = p.birthday.addDays(p.male ? r.between(0, 1500) : -r.between(0, 1500));
        add(spouseSurname + givenName(!p.male), U("配偶"), qMin(birthday, m_latestBirth), work(birthday));
    }
    if ((p.isMry == U("已婚") || p.isMry == U("离异")) && age >= 26) {
        const int children = r.percent(30) ? 2 : r.percent(80) ? 1 : 0;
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
        const QDate end(p.birthday.year() + kGraduationAge[level], 7, 1);
        const QDate begin(end.year() - kStudyYears[level], 9, 1);
        QString major = U(kLevelNames[level]);
        if (level == p.level && !p.specialty.isEmpty())
            major += QLatin1Char(' ') + p.specialty;
        else if (level >= Technical)
            major += QLatin1Char(' ') + U(kSpecialties[kind][r.between(0, 3)]);
        m_educations.rows << QVariantList{EmpId(index), begin, end, school, major, personName(r.percent(40))};
    };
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
    QDate start = p.birthday.addYears(18);
    if (p.level > Senior)
        start = qMax(start, p.graduate);
    if (start.addYears(2) > p.join || !r.percent(70))
        return;
    const Kind kind = m_depts.at(p.dept).kind;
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
    const int jobs = years >= 12 ? 3 : years >= 6 ? 2 : 1;
    for (int j = 0; j < jobs; ++j) {
        QDate until = end;
        if (j + 1 < jobs)
            until = begin.addDays(begin.daysTo(end) / (jobs - j) * r.between(70, 130) / 100);
        if (until <= begin.addDays(30))
            break;
        const QString company = (r.percent(50) ? city : U("杭州")) + Pick(r, kBrands) + U(suffixes[kind][r.between(0, 2)]);
        const QString note = Choose(r, {{"", 3}, {"个人发展原因离职.", 2}, {"合同期满离职.", 1}});
        m_works.rows << QVariantList{EmpId(index), begin, until, company, postOf(kind), personName(r.percent(50)),
                                     TextOrNull(note)};
        begin = until.addDays(r.between(10, 60));
    }
}

// ---- Rows of the fixed-key tables ---------------------------------------------------------

TRows TBuilder::DepartmentRows() const
{
    TRows t{QStringLiteral("department"), QString(),
            {"Id", "Code", "Name", "Manager", "Tel", "Fax", "Address", "[Note]"}, {}};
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
        t.rows << QVariantList{EmpId(i), p.code, U("入职"), p.join, p.employType, p.comeFrom, DeptId(p.joinDept),
                               p.joinDuty, p.dutyDate, DeptId(p.dept), p.duty, p.bankId, p.idCode, p.yiBaoId};
    }
    return t;
}

TRows TBuilder::LeavingRows() const
{
    TRows t{QStringLiteral("empjout"), QString(),
            {"Id", "EmpId", "OutDutyDate", "OutDeptId", "OutDuty", "Disdate", "Distype", "Disman", "Dismarks"}, {}};
    for (int l = 0; l < m_leavings.size(); ++l) {
        const TLeaving &leaving = m_leavings.at(l);
        const TPerson &p = m_people.at(leaving.person);
        t.rows << QVariantList{JoutId(l), EmpId(leaving.person), p.dutyDate, DeptId(p.dept), p.duty, leaving.disdate,
                               leaving.distype, leaving.disman, leaving.dismarks};
    }
    return t;
}

// ============================================================================
// Writing
// ============================================================================

// Parameters per statement: rows are sent many at a time, well below the
// smallest limit of the engines.
const int kParamsPerStatement = 300;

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
    return ScalarInt(QStringLiteral("select max(k) from (%1) x").arg(parts.join(QStringLiteral(" union all "))));
}

int WriteRows(const TRows &t, int keyBase = 0)
{
    QStringList columns = t.columns;
    if (!t.keyColumn.isEmpty())
        columns.prepend(t.keyColumn);
    const int width = int(columns.size());
    const int perStatement = qMax(1, kParamsPerStatement / width);
    const QString head = QStringLiteral("insert into %1(%2) values ").arg(t.table, columns.join(QStringLiteral(", ")));
    for (int start = 0; start < t.rows.size(); start += perStatement) {
        const int n = qMin(perStatement, int(t.rows.size()) - start);
        QString sql = head;
        TDBParameters params;
        params.reserve(n * width);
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
        if (written != n)
            throw EError(QStringLiteral("写入%1时失败: 应写入%2行, 实际写入%3行.").arg(t.table).arg(n).arg(written));
    }
    return int(t.rows.size());
}

// Self-numbered tables continue after their largest key.
int WriteNumbered(const TRows &t)
{
    const int base = LargestKey({{t.table, t.keyColumn}});
    return WriteRows(t, base);
}

// Fills the empty pick lists among those the rows use.
int FillPickLists(const TBuilder &b)
{
    auto join = [](const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); };
    auto listOf = [](auto begin, auto end) {
        QStringList l;
        for (auto it = begin; it != end; ++it)
            l << QString::fromUtf8(*it);
        return l;
    };
    QStringList posts;
    for (const char *head : kHeadPosts)
        posts << U(head);
    for (Kind kind : {Office, Personnel, Finance, Production, Engineering, Quality, Sales, Logistics}) {
        for (const W &w : PostsOf(kind)) {
            if (!posts.contains(U(w.text)))
                posts << U(w.text);
        }
    }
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
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select [Key], [List] from options order by [Key]"), {});
        while (q.next())
            rows << qMakePair(q.value(0).toInt(), q.value(1).toString().trimmed().isEmpty());
        q.finish();
    }
    int filled = 0;
    for (const auto &[index, text] : lists) {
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
const QList<QPair<QString, QString>> kDepartmentRefs = {
    {"department", "Id"}, {"empjoin", "JoinDeptId"}, {"empjoin", "DutyDeptId"}, {"empjout", "OutDeptId"},
    {"empback", "BackDeptId"}, {"postmove", "DeptId1"}, {"postmove", "DeptId2"}, {"tooluse", "DeptId"},
    {"gz_month", "DeptId"}, {"gz_monthemp", "EmpDeptId"}, {"gz_operatordepts", "DeptId"}, {"benepay", "DeptId"},
    {"benepaydl", "DeptId"}};
const QList<QPair<QString, QString>> kLeavingRefs = {{"empjout", "Id"}, {"empback", "JoutId"}, {"employee", "JoutId"}};

} // namespace

Summary Generate(const Options &options)
{
    if (options.employees < 1 || options.employees > MaxEmployees)
        throw EError(QStringLiteral("演示数据的职员人数必须在1到%1之间.").arg(MaxEmployees));
    const QDate today = ClockToday();
    if (today < QDate(1990, 1, 1))
        throw EError(QStringLiteral("系统日期不正确,不能生成演示数据."));

    return InTransaction([&] {
        if (ScalarInt(QStringLiteral("select count(*) from employee")) > 0)
            throw EError(QStringLiteral("数据库中已经有职员,不能生成演示数据."));
        if (ScalarInt(QStringLiteral("select count(*) from department")) > 0)
            throw EError(QStringLiteral("数据库中已经有部门,不能生成演示数据."));

        TBuilder b(options, today, LargestKey(kDepartmentRefs), LargestKey(kEmployeeRefs), LargestKey(kLeavingRefs));
        b.Build();

        Summary s;
        s.departments = WriteRows(b.DepartmentRows());
        s.employees = WriteRows(b.EmployeeRows());
        WriteRows(b.EmpjoinRows());
        s.leavings = WriteRows(b.LeavingRows());
        s.trials = WriteRows(b.m_trials);
        s.transfers = WriteNumbered(b.m_transfers);
        s.contracts = WriteNumbered(b.m_contracts);
        s.certificates = WriteNumbered(b.m_certificates);
        s.relations = WriteNumbered(b.m_relations);
        s.educations = WriteNumbered(b.m_educations);
        s.workHistories = WriteNumbered(b.m_works);
        s.settings = SetReminderPeriods();
        s.companyFilled = FillCompany(b);
        s.pickLists = FillPickLists(b);
        return s;
    });
}

} // namespace DemoCompany
