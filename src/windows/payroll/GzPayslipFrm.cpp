/*
 * Collects the payslip choices and turns them into a TgzPayslips run. Slips builds a new run from
 * the sheet and the title, adding the selected rows when 选中的人员 is checked; Paper maps the paper
 * radios. The OK button (预览) goes through confirm to Preview, which lays out the report and shows
 * it modally. The extra PDF button runs WriteEach, which writes one file per employee under a
 * cancellable progress dialog and then closes this dialog.
 */
#include "windows/payroll/GzPayslipFrm.h"

#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "payroll/GzAccountable.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/Shell.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TgzPayslipFrm::TgzPayslipFrm(const TgzAccountableSet &sheet, const QString &title, const QList<int> &selectedRows,
                             QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("gzPayslipFrm")), m_sheet(sheet), m_title(title), m_selected(selectedRows)
{
    setWindowTitle(QStringLiteral("打印工资条"));
    auto *box = new QVBoxLayout(clientArea());
    auto radio = [](const QString &text, const char *name, QWidget *owner) {
        auto *r = new QRadioButton(text, owner);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    auto *people = new QGroupBox(QStringLiteral("人员"), clientArea());
    auto *peopleBox = new QVBoxLayout(people);
    // The counts are fixed at construction: the sheet's record count and the number of rows passed
    // in.
    rbAll1 = radio(QStringLiteral("全部人员(%1人)").arg(sheet.RecordCount()), "rbAll1", people);
    rbSelected1 = radio(QStringLiteral("选中的人员(%1人)").arg(m_selected.size()), "rbSelected1", people);
    peopleBox->addWidget(rbAll1);
    peopleBox->addWidget(rbSelected1);
    // Several rows selected: those are meant.
    rbSelected1->setEnabled(!m_selected.isEmpty());
    (m_selected.size() > 1 ? rbSelected1 : rbAll1)->setChecked(true);
    auto *paper = new QGroupBox(QStringLiteral("纸张"), clientArea());
    auto *paperBox = new QVBoxLayout(paper);
    rbPortrait1 = radio(QStringLiteral("A4纵向"), "rbPortrait1", paper);
    rbLandscape1 = radio(QStringLiteral("A4横向"), "rbLandscape1", paper);
    paperBox->addWidget(rbPortrait1);
    paperBox->addWidget(rbLandscape1);
    rbPortrait1->setChecked(true);
    auto *groups = new QHBoxLayout;
    groups->addWidget(people, 1);
    groups->addWidget(paper, 1);
    box->addLayout(groups);
    auto *hint = new QLabel(QStringLiteral("工资条印出工资项目中选了\"印工资条\"的项目."), clientArea());
    hint->setWordWrap(true);
    box->addWidget(hint);
    box->addStretch(1);

    OkBtn1->setText(QStringLiteral("预览(&P)"));
    PdfBtn1 = new QPushButton(QStringLiteral("每人一个PDF(&F)..."), this);
    PdfBtn1->setObjectName(QStringLiteral("PdfBtn1"));
    // PdfBtn1 goes into whichever horizontal layout of the base dialog holds OkBtn1, just after
    // it. If no such layout is found, the button is added to no layout.
    for (QHBoxLayout *row : findChildren<QHBoxLayout *>()) {
        const int at = row->indexOf(OkBtn1);
        if (at >= 0)
            row->insertWidget(at + 1, PdfBtn1);
    }
    connect(PdfBtn1, &QPushButton::clicked, this, [this] { RunCommand([this] { WriteEach(); }); });
    resize(420, 220);
}

std::unique_ptr<TgzPayslips> TgzPayslipFrm::Slips() const
{
    // With 全部人员 checked, an empty row list is passed instead of m_selected.
    return std::make_unique<TgzPayslips>(m_sheet, m_title, rbSelected1->isChecked() ? m_selected : QList<int>());
}

TgzPayslips::Paper TgzPayslipFrm::Paper() const
{
    return rbLandscape1->isChecked() ? TgzPayslips::Paper::Landscape : TgzPayslips::Paper::Portrait;
}

bool TgzPayslipFrm::confirm()
{
    // Returns true once the modal preview has closed, so the dialog can finish.
    Preview();
    return true;
}

void TgzPayslipFrm::Preview()
{
    TLaidOutReport report;
    {
        // The busy cursor covers only the layout of the slips and is restored before the preview
        // opens.
        BusyCursor wait;
        report = Slips()->Run(Paper());
    }
    // The preview is parented to the window that opened this dialog, when there is one.
    TReportPreviewFrm preview(report, QStringLiteral("工资条"), parentWidget() ? parentWidget() : this);
    preview.exec();
}

void TgzPayslipFrm::WriteEach()
{
    const std::unique_ptr<TgzPayslips> slips = Slips();
    // With no employee to write, the method returns before asking for a folder.
    if (slips->Count() == 0)
        return;
    const QString folder = Shell::AskFolder(this, QStringLiteral("选择存放工资条的文件夹"), QString());
    if (folder.isEmpty())
        return;
    bool overwrite = false;
    const QStringList existing = slips->Existing(folder);
    if (!existing.isEmpty()) {
        // At most ten names are listed. With 14 existing files, the message shows ten names and
        // then a line with the total of 14.
        QStringList shown = existing.mid(0, 10);
        if (existing.size() > shown.size())
            shown << QStringLiteral("……共%1个文件").arg(existing.size());
        const MsgResult answer = MessageSink().show(
            MsgKind::Question, kInfoCaption,
            QStringLiteral("文件夹中已有以下文件:\r\n%1\r\n\r\n是否覆盖?\r\n(选\"否\"只生成其余人员的工资条)")
                .arg(shown.join(QStringLiteral("\r\n"))),
            MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel)
            return;
        // Yes overwrites the existing files. No keeps them, and the message says only the other
        // employees' slips are then written.
        overwrite = answer == MsgResult::Yes;
    }
    // A file a slip: a large company waits, so it sees how far it is and
    // may stop (the files written so far stay).
    QProgressDialog progress(QStringLiteral("正在生成工资条文件..."), QStringLiteral("取消"), 0, slips->Count(), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // The progress dialog appears only if the run lasts longer than 500 ms.
    progress.setMinimumDuration(500);
    int written = 0;
    {
        BusyCursor wait;
        // The callback resets the maximum from the total it receives. It returns false once 取消 has
        // been pressed, which stops WriteEach; written is the count WriteEach returns.
        written = slips->WriteEach(folder, Paper(), overwrite, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
    }
    MessageSink().show(MsgKind::Information, kInfoCaption,
                       QStringLiteral("已生成%1个工资条文件.").arg(written), MsgButtons::Ok);
    // The dialog closes after the summary, even when the run was cancelled.
    accept();
}
