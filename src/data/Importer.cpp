/*
 * Helpers of the import window: they preset source columns by exact name, skip blank source rows,
 * and fill the importer's preview data set row by row through its SetFieldValue conversion.
 */
#include "data/Importer.h"

#include "data/DataSet.h"

namespace ImportMapping {

QString PresetColumn(const QString &label, const QStringList &sourceColumns)
{
    // This is an exact, case-sensitive match; a label with no column of that name gets an empty
    // string, which means unmapped.
    return sourceColumns.contains(label) ? label : QString();
}

bool RowIsBlank(const TDataSet &source, int row)
{
    for (const TField *f : source.Fields()) {
        const QVariant v = source.RawValue(row, f);
        // Whitespace-only text counts as blank too.
        if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

int FillPreview(const TDataSet &source, const QList<QPair<TField *, QString>> &mapping, IImporter &importer,
                const std::function<void(int)> &progress)
{
    TDataSet *preview = importer.PreviewDataSet();
    int added = 0;
    const int count = source.RecordCount();
    preview->DisableControls();
    try {
        for (int row = 0; row < count; ++row) {
            if (progress)
                progress(row + 1);
            if (RowIsBlank(source, row))
                continue;
            preview->Append();
            for (const auto &[target, column] : mapping) {
                // Empty or unknown source columns are skipped, so the target field keeps whatever
                // Append gave it.
                const TField *src = column.isEmpty() ? nullptr : source.FindField(column);
                if (src)
                    importer.SetFieldValue(target, source.Value(row, src));
            }
            preview->Post();
            ++added;
        }
    } catch (...) {
        preview->Cancel();
        preview->EnableControls();
        throw;
    }
    preview->EnableControls();
    preview->First();
    return added;
}

} // namespace ImportMapping
