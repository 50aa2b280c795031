#pragma once
// What an importer (employees, contracts, salary values) offers the import
// window: its target fields, the conversion of one source value, a preview
// data set, and the save of the previewed rows (all of them or none).

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;
class TField;

class IImporter {
public:
    virtual ~IImporter() = default;
    // The fields the operator maps source columns onto, by display label.
    virtual QList<TField *> GetFields() = 0;
    // Assigns one source value to a target field of the current preview row.
    virtual void SetFieldValue(TField *field, const QVariant &value) = 0;
    // Stores the preview rows; false leaves them as they are (the importer
    // has shown why).
    virtual bool SaveImported() = 0;
    virtual TDataSet *PreviewDataSet() = 0;
    // A sample workbook the operator may copy.
    virtual QString TemplateFile() const { return {}; }
    // The layout id of the preview grid; 0 for none.
    virtual int PreviewLayoutId() const { return 0; }
};

namespace ImportMapping {

// The source column preset for a target label: the one named exactly like it.
QString PresetColumn(const QString &label, const QStringList &sourceColumns);

// True when every field of the source's current row is NULL or blank.
bool RowIsBlank(const TDataSet &source, int row);

// Appends one preview row per source row that is not blank; for each mapped
// target field (field, source column) the source value goes through
// SetFieldValue.  progress(row) is called for every source row.  Returns the
// number of preview rows added.
int FillPreview(const TDataSet &source, const QList<QPair<TField *, QString>> &mapping, IImporter &importer,
                const std::function<void(int)> &progress = {});

}
