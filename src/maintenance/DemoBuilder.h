/*
 * TBuilder owns two TRandom streams, both seeded from Options::seed, and draws a company into
 * memory. It draws departments, then people, heads and careers, then for each person contracts,
 * certificates, family, education and work history, then returns and photos, then the registers.
 * Results stay in public lists and TRows tables, each naming its table, an optional key column and
 * its columns, so the writing code can insert every table the same way. Ids come from the bases
 * given to the constructor. The weighted choice helpers and word lists are shared by the drawing
 * steps in the other source files.
 */
#pragma once
// The demonstration company while it is being drawn: random numbers that
// give the same company on every platform, the word lists, the company in
// memory and the builder that draws it (departments and employees in
// DemoPeople.cpp, their records in DemoRecords.cpp, photographs in
// DemoPhotos.cpp).  Written to the database by DemoCompany.cpp.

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

namespace DemoCompany::detail {

// ============================================================================
// Random numbers
// ============================================================================

// The output of std::mt19937 is fixed by the standard, the distributions of the
// standard library are not: the few needed here are written out so that a seed
// gives the same company with every compiler.
class TRandom {
public:
    // The engine is seeded once; every number drawn from it afterwards follows from the seed.
    explicit TRandom(quint32 seed) : m_engine(seed) {}

