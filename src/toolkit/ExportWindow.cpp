/*
 * Runs a two-page export dialog over a data set. The first page moves fields between an available
 * list and an ordered chosen list. The second page picks one of five output formats and a file.
 * Each list item carries its field's index in the data set under kFieldRole, so the export never
 * looks fields up by label. Next advances the pages; on the last page, finish checks the choices,
 * asks before overwriting, writes the file through TableExport and offers to open it. Run shows
 * the dialog modally.
 */
#include "toolkit/ExportWindow.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Data role holding the item's index in dataSet->Fields(). finish reads it back to find the field
// behind each chosen item.
constexpr int kFieldRole = Qt::UserRole + 1;
}

// dataSet is dereferenced below to fill the available list, so it must not be null. finish uses
// the same data set through m_dataSet.
TDataExporterFrm::TDataExporterFrm(TDataSet *dataSet, QWidget *parent)
    : TaFrm(parent, QStringLiteral("DataExporterFrm")), m_dataSet(dataSet)
{
    setWindowTitle(QStringLiteral("导出..."));
    setPosition(Position::CenterOwner);
    resize(520, 400);
    auto *outer = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);

    // Page 1: columns.
    auto *columns = new QGroupBox(QStringLiteral("选择数据列"));
    auto *cl = new QVBoxLayout(columns);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("可选项")));
    m_available = new QListWidget;
    left->addWidget(m_available);
    auto *mid = new QVBoxLayout;
    m_add = new QPushButton(QStringLiteral(" >"));
    m_remove = new QPushButton(QStringLiteral("< "));
    mid->addStretch(1);
    mid->addWidget(m_add);
    mid->addWidget(m_remove);
    mid->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选项")));
    m_chosen = new QListWidget;
    right->addWidget(m_chosen);
    auto *side = new QVBoxLayout;
    m_up = new QPushButton(QStringLiteral("上移"));
    m_down = new QPushButton(QStringLiteral("下移"));
    side->addStretch(1);
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch(1);
    lists->addLayout(left, 1);
    lists->addLayout(mid);
    lists->addLayout(right, 1);
    lists->addLayout(side);
    cl->addLayout(lists, 1);
    auto *hint = new QLabel(QStringLiteral("请从左边列表框中双击或点击\">\"按纽选择您将要导出的列,上下移动按纽可以调整列的前后位置."));
    hint->setWordWrap(true);
    cl->addWidget(hint);
    m_pages->addWidget(columns);

    // Page 2: output.
    auto *output = new QGroupBox(QStringLiteral("输出"));
    auto *ol = new QVBoxLayout(output);
    auto *formats = new QGroupBox(QStringLiteral("输出格式"));
    auto *fl = new QVBoxLayout(formats);
    m_formats = new QButtonGroup(this);
    // The button ids 0..4 follow this order, and suffixOf, filterOf and finish's formats array are
    // all indexed by the same ids. A new format has to sit at the same position in all four. No
    // button starts checked.
    const QStringList names{QStringLiteral("文本文件 (*.txt)"), QStringLiteral("Microsoft Excel电子表格 (*.xls)"),
                            QStringLiteral("网页 (*.html)"), QStringLiteral("CSV文件 (*.csv)"),
                            QStringLiteral("Excel 工作簿 (*.xlsx)")};
    for (int i = 0; i < names.size(); ++i) {
        auto *r = new QRadioButton(names.at(i));
        m_formats->addButton(r, i);
        fl->addWidget(r);
    }
    ol->addWidget(formats);
    auto *where = new QGroupBox(QStringLiteral("输出位置"));
    auto *wl = new QHBoxLayout(where);
    wl->addWidget(new QLabel(QStringLiteral("文件")));
    m_file = new QLineEdit;
    wl->addWidget(m_file, 1);
    auto *browse = new QPushButton(QStringLiteral("浏览..."));
    wl->addWidget(browse);
    ol->addWidget(where);
    ol->addStretch(1);
    m_pages->addWidget(output);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    auto *help = new QPushButton(QStringLiteral("帮助"));
    m_prior = new QPushButton(QStringLiteral("上一步(&P)"));
    m_next = new QPushButton(QStringLiteral("下一步(&N)"));
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_prior);
    buttons->addWidget(m_next);
    outer->addLayout(buttons);

    // Every field is offered, in field order, under its display label.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        auto *item = new QListWidgetItem(dataSet->Fields().at(i)->DisplayLabel(), m_available);
        item->setData(kFieldRole, i);
    }

    connect(m_add, &QPushButton::clicked, this, &TDataExporterFrm::AddSelected);
    connect(m_remove, &QPushButton::clicked, this, &TDataExporterFrm::RemoveSelected);
    connect(m_available, &QListWidget::itemDoubleClicked, this, &TDataExporterFrm::AddSelected);
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, &TDataExporterFrm::RemoveSelected);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveChosen(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveChosen(1); });
    connect(m_available, &QListWidget::currentRowChanged, this, &TDataExporterFrm::updateButtons);
    connect(m_chosen, &QListWidget::currentRowChanged, this, &TDataExporterFrm::updateButtons);
    // The clicked button's id is cast straight to Format, which then renames the file's suffix.
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int id) { SetFormat(Format(id)); });
    // The save dialog opens with the current file text and the checked format's filter and suffix.
    // An empty result, as from cancelling, leaves the text as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        const Format f = Format(m_formats->checkedId());
        const QString file = Shell::AskSaveFileName(this, QStringLiteral("输出位置"), filterOf(f), suffixOf(f),
                                                    m_file->text());
        if (!file.isEmpty())
            m_file->setText(file);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TaFrm::showHelp);
    // The first page is the only page before the last, so Prior always returns to it.
    connect(m_prior, &QPushButton::clicked, this, [this] {
        m_pages->setCurrentIndex(0);
        updateButtons();
    });
    connect(m_next, &QPushButton::clicked, this, [this] { RunCommand([this] { Next(); }); });
    updateButtons();
}

