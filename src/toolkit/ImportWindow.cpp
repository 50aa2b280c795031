/*
 * Builds the import wizard as four panels in one stacked widget and moves between them through the
 * step methods. Each button's work runs inside RunCommand, so an EError shows its text and the
 * current panel stays where it was. The workbook panel opens a file into m_source and lists its
 * sheets. The sheet panel shows the chosen sheet read-only, the mapping panel pairs each importer
 * field with a source column, and the preview panel shows the importer's preview data set, filled
 * from those pairs, until SaveClick hands it to the importer.
 */
#include "toolkit/ImportWindow.h"

#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/Importer.h"
#include "data/qxLib.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Appends a push button to the row and returns it; the button gets its parent once the row's
// layout is installed on a widget.
QPushButton *button(QHBoxLayout *row, const QString &text)
{
    auto *b = new QPushButton(text);
    row->addWidget(b);
    return b;
}

} // namespace

TDataImportFrm::TDataImportFrm(IImporter *importer, QWidget *parent)
    : TaFrm(parent, QStringLiteral("DataImportFrm")), m_importer(importer)
{
    setWindowTitle(QStringLiteral("导入"));
    setPosition(Position::CenterOwner);
    resize(720, 520);
    auto *outer = new QVBoxLayout(this);
    m_panels = new QStackedWidget(this);
    outer->addWidget(m_panels);
    // The panels are added in the order of the Panel enum, so PanelWorkbook through PanelPreview
    // are their stack indexes; adding or reordering a panel must keep the two in step.
    m_panels->addWidget(buildWorkbookPanel());
    m_panels->addWidget(buildSheetPanel());
    m_panels->addWidget(buildMappingPanel());
    m_panels->addWidget(buildPreviewPanel());
}

TDataImportFrm::~TDataImportFrm() = default;

int TDataImportFrm::CurrentPanel() const { return m_panels->currentIndex(); }