    // A whole number from lo to hi, both included (rejection sampling).
    int between(int lo, int hi)
    {
        // An empty or reversed range gives lo without taking a number from the engine.
        if (hi <= lo)
            return lo;
        // Computed in 64 bits, so the full int range (INT_MIN to INT_MAX, range 2^32) does not
        // overflow.
        const quint64 range = quint64(qint64(hi) - qint64(lo)) + 1;
        const quint64 span = quint64(1) << 32;
        // Largest multiple of range not above 2^32. Draws at or beyond it are redrawn, so each
        // remainder is equally likely. For lo 1 and hi 6: range 6, 2^32 % 6 = 4, limit 4294967292.
        const quint64 limit = span - span % range;
        quint64 x;
        do {
            x = m_engine();
        } while (x >= limit);
        // x % range is below range, so the result stays within lo..hi.
        return int(qint64(lo) + qint64(x % range));
    }
    // percent(75) is true for 75 of the 100 values 0..99; percent(0) is never true and
    // percent(100) always is.
    bool percent(int p) { return between(0, 99) < p; }
    // Both ends can be drawn; an empty or reversed range gives from.
    QDate dateBetween(const QDate &from, const QDate &to)
    {
        if (to <= from)
            return from;
        return from.addDays(between(0, int(from.daysTo(to))));
    }
    // Each digit is drawn on its own, so leading zeros are kept, e.g. "0417" for four digits.
    QString digits(int count)
    {
        QString s;
        s.reserve(count);
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }

private:
    // std::mt19937 yields 32-bit values, which is what the limit in between assumes.
    std::mt19937 m_engine;
};

// A word with its relative weight in a weighted choice.
struct W {
    const char *text;
    int weight;
};

// Draws x below the total weight, then walks the items, subtracting each weight until x falls
// inside one. Weights 4, 3, 2 give a total of 9; x = 5 skips the first (5 - 4 = 1) and picks the
// second. An empty list, or one whose weights are all zero, gives an empty string, because
// between(0, -1) returns 0 and no item matches.
inline QString Choose(TRandom &r, std::initializer_list<W> items)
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

// Same walk as above, for lists held in static storage such as those returned by PostsOf.
inline QString Choose(TRandom &r, const QList<W> &items)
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
inline int ChooseIndex(TRandom &r, std::initializer_list<int> weights)
{
    // Same walk as Choose, but it returns the position instead of the word. Weights 1, 1, 2 with x
    // = 3 give index 2; a zero total gives 0.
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

// N is taken from the array type, so each entry of a fixed word list is drawn with the same
// chance.
template <size_t N>
QString Pick(TRandom &r, const char *const (&items)[N])
{
    return QString::fromUtf8(items[r.between(0, int(N) - 1)]);
}

// The lists hold UTF-8 text; U turns one entry into a QString.
inline QString U(const char *text) { return QString::fromUtf8(text); }

// ============================================================================
// Word lists
// ============================================================================

inline const char *const kSurnamesCommon[] = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "高",
    "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "沈", "田", "董", "潘",
    "袁", "蔡", "蒋", "余"};
// Used when surname() does not take a common surname, 25 times in 100; the list includes
// two-character surnames.
inline const char *const kSurnamesOther[] = {
    "于", "杜", "叶", "程", "魏", "苏", "吕", "丁", "任", "卢", "姚", "钟", "姜", "崔", "谭", "陆", "范", "汪",
    "廖", "石", "金", "韦", "贾", "夏", "付", "方", "邹", "熊", "白", "孟", "秦", "邱", "侯", "江", "尹", "薛",
    "段", "雷", "龙", "黎", "史", "陶", "贺", "毛", "郝", "顾", "龚", "邵", "万", "钱", "戴", "严", "应", "楼",
    "俞", "章", "虞", "欧阳", "司马", "上官", "诸葛"};
// Given names take one or two characters from these lists, chosen by sex (see givenName).
inline const char *const kMaleChars[] = {
    "伟", "强", "磊", "军", "勇", "杰", "涛", "斌", "超", "明", "刚", "平", "辉", "鹏", "华", "飞", "鑫", "波",
    "宁", "凯", "浩", "宇", "俊", "建", "国", "志", "文", "海", "林", "峰", "亮", "东", "龙", "晨", "阳", "博",
    "睿", "子", "轩", "泽", "诚", "成", "永", "兵", "春", "德", "金", "立", "家", "延", "振", "兴", "庆", "荣"};
inline const char *const kFemaleChars[] = {
    "芳", "娜", "敏", "静", "丽", "艳", "娟", "霞", "燕", "玲", "婷", "雪", "慧", "颖", "琳", "萍", "红", "梅",
    "琴", "洁", "倩", "丹", "莉", "晶", "璐", "佳", "欣", "怡", "悦", "雨", "月", "玉", "桂", "秀", "英", "兰",
    "凤", "晓", "思", "雯", "菲", "琪", "蕾", "嘉", "楠", "媛", "婧", "瑶"};

inline const char *const kNations[] = {
    "汉族", "蒙古族", "回族", "藏族", "维吾尔族", "苗族", "彝族", "壮族", "布依族", "朝鲜族", "满族", "侗族",
    "瑶族", "白族", "土家族", "哈尼族", "哈萨克族", "傣族", "黎族", "傈僳族", "佤族", "畲族", "高山族", "拉祜族",
    "水族", "东乡族", "纳西族", "景颇族", "柯尔克孜族", "土族", "达斡尔族", "仫佬族", "羌族", "布朗族", "撒拉族",
    "毛南族", "仡佬族", "锡伯族", "阿昌族", "普米族", "塔吉克族", "怒族", "乌孜别克族", "俄罗斯族", "鄂温克族",
    "德昂族", "保安族", "裕固族", "京族", "塔塔尔族", "独龙族", "鄂伦春族", "赫哲族", "门巴族", "珞巴族", "基诺族"};

inline const char *const kStreets[] = {"解放路", "人民路", "中山路", "建设路", "文化路", "新华路", "和平路", "胜利路",
                                "光明路", "朝阳路", "长江路", "黄河路", "东风路", "青年路", "学院路", "迎宾路"};
inline const char *const kHangzhouDistricts[] = {"余杭区", "临平区", "拱墅区", "西湖区", "上城区", "滨江区", "萧山区"};
inline const char *const kHangzhouStreets[] = {"文一路", "文二路", "文三路", "莫干山路", "良渚路", "古墩路", "天目山路",
                                        "凤起路", "庆春路", "石桥路", "东新路", "星桥路", "临平大道", "五常大道"};
inline const char *const kBrands[] = {"华盛", "金鼎", "远航", "东升", "新锐", "永达", "宏图", "恒通", "中联", "瑞丰",
                               "天成", "兴业", "鼎新", "嘉禾", "信诚", "博远"};

// Education levels, lowest first; the age at graduation and the years of study.
enum Level { Junior, Senior, Technical, College, Bachelor, Master, Doctor };
// kLevelNames, kGraduationAge, kStudyYears and kPreviousLevel are indexed by Level, so their
// entries must stay in the enum's order.
inline const char *const kLevelNames[] = {"初中", "高中", "中专", "大专", "本科", "硕士研究生", "博士研究生"};
inline const int kGraduationAge[] = {15, 18, 18, 21, 22, 25, 28};
// For Bachelor the tables give graduation at 22 after 4 years of study, and its previous level is
// Senior; -1 marks Junior as having none.
inline const int kStudyYears[] = {3, 3, 3, 3, 4, 3, 3};
// The level studied before each level.
inline const int kPreviousLevel[] = {-1, Junior, Junior, Senior, Senior, Bachelor, Master};

inline const char *const kColleges[] = {"浙江机电职业技术学院", "杭州职业技术学院", "浙江经济职业技术学院",
                                 "金华职业技术学院", "宁波职业技术学院", "浙江工贸职业技术学院",
                                 "安徽机电职业技术学院", "江西应用技术职业学院"};
inline const char *const kUniversities[] = {"浙江大学", "浙江工业大学", "杭州电子科技大学", "浙江理工大学",
                                     "中国计量大学", "浙江工商大学", "宁波大学", "江南大学", "合肥工业大学",
                                     "南京理工大学", "华中科技大学", "武汉理工大学", "四川大学", "郑州大学"};
inline const char *const kVocational[] = {"杭州市电子信息职业学校", "浙江省机电技师学院", "杭州市中策职业学校",
                                   "宁波市职业技术教育中心学校", "温州市职业中等专业学校"};

// PostsOf and the rows of kSpecialties follow the order of this enum.
enum Kind { Office, Personnel, Finance, Production, Engineering, Quality, Sales, Logistics };

// Posts of each kind of department (the heads' posts come from the department).
inline const QList<W> &PostsOf(Kind kind)
{
    // Each list is built once, on the first call, and lives as long as the program, so the
    // returned reference stays valid.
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
    // Reached only for a value outside the enum.
    return office;
}

inline const char *const kHeadPosts[] = {"总经理", "经理", "主任", "科长", "车间主任", "区域经理", "班长"};

// One row per Kind in enum order, with four entries each; a row may hold the same entry twice.
inline const char *const kSpecialties[][4] = {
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
    // Relative weight of the place among the entries of kPlaces.
    int weight;
};

// The weights total 140; the two Hangzhou districts take 50 of them.
inline const TPlace kPlaces[] = {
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

inline const char *const kCompanyName = "恒达精密机械有限公司";
inline const char *const kCompanyAddress = "浙江省杭州市余杭区恒达路88号";
inline const char *const kCompanySite = "杭州市余杭区恒达路88号";
inline const char *const kAreaCode = "0571";

// The pick lists the generated rows draw from, by list index.
inline const int kListNation = 0, kListDiploma = 1, kListPost = 2, kListTitle = 3, kListMarriage = 4, kListSource = 5,
          kListParty = 6, kListDegree = 7, kListEmployType = 8, kListApprover = 9, kListMoveReason = 10,
          kListLeaveType = 13;

// Days ahead of the contract and certificate reminders, set when never set.
inline const int kReminderDays = 30;
inline const int kKeyContractDays = 122;
inline const int kKeyCertificateDays = 123;

// ============================================================================
// The company in memory
// ============================================================================

struct TDept {
    // A parent of -1 marks a department with no parent.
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
    // Relative weight of the department; m_cumulative keeps running totals of these, e.g. weights
    // 3, 1, 2 give 3, 4, 6.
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

// A departure of the person at that position, with the fields of the leaving record.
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
    // Empty for emptrials, Zpapply and photo, whose rows get no numbered key.
    QString keyColumn;
    QStringList columns;
    // Each row holds one value per entry of columns, in the same order.
    QList<QVariantList> rows;
};

// Empty text and invalid dates become a null QVariant, so the column is written as NULL rather
// than as an empty or invalid value.
inline QVariant TextOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }
inline QVariant DateOrNull(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }

// Counts whole years completed. From 1990-06-15 to 2024-06-14 gives 33, because the June day is
// not yet reached; to 2024-06-15 it gives 34.
inline int YearsBetween(const QDate &from, const QDate &to)
{
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

// The check character of an 18-character identity card number.
inline QChar IdCardCheck(const QString &first17)
{
    // Each of the first 17 digits is multiplied by its weight, and the sum modulo 11 picks the
    // check character from checks. first17 must hold at least 17 decimal digits.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    return QLatin1Char(checks[sum % 11]);
}

// Zero-padded to two places: 7 gives "07", 12 stays "12".
inline QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

inline QString ChineseNumber(int n)
{
    static const char *const numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    // n from 1 to 10 gives its numeral; a smaller n gives the first and a larger one the last.
    return U(numbers[qBound(0, n - 1, 9)]);
}

// ============================================================================
// The builder: draws the whole company in a fixed order
// ============================================================================

class TBuilder {
public:
    // m_extra is seeded from the same seed with a fixed value xored in. This gives a second stream
    // that differs from m_random but still follows from the seed.
    TBuilder(const Options &options, const QDate &today, int deptBase, int empBase, int joutBase)
        : m_random(options.seed), m_count(options.employees), m_today(today), m_deptBase(deptBase),
          m_empBase(empBase), m_joutBase(joutBase), m_extra(options.seed ^ 0x9E3779B9u), m_photos(options.photos)
    {
        m_seed = options.seed;
        // At most one year before today, so the founding lies in the past even with an early
        // clock.
        m_founded = qMin(QDate(1998, 3, 12), m_today.addYears(-1));
        // The latest birthday allowed is at least 18 years and a day before today, so anyone born
        // on or before it is 18 or older today.
        m_latestBirth = qMin(QDate(2004, 12, 31), m_today.addYears(-18).addDays(-1));
        // First day of the current month.
        m_monthStart = QDate(m_today.year(), m_today.month(), 1);
    }

    // The steps draw in this fixed order. A seed gives a fixed sequence of numbers, so moving a
    // call, or adding a draw to an earlier step, changes what every later step draws.
    void Build()
    {
        makeDepartments();
        m_people.reserve(m_count);
        for (int i = 0; i < m_count; ++i)
            makePerson(i);
        chooseHeads();
        for (int i = 0; i < m_people.size(); ++i)
            makeCareer(i);
        // For each person, every kind of record is drawn in turn before moving on to the next
        // person.
        for (int i = 0; i < m_people.size(); ++i) {
            makeContracts(i);
            makeCertificates(i);
            makeFamily(i);
            makeEducation(i);
            makeWorkHistory(i);
        }
        // Drawn from a stream of their own, so that they leave the rest of
        // the company as it was before they were added.
        for (int i = 0; i < m_people.size(); ++i) {
            makeReturn(i);
            makePhoto(i);
        }
        // The registers (rewards, vacations, assessments, recruitment,
        // training, items) likewise, after everything else.
        makeRegisters();
    }

    // Ids continue from the bases given to the constructor: with deptBase 40, the department at
    // index 0 gets id 41.
    int DeptId(int index) const { return m_deptBase + index + 1; }
    int EmpId(int index) const { return m_empBase + index + 1; }
    int JoutId(int index) const { return m_joutBase + index + 1; }

    TRows DepartmentRows() const;
    TRows EmployeeRows() const;
    TRows EmpjoinRows() const;
    TRows LeavingRows() const;   // current leavings, then the ones ended by a return
    TRows ReturnRows() const;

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
    void makeReturn(int index);
    void makePhoto(int index);
    void makeRegisters();   // DemoRegisters.cpp

    // Three surnames in four come from the common list.
    QString surname() { return m_random.percent(75) ? Pick(m_random, kSurnamesCommon) : Pick(m_random, kSurnamesOther); }
    // One character, plus a second in 65 of 100 draws.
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
        // A three-digit prefix and eight random digits, eleven digits in all.
        return QString::number(prefixes[m_random.between(0, int(std::size(prefixes)) - 1)]) + m_random.digits(8);
    }
    // The area code, a fixed exchange part, then four random digits.
    QString landline() { return U(kAreaCode) + QStringLiteral("-8861") + m_random.digits(4); }
    // m_approvers must hold at least one name before the first call.
    QString approver() { return m_approvers.at(m_random.between(0, int(m_approvers.size()) - 1)); }
    QDate refDate(const TPerson &p) const
    {
        // A person who has left is judged at the leaving date, anyone else at today.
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
    // Second stream, seeded in the constructor and kept apart from m_random.
    TRandom m_extra;
    bool m_photos = true;

public:
    // Leavings that ended with a return: the employee is in service again.
    QList<TLeaving> m_pastLeavings;
    // Parallel to m_pastLeavings, one entry per past leaving.
    QList<TLeaving> m_returns;   // per past leaving: back date, approver, remarks
    TRows m_photoRows{QStringLiteral("photo"), QString(), {"EmpId", "Ext", "Photo"}, {}};

    // The registers; the catalogues (positions, organisations, courses,
    // items) are numbered from these bases, set before Build.
    quint32 m_seed = 0;
    int m_jobBase = 0, m_organBase = 0, m_courseBase = 0, m_toolBase = 0;
    TRows m_rewards{QStringLiteral("rewards"), QStringLiteral("Id"),
                    {"EmpId", "Title", "Contents", "Reasons", "GrantDate", "SanctionDept", "Sanctionman"}, {}};
    TRows m_vacations{QStringLiteral("vacation"), QStringLiteral("Id"),
                      {"EmpId", "Appdate", "Typ", "Bgndate", "Endate", "Sanctionman", "Termdate"}, {}};
    TRows m_tests{QStringLiteral("tests"), QStringLiteral("Id"),
                  {"EmpId", "TesType", "TesTerm", "Testday", "Tesmark", "Tesgrade", "TesOpinion", "Tesman"}, {}};
    TRows m_jobs{QStringLiteral("Zpjobs"), QStringLiteral("Id"),
                 {"JobName", "Requirement", "InviteWay", "ForDept", "Amount", "Confirmday", "Beginday", "Enday"}, {}};
    TRows m_applications{QStringLiteral("Zpapply"), QString(),
                         {"EmpId", "JobId", "Faceday", "Faceman", "FaceContent", "FaceResult", "Checkman", "Checkday",
                          "CheckWords"}, {}};
    TRows m_organs{QStringLiteral("TrainOrgans"), QStringLiteral("OrganId"),
                   {"Organization", "Organtype", "Tel", "Addr", "Linkman", "LinkmanTel"}, {}};
    TRows m_courses{QStringLiteral("TrainCourses"), QStringLiteral("CourseId"),
                    {"CourseName", "CourseType", "OrganId", "ForDept", "ForObject", "BeginDate", "EndDate", "CourseHours",
                     "CourseFund"}, {}};
    TRows m_trains{QStringLiteral("Trains"), QStringLiteral("TrnId"),
                   {"TrnEmpid", "TrnEmpdept", "TrnCourseId", "TrnPoint", "TrnGrade", "TrnLogdate"}, {}};
    TRows m_tools{QStringLiteral("tools"), QStringLiteral("Id"),
                  {"Cata", "Code", "Name", "Partno", "Unitx", "Price", "QtyTotal", "QtyFree"}, {}};
    TRows m_issues{QStringLiteral("tooluse"), QStringLiteral("Id"),
                   {"Bizdate", "ToolId", "EmpId", "DeptId", "Qty", "Retmust", "QtyReturn", "Hintdate", "Billman",
                    "BillTime"}, {}};
};

// A small portrait, JPEG (DemoPhotos.cpp).
QByteArray PortraitJpeg(TRandom &r, bool male);

} // namespace DemoCompany::detail