// Each filter is "description|patterns", with ';' between patterns, for Shell::AskSaveFileName.
// FormatNone falls through to all files.
QString TDataExporterFrm::filterOf(Format f)
{
    switch (f) {
    case FormatText: return QStringLiteral("文本文件(*.txt)|*.txt");
    case FormatExcel: return QStringLiteral("Microsoft Excel 电子表格 (*.xls)|*.xls");
    case FormatHtml: return QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html");
    case FormatCsv: return QStringLiteral("CSV文件(*.csv)|*.csv");
    case FormatXlsx: return QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx");
    case FormatNone: break;
    }
    return QStringLiteral("所有文件|*.*");
}

QString TDataExporterFrm::suffixOf(Format f)
{
    static const QStringList suffixes{QStringLiteral("txt"), QStringLiteral("xls"), QStringLiteral("html"),
                                      QStringLiteral("csv"), QStringLiteral("xlsx")};
    // suffixes.at(f) needs f within 0..4. FormatNone gives an empty suffix.
    return f == FormatNone ? QString() : suffixes.at(f);
}

void TDataExporterFrm::SetFormat(Format format)
{
    if (QAbstractButton *b = m_formats->button(format))
        b->setChecked(true);
    // An existing name keeps its base name and takes the new suffix. For example, "d:/out/pay.txt"
    // becomes "d:/out/pay.csv" when CSV is picked, and "a.b.txt" becomes "a.b.csv" because
    // completeBaseName stops at the last dot.
    const QString name = m_file->text().trimmed();
    if (!name.isEmpty() && format != FormatNone) {
        const QFileInfo fi(name);
        QString renamed = fi.completeBaseName() + QLatin1Char('.') + suffixOf(format);
        // Only a name containing '/' keeps its directory, so a bare "pay.txt" becomes "pay.csv"
        // rather than "./pay.csv".
        if (name.contains(QLatin1Char('/')))
            renamed = fi.path() + QLatin1Char('/') + renamed;
        m_file->setText(renamed);
    }
}

void TDataExporterFrm::SetFileName(const QString &file) { m_file->setText(file); }

// Returns the chosen labels in chosen order, one per line, which is the form SetSelectedFields
// reads.
QString TDataExporterFrm::SelectedFields() const
{
    QStringList labels;
    for (int i = 0; i < m_chosen->count(); ++i)
        labels << m_chosen->item(i)->text();
    return labels.join(QLatin1Char('\n'));
}

void TDataExporterFrm::SetSelectedFields(const QString &labels)
{
    // Labels are matched exactly after trimming and in the given order, so the text fixes the
    // chosen order. A label not found among the available items, because it is unknown or already
    // chosen, is skipped. When two fields share a label, the first available one is taken.
    for (const QString &label : labels.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QList<QListWidgetItem *> found = m_available->findItems(label.trimmed(), Qt::MatchExactly);
        if (!found.isEmpty())
            m_chosen->addItem(m_available->takeItem(m_available->row(found.first())));
    }
    updateButtons();
}

