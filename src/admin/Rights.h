#pragma once
// The numbered operator rights: the list the operator editor shows, in its
// order, and the rights text stored with each operator (",9,,10,,11,": the
// number of every granted right enclosed in commas).

#include <QList>
#include <QString>

struct TRightItem {
    int Number;
    QString Caption;
};

// Every right, in the order of the operator editor.  The first
// kOperatorMenuRightCount come from the main window's operator command, the
// rest are appended by the operator list window.
const QList<TRightItem> &RightsList();
inline constexpr int kOperatorMenuRightCount = 45;

// Numbers of the rights checked by the guarded commands.
enum TRight : int {
    rtClearData = 0,
    rtOptions = 6,
    rtEmployeeEdit = 9,
    rtEmployeeDelete = 10,
    rtDepartments = 11,
    rtAdvancedRights = 53,
    rtCompanyInfo = 10000,
    rtOperators = 100001,
    rtPrint = 10002,
    rtPrintDesign = 10003,
    rtExport = 10004,
    rtBackup = 10005,
    rtSaveColumns = 10006,
    rtToolsMenu = 10007,
    rtChooseColumns = 10008,
    rtChangeHistory = 10009,
};

// ",%d," for one right.
QString RightToken(int number);
// True when the comma-enclosed number occurs in the rights text.
bool RightsTextHas(const QString &rights, int number);
// The rights text of the granted numbers, in the order of the rights list;
// numbers that are not in the list are left out.
QString BuildRightsText(const QList<int> &granted);
// The numbers of the list whose token occurs in the text, in list order.
QList<int> GrantedRights(const QString &rights);
