/*
 * Holds the fixed table of operator rights and converts between granted numbers and the stored
 * rights text of comma-enclosed numbers. Both directions walk RightsList in its own order, so the
 * text comes out in editor order and numbers outside the table are dropped either way.
 */
#include "admin/Rights.h"

const QList<TRightItem> &RightsList()
{
    // A function-local static built on the first call; the order is the editor's, not numeric, so
    // 43 comes before 42.
    static const QList<TRightItem> items = {
        {9, QStringLiteral("职员记录增加,修改权限")},
        {10, QStringLiteral("职员删除权限")},
        {11, QStringLiteral("部门设置")},
        {13, QStringLiteral("调职增加,修改权限")},
        {14, QStringLiteral("调职删除")},
        {22, QStringLiteral("离职增加,修改权限")},
        {23, QStringLiteral("离职记录删除")},
        {39, QStringLiteral("入职信息删除")},
        {43, QStringLiteral("证照增加,修改权限")},
        {42, QStringLiteral("证照删除")},
        {16, QStringLiteral("奖惩增加, 修改权限")},
        {17, QStringLiteral("奖惩删除")},
        {25, QStringLiteral("休假增加,修改权限")},
        {26, QStringLiteral("休假删除")},
        {27, QStringLiteral("合同增加,修改权限")},
        {28, QStringLiteral("合同删除")},
        {33, QStringLiteral("培训机构增加,修改权限")},
        {29, QStringLiteral("培训机构删除")},
        {34, QStringLiteral("培训课程增加,修改权限")},
        {30, QStringLiteral("培训课程删除")},
        {32, QStringLiteral("培训记录增加,修改权限")},
        {31, QStringLiteral("培训记录删除")},
        {36, QStringLiteral("招聘项目增加,修改权限")},
        {35, QStringLiteral("招聘项目删除")},
        {37, QStringLiteral("应聘增加,修改权限")},
        {38, QStringLiteral("应聘删除")},
        {50, QStringLiteral("试用信息增加修改")},
        {49, QStringLiteral("试用信息删除")},
        {41, QStringLiteral("考核增加,修改权限")},
        {40, QStringLiteral("考核删除")},
        {44, QStringLiteral("工资账套设置")},
        {45, QStringLiteral("职员工资账套设置")},
        {52, QStringLiteral("工资表权限设置")},
        {51, QStringLiteral("工资表查看(在部门权限范围内)")},
        {54, QStringLiteral("工资分析表查看")},
        {46, QStringLiteral("工资表新建,编辑,锁定权限")},
        {47, QStringLiteral("工资表删除")},
        {48, QStringLiteral("工资表审核(在部门权限范围内)")},
        {55, QStringLiteral("福利费项目")},
        {57, QStringLiteral("福利费发放查看")},
        {58, QStringLiteral("福利费发放编制")},
        {56, QStringLiteral("福利费发放审核")},
        {0, QStringLiteral("清除数据")},
        {6, QStringLiteral("选项设置")},
        {53, QStringLiteral("操作员高级权限设置")},
        {10000, QStringLiteral("公司信息设置")},
        {100001, QStringLiteral("操作员及权限管理")},
        {10002, QStringLiteral("打印")},
        {10003, QStringLiteral("打印设计")},
        {10004, QStringLiteral("数据导出")},
        {10008, QStringLiteral("列选择")},
        {10006, QStringLiteral("列样式保存")},
        {10005, QStringLiteral("备份设置")},
        {10007, QStringLiteral("工具菜单设置")},
        {10009, QStringLiteral("变更记录查看")},
    };
    return items;
}

// The enclosing commas keep lookups exact: the token of 1, ",1,", does not occur in ",10,".
QString RightToken(int number) { return QStringLiteral(",%1,").arg(number); }

bool RightsTextHas(const QString &rights, int number) { return rights.contains(RightToken(number)); }

QString BuildRightsText(const QList<int> &granted)
{
    QString text;
    // Walking the table rather than granted drops unknown numbers and writes a number given twice
    // only once; an empty list gives an empty text.
    for (const TRightItem &item : RightsList()) {
        if (granted.contains(item.Number))
            text += RightToken(item.Number);
    }
    return text;
}

QList<int> GrantedRights(const QString &rights)
{
    QList<int> numbers;
    // Tokens in the text for numbers outside the table are ignored; an empty text gives an empty
    // list.
    for (const TRightItem &item : RightsList()) {
        if (RightsTextHas(rights, item.Number))
            numbers << item.Number;
    }
    return numbers;
}