QWidget *TDataImportFrm::buildWorkbookPanel()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("欢迎使用数据导入向导。")));
    l->addWidget(new QLabel(QStringLiteral("请选择将要导入的 Excel 文件")));
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit;
    fileRow->addWidget(m_file, 1);
    QPushButton *pick = button(fileRow, QStringLiteral("..."));
    l->addLayout(fileRow);
    l->addWidget(new QLabel(QStringLiteral("您可以参照此 Excel 模版来制作源文件")));
    auto *templateRow = new QHBoxLayout;
    m_template = new QLineEdit(m_importer->TemplateFile());
    m_template->setReadOnly(true);
    templateRow->addWidget(m_template, 1);
    QPushButton *open = button(templateRow, QStringLiteral("打开"));
    // The template can only be opened when the importer names a template file.
    open->setEnabled(!m_importer->TemplateFile().isEmpty());
    l->addLayout(templateRow);
    l->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *next = button(buttons, QStringLiteral("下一步"));
    QPushButton *cancel = button(buttons, QStringLiteral("取消"));
    l->addLayout(buttons);
    // The picker starts from the name already typed; a cancelled picker returns an empty name and
    // the edit keeps its text.
    connect(pick, &QPushButton::clicked, this, [this] {
        const QString file = Shell::AskOpenFileName(
            this, QStringLiteral("导入"),
            QStringLiteral("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx|CSV文件(*.csv)|*.csv"), m_file->text());
        if (!file.isEmpty())
            m_file->setText(file);
    });
    connect(open, &QPushButton::clicked, this, [this] { Shell::OpenDocument(m_importer->TemplateFile()); });
    connect(next, &QPushButton::clicked, this, [this] { RunCommand([this] { WorkbookNext(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

QWidget *TDataImportFrm::buildSheetPanel()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择一个表名：")));
    m_sheets = new QComboBox;
    top->addWidget(m_sheets, 1);
    l->addLayout(top);
    auto *host = new QWidget;
    l->addWidget(host, 1);
    // The grid is created over whatever table m_source holds before any file is opened;
    // SelectSheet rebinds it to each sheet opened later.
    m_sheetGrid = TqxGridcx::CreateOn(host, 0, m_source.Table());
    m_sheetGrid->SetReadOnly(true);
    l->addWidget(new QLabel(QStringLiteral("提示：以上是将要导入的数据，请检查是否有误。")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *back = button(buttons, QStringLiteral("上一步(&P)"));
    QPushButton *next = button(buttons, QStringLiteral("下一步(&N)"));
    QPushButton *cancel = button(buttons, QStringLiteral("取消"));
    l->addLayout(buttons);
    connect(m_sheets, &QComboBox::textActivated, this,
            [this](const QString &sheet) { RunCommand([&] { SelectSheet(sheet); }); });
    connect(back, &QPushButton::clicked, this, [this] { m_panels->setCurrentIndex(PanelWorkbook); });
    connect(next, &QPushButton::clicked, this, [this] { RunCommand([this] { SheetNext(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

QWidget *TDataImportFrm::buildMappingPanel()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("指定对应关系")));
    m_mapping = new QTableWidget(0, 2);
    m_mapping->setHorizontalHeaderLabels({QStringLiteral("目标字段"), QStringLiteral("源字段")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->verticalHeader()->hide();
    l->addWidget(m_mapping, 1);
    for (const QString &t : {QStringLiteral("目标字段 是指本系统中该资料的项目名称(中文)"),
                             QStringLiteral("源字段 是指源文件中各列的标题名称"),
                             QStringLiteral("请从源字段列表中选择相应的项目来匹配目标字段"),
                             QStringLiteral("但是有些目标字段是必须的"),
                             QStringLiteral("若没有对应的源字段,则将该源字段设为空白即可")})
        l->addWidget(new QLabel(t));
    m_mappingProgress = new QProgressBar;
    l->addWidget(m_mappingProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *back = button(buttons, QStringLiteral("上一步"));
    QPushButton *next = button(buttons, QStringLiteral("下一步"));
    QPushButton *cancel = button(buttons, QStringLiteral("取消"));
    l->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, [this] { m_panels->setCurrentIndex(PanelSheet); });
    connect(next, &QPushButton::clicked, this, [this] { RunCommand([this] { MappingNext(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

QWidget *TDataImportFrm::buildPreviewPanel()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("确认导入以下数据:")));
    m_preview = new TqxDBGrid;
    m_preview->SetDataSet(m_importer->PreviewDataSet());
    // The preview stays editable so rows can be corrected before saving; only a positive layout id
    // loads a stored column layout.
    m_preview->SetReadOnly(false);
    if (m_importer->PreviewLayoutId() > 0)
        m_preview->SetLayoutIdAndLoad(m_importer->PreviewLayoutId());
    l->addWidget(m_preview, 1);
    QMenu *menu = m_preview->PopupMenuQx();
    // New entries go in front of the grid menu's first action; on an empty menu value(0) yields
    // null and insertAction then appends them.
    QAction *first = menu->actions().value(0);
    auto *batch = new QAction(QStringLiteral("批量修改选中行的该栏值"), menu);
    auto *remove = new QAction(QStringLiteral("删除"), menu);
    menu->insertAction(first, batch);
    menu->insertAction(first, remove);
    menu->insertSeparator(first);
    m_preview->BatchUpdate = [](TDataSet *) {};
    connect(batch, &QAction::triggered, this, [this] { RunCommand([this] { m_preview->BatchUpdateClick(); }); });
    connect(remove, &QAction::triggered, this, [this] { RunCommand([this] { DeleteSelectedRows(); }); });
    m_previewProgress = new QProgressBar;
    m_previewProgress->hide();
    l->addWidget(m_previewProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button(buttons, QStringLiteral("确定"));
    QPushButton *cancel = button(buttons, QStringLiteral("取消"));
    QPushButton *back = button(buttons, QStringLiteral("上一步"));
    l->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { RunCommand([this] { SaveClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(back, &QPushButton::clicked, this, [this] { RunCommand([this] { PreviewBack(); }); });
    return w;
}

// ============================================================================
// Steps
// ============================================================================

void TDataImportFrm::WorkbookNext()
{
    const QString file = m_file->text().trimmed();
    if (!QFileInfo(file).isFile()) {
        MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("\r\n源文件%1不存在,请检查.").arg(file),
                           MsgButtons::Ok);
        m_file->setFocus();
        return;
    }
    // The file is opened before the combo is cleared, so a file that fails to open throws out of
    // this method and the previous sheet list stays as it was.
    m_source.OpenFile(file);   // a file that is no workbook raises its reason
    m_sheets->clear();
    m_sheets->addItems(m_source.SheetNames());
    // A workbook without sheets throws after the combo was cleared, so the panel stays on an empty
    // list.
    if (m_source.SheetNames().isEmpty())
        throw EError(QStringLiteral("文件 %1 中没有工作表.").arg(file));
    m_sheets->setCurrentIndex(0);
    // The first sheet is opened directly because setCurrentIndex does not emit textActivated,
    // which fires only on the operator's own choice.
    SelectSheet(m_source.SheetNames().first());
    m_panels->setCurrentIndex(PanelSheet);
}

void TDataImportFrm::SelectSheet(const QString &sheet)
{
    // Opening a sheet replaces m_source's table, so the grid is given it again and made read-only
    // again after the rebind.
    m_source.OpenSheet(sheet);
    m_sheetGrid->SetDataSet(m_source.Table());
    m_sheetGrid->SetReadOnly(true);
}

void TDataImportFrm::SheetNext()
{
    // The current sheet's field names, in field order, become the choices of every mapping row.
    QStringList columns;
    for (const TField *f : m_source.Table()->Fields())
        columns << f->FieldName();
    // The rows are rebuilt from nothing on each call, so choices made on the mapping panel are
    // lost when the operator goes back to the sheet panel and forward again.
    m_mapping->setRowCount(0);
    for (TField *target : m_importer->GetFields()) {
        const int row = m_mapping->rowCount();
        m_mapping->insertRow(row);
        auto *label = new QTableWidgetItem(target->DisplayLabel());
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        // The target field's pointer rides in the label item's user role; MappingNext reads it
        // back from there instead of matching labels to fields.
        label->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(target)));
        m_mapping->setItem(row, 0, label);
        auto *choice = new QComboBox;
        // The blank first item means no source column; if PresetColumn's answer is not among the
        // items, setCurrentText leaves the blank selected.
        choice->addItem(QString());
        choice->addItems(columns);
        choice->setCurrentText(ImportMapping::PresetColumn(target->DisplayLabel(), columns));
        m_mapping->setCellWidget(row, 1, choice);
    }
    m_panels->setCurrentIndex(PanelMapping);
}

QString TDataImportFrm::MappedColumn(const QString &label) const
{
    // Rows are matched by the shown label text, so with two fields of the same label the first row
    // answers; no matching row gives "".
    for (int r = 0; r < m_mapping->rowCount(); ++r) {
        if (m_mapping->item(r, 0)->text() == label)
            return static_cast<QComboBox *>(m_mapping->cellWidget(r, 1))->currentText();
    }
    return {};
}

void TDataImportFrm::SetMappedColumn(const QString &label, const QString &column)
{
    // There is no break: every row with that label gets the column, and a column missing from a
    // row's list leaves that row's choice unchanged.
    for (int r = 0; r < m_mapping->rowCount(); ++r) {
        if (m_mapping->item(r, 0)->text() == label)
            static_cast<QComboBox *>(m_mapping->cellWidget(r, 1))->setCurrentText(column);
    }
}

void TDataImportFrm::MappingNext()
{
    BusyCursor busy;
    QList<QPair<TField *, QString>> mapping;
    for (int r = 0; r < m_mapping->rowCount(); ++r) {
        auto *target = static_cast<TField *>(m_mapping->item(r, 0)->data(Qt::UserRole).value<void *>());
        mapping << qMakePair(target, static_cast<QComboBox *>(m_mapping->cellWidget(r, 1))->currentText());
    }
    // The maximum is at least 1: a sheet with 0 records gives maximum 1 rather than 0, which would
    // turn the bar into a busy indicator.
    m_mappingProgress->setMaximum(qMax(1, m_source.Table()->RecordCount()));
    // Each target is paired with its chosen column text, "" for a blank row; FillPreview reports
    // the rows it has done through the callback, moving the bar.
    ImportMapping::FillPreview(*m_source.Table(), mapping, *m_importer,
                               [this](int row) { m_mappingProgress->setValue(row); });
    m_panels->setCurrentIndex(PanelPreview);
}

void TDataImportFrm::PreviewBack()
{
    TDataSet *preview = m_importer->PreviewDataSet();
    // Controls are off so bound grids are not refreshed on each delete; the first record is
    // deleted until none remain, so the next MappingNext fills the preview from nothing.
    preview->DisableControls();
    while (preview->RecordCount() > 0) {
        preview->First();
        preview->Delete();
    }
    preview->EnableControls();
    m_mappingProgress->setValue(0);
    m_panels->setCurrentIndex(PanelMapping);
}

void TDataImportFrm::DeleteSelectedRows()
{
    const QList<int> rows = m_preview->SelectedRows();
    if (rows.isEmpty())
        return;
    // Nothing is deleted without a selection or unless the operator answers OK.
    if (MessageSink().show(MsgKind::Warning, kWarningCaption, QStringLiteral("确定要删除所选中的行吗?"), MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    TDataSet *preview = m_importer->PreviewDataSet();
    // Deletes from the last selected row backwards so that, with the numbers ascending, removing a
    // row does not shift those still to go; for rows 2 and 5, row 5 goes first and row 2 is still
    // row 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        preview->SetRecNo(*it);
        preview->Delete();
    }
}

bool TDataImportFrm::SaveClick()
{
    BusyCursor busy;
    m_previewProgress->show();
    // On false the window stays on the preview with no message from here; on true it confirms and
    // closes with accept.
    const bool saved = m_importer->SaveImported();
    m_previewProgress->hide();
    if (!saved)
        return false;
    MessageSink().show(MsgKind::Information, kInfoCaption, QStringLiteral("\r\n恭喜,数据导入成功.\t\t"), MsgButtons::Ok);
    accept();
    return true;
}