void TDataExporterFrm::AddSelected()
{
    const int row = m_available->currentRow();
    if (row < 0)
        return;
    // The item moves with its kFieldRole to the end of the chosen list.
    m_chosen->addItem(m_available->takeItem(row));
    // The selection stays on the same row, so repeated clicks move the items that follow. After
    // the last item, the new last item is selected. In an emptied list, -1 clears the current row.
    m_available->setCurrentRow(qMin(row, m_available->count() - 1));
    updateButtons();
}

void TDataExporterFrm::RemoveSelected()
{
    const int row = m_chosen->currentRow();
    if (row < 0)
        return;
    // The item goes back to the end of the available list, not to its former place.
    m_available->addItem(m_chosen->takeItem(row));
    m_chosen->setCurrentRow(qMin(row, m_chosen->count() - 1));
    updateButtons();
}

void TDataExporterFrm::MoveChosen(int delta)
{
    const int row = m_chosen->currentRow();
    const int to = row + delta;
    // Moves past either end of the list are ignored.
    if (row < 0 || to < 0 || to >= m_chosen->count())
        return;
    m_chosen->insertItem(to, m_chosen->takeItem(row));
    m_chosen->setCurrentRow(to);
}

void TDataExporterFrm::updateButtons()
{
    m_add->setEnabled(m_available->count() > 0 && m_available->currentRow() >= 0);
    const bool chosen = m_chosen->currentRow() >= 0;
    m_remove->setEnabled(chosen);
    m_up->setEnabled(chosen);
    m_down->setEnabled(chosen);
    // On the last page the same button reads OK, and Next then calls finish.
    const bool last = m_pages->currentIndex() == m_pages->count() - 1;
    m_prior->setEnabled(m_pages->currentIndex() > 0);
    m_next->setText(last ? QStringLiteral("确定(&N)") : QStringLiteral("下一步(&N)"));
}

void TDataExporterFrm::Next()
{
    if (m_pages->currentIndex() < m_pages->count() - 1) {
        m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
        updateButtons();
        return;
    }
    finish();
}

void TDataExporterFrm::finish()
{
    // The checks run in order: columns, then format, then file. Each failure shows a message and
    // leaves the dialog open.
    if (m_chosen->count() == 0) {
        ShowInfo(QStringLiteral("没有选择任何要导出的列,请返回上一步并选择."));
        return;
    }
    const Format format = Format(m_formats->checkedId());
    if (format == FormatNone) {
        ShowInfo(QStringLiteral("必须指定要导出的格式."));
        return;
    }
    const QString file = m_file->text().trimmed();
    if (file.isEmpty()) {
        ShowInfo(QStringLiteral("必须指定要导出的文件位置."));
        m_file->setFocus();
        return;
    }
    // Declining the overwrite leaves the dialog open so another file can be given.
    if (QFileInfo::exists(file)
        && MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"),
                              MsgButtons::YesNo)
            != MsgResult::Yes)
        return;
    QList<TExportColumn> columns;
    for (int i = 0; i < m_chosen->count(); ++i) {
        // The field comes from the stored index, and the item's label becomes the column title.
        // The chosen list's order is the column order.
        const TField *f = m_dataSet->Fields().at(m_chosen->item(i)->data(kFieldRole).toInt());
        columns << TExportColumn{f, m_chosen->item(i)->text()};
    }
    // Indexed by button id. The id is within range because FormatNone was refused above.
    static const TExportFormat formats[] = {TExportFormat::Text, TExportFormat::ExcelText, TExportFormat::Html,
                                            TExportFormat::Csv, TExportFormat::Xlsx};
    // A failed write raises its error here: the success question never follows it.
    const int count = TableExport::Write(*m_dataSet, columns, formats[format], file);
    if (MessageSink().show(MsgKind::Question, kInfoCaption,
                           QStringLiteral("\r\n数据导出成功,共 %1条记录,是否现在就打开?    ").arg(count), MsgButtons::OkCancel)
        == MsgResult::Ok)
        Shell::OpenDocument(file);
    // The dialog closes whether or not the file was opened.
    accept();
}

void TDataExporterFrm::Run(TDataSet *dataSet, QWidget *parent)
{
    // Modal, on the stack. The result of exec() is not passed on.
    TDataExporterFrm dlg(dataSet, parent);
    dlg.exec();
}
