#pragma once
// The import window "导入": a workbook, one of its sheets, the mapping of
// source columns onto the importer's fields, a preview, and the save.

#include "data/ExcelTable.h"
#include "toolkit/BaseWindows.h"

class IImporter;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTableWidget;
class TqxDBGrid;
class TqxGridcx;

class TDataImportFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TDataImportFrm(IImporter *importer, QWidget *parent = nullptr);
    ~TDataImportFrm() override;

    enum Panel { PanelWorkbook, PanelSheet, PanelMapping, PanelPreview };
    int CurrentPanel() const;

    QLineEdit *FileEdit() const { return m_file; }
    QComboBox *SheetBox() const { return m_sheets; }
    QTableWidget *MappingTable() const { return m_mapping; }
    TqxDBGrid *PreviewGrid() const { return m_preview; }
    // The source column chosen for a target label ("" for none).
    QString MappedColumn(const QString &label) const;
    void SetMappedColumn(const QString &label, const QString &column);

    // The buttons of the panels, as the operator presses them.
    void WorkbookNext();
    void SelectSheet(const QString &sheet);
    void SheetNext();
    void MappingNext();
    void PreviewBack();
    void DeleteSelectedRows();
    // Saves; true when the importer stored the rows (the window then closes).
    bool SaveClick();

private:
    QWidget *buildWorkbookPanel();
    QWidget *buildSheetPanel();
    QWidget *buildMappingPanel();
    QWidget *buildPreviewPanel();

    IImporter *m_importer;
    TExcelTable m_source;
    QStackedWidget *m_panels;
    QLineEdit *m_file;
    QLineEdit *m_template;
    QComboBox *m_sheets;
    TqxGridcx *m_sheetGrid;
    QTableWidget *m_mapping;
    QProgressBar *m_mappingProgress;
    TqxDBGrid *m_preview;
    QProgressBar *m_previewProgress;
};
