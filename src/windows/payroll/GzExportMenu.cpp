/*
 * Builds the "按方案导出" submenu of the payroll sheet window and runs exports by profile. AddTo
 * creates the submenu once per export menu and refills it from the stored profiles each time it is
 * about to show. Each profile entry loads its profile again by Id when chosen and passes it to
 * Run, which checks that a month is open and the current tab has no unsaved edits, asks for a
 * file, and writes the current tab's sheet with GzExportWriter. The last entry opens the profile
 * editor.
 */
#include "windows/payroll/GzExportMenu.h"

#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "payroll/GzAccountable.h"
#include "payroll/GzExportWriter.h"
#include "toolkit/BaseWindows.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzExportProfilesFrm.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

namespace GzExportMenu {

namespace {

// Builds a file dialog filter in "caption|pattern" form from the profile's format; any format
// other than Xlsx or Csv gets the text file filter.
QString filterOf(const RGzExportProfile &p)
{
    switch (p.Format) {
    case TGzExportFormat::Xlsx: return QStringLiteral("Excel 工作簿|*.xlsx");
    case TGzExportFormat::Csv: return QStringLiteral("CSV 文件|*.csv");
    default: return QStringLiteral("文本文件|*.txt");
    }
}

// The profiles as they are stored when the menu opens.
void fill(QMenu *menu, TgzAccountableFrm *frm)
{
    menu->clear();
    // The shipped profiles are ensured before loading, so the list is read after that step has
    // run.
    GzExportProfiles::EnsureShipped();
    const QList<RGzExportProfile> profiles = GzExportProfiles::LoadAll();
    // Profile entries are enabled only when a month is open and the current tab has a sheet, the
    // same conditions Run checks.
    const bool open = frm->Month().Id > 0 && frm->Sheet(frm->CurrentTab());
    for (const RGzExportProfile &p : profiles) {
        QAction *a = menu->addAction(p.ProfileName);
        a->setEnabled(open);
        QObject::connect(a, &QAction::triggered, frm, [frm, id = p.Id] {
            RunCommand([frm, id] {
                RGzExportProfile profile;
                // The profile is read again by Id when chosen, so edits saved after the menu
                // opened are used; a profile deleted in the meantime raises an error inside
                // RunCommand instead of exporting.
                if (!GzExportProfiles::Load(id, profile))
                    throw EError(QStringLiteral("导出方案已被删除"));
                Run(frm, profile);
            });
        });
    }
    // A disabled placeholder keeps the submenu from looking empty when there are no profiles.
    if (profiles.isEmpty())
        menu->addAction(QStringLiteral("(没有导出方案)"))->setEnabled(false);
    menu->addSeparator();
    QAction *edit = menu->addAction(QStringLiteral("导出方案..."));
    edit->setObjectName(QStringLiteral("actExportProfiles1"));
    QObject::connect(edit, &QAction::triggered, frm, [frm] { TgzExportProfilesFrm::Open(frm); });
}

} // namespace

void AddTo(QMenu *exportMenu, TgzAccountableFrm *frm)
{
    // One submenu for the window's life: the export menu is filled again
    // at every change of tab.
    auto *menu = exportMenu->findChild<QMenu *>(QStringLiteral("mnuProfiles1"), Qt::FindDirectChildrenOnly);
    if (!menu) {
        menu = new QMenu(QStringLiteral("按方案导出"), exportMenu);
        menu->setObjectName(QStringLiteral("mnuProfiles1"));
        // The fill is connected once, when the submenu is created, so finding the existing submenu
        // again does not add a second handler.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, frm] { RunCommand([menu, frm] { fill(menu, frm); }); });
    }
    exportMenu->addSeparator();
    exportMenu->addMenu(menu);
}

// Exports the current tab's sheet with the profile. With no open month or no sheet it returns
// silently, and a tab with unsaved edits gets a warning instead.
void Run(TgzAccountableFrm *frm, const RGzExportProfile &profile)
{
    const int tab = frm->CurrentTab();
    TgzAccountableSet *sheet = frm->Sheet(tab);
    if (frm->Month().Id <= 0 || !sheet)
        return;
    if (frm->TabChanged(tab)) {
        MessageSink().show(MsgKind::Warning, kWarningCaption,
                           QStringLiteral("\r\n\"%1\"的工资数据已修改但尚未保存, 不能导出.\r\n请先保存.\t")
                               .arg(frm->Tabs1->tabText(tab)),
                           MsgButtons::Ok);
        return;
    }
    const RGzMonth &m = frm->Month();
    // Default file name: profile name, account set name, year and month, then the profile suffix.
    // For profile "P", account set "A", YearX 5 and MonthX 3 with suffix "csv" this gives
    // "P-A-5年3月.csv".
    const QString initial = QStringLiteral("%1-%2-%3年%4月.%5")
                                .arg(profile.ProfileName, sheet->Account().AcountName)
                                .arg(m.YearX)
                                .arg(m.MonthX)
                                .arg(profile.Suffix());
    const QString file = Shell::AskSaveFileName(frm, QStringLiteral("按方案导出"), filterOf(profile), profile.Suffix(), initial);
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    int rows = 0;
    {
        // The busy cursor is scoped to the write, so it is gone before the result message appears.
        BusyCursor wait;
        rows = GzExportWriter::Write(profile, *sheet, file);
    }
    // Reports the number of employees the writer returned and the file path with native
    // separators.
    ShowInfo(QStringLiteral("已按\"%1\"导出 %2 人到文件 %3").arg(profile.ProfileName).arg(rows).arg(QDir::toNativeSeparators(file)));
}

} // namespace GzExportMenu
