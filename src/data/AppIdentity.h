#pragma once
// The program's identity texts.

#include <QString>

namespace AppIdentity {
inline const QString Title = QStringLiteral("博凡人力资源管理系统");
inline const QString Version = QStringLiteral("网络版 2.71.130312");
inline const QString ProductCode = QStringLiteral("BROVAN");
// "Build130312", or "(Build130312<suffix>)" with the suffix from cfg.ini.
QString BuildLabel();
void SetBuildSuffix(const QString &suffix);
}
