/*
 * Reads a workbook with OpenFile, then loads one sheet with OpenSheet into the owned TDataSet, so
 * OpenSheet needs a successful OpenFile first. Each column's field kind is guessed from its cells
 * before any row is appended. Workbook failures are rethrown as EError, so callers handle one
 * exception type. RowIsBlank inspects whatever row of that data set is current.
 */
#include "data/ExcelTable.h"

#include "data/Errors.h"
#include "data/Workbook.h"

#include <QFileInfo>

TExcelTable::TExcelTable() = default;

TExcelTable::~TExcelTable() = default;

void TExcelTable::OpenFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    // All state is cleared before the open, so a failed open leaves no workbook and no sheet
    // names, and a later OpenSheet raises.
    m_table.ClearFields();
    m_sheetNames.clear();
    m_book.reset();
    try {
        m_book = std::make_unique<Workbook>(Workbook::open(fileName));
    } catch (const EWorkbookError &e) {
        throw EError(e.message());
    }
    m_sheetNames = m_book->sheetNames();
}

namespace {
// Picks the narrowest kind that fits every non-null cell, testing Boolean, Integer, Float, then
// DateTime. Examples: 1 and 2.5 give Float; 1 and "x" give WideString; an all-null column gives
// WideString. width receives the longest text form, at least 1.
TFieldKind columnKind(const QList<QVariantList> &rows, int column, int *width)
{
    bool any = false, allInt = true, allNumber = true, allDate = true, allBool = true;
    *width = 1;
    for (const QVariantList &row : rows) {
        const QVariant &v = row.at(column);
        if (!v.isValid() || v.isNull())
            continue;
        any = true;
        const int type = v.metaType().id();
        const bool isInt = type == QMetaType::LongLong || type == QMetaType::Int;
        allInt &= isInt;
        allNumber &= isInt || type == QMetaType::Double;
        allDate &= type == QMetaType::QDate || type == QMetaType::QDateTime;
        allBool &= type == QMetaType::Bool;
        *width = qMax(*width, int(v.toString().size()));
    }
    if (!any)
        return TFieldKind::WideString;
    if (allBool)
        return TFieldKind::Boolean;
    if (allInt)
        return TFieldKind::Integer;
    if (allNumber)
        return TFieldKind::Float;
    if (allDate)
        return TFieldKind::DateTime;
    return TFieldKind::WideString;
}
} // namespace

void TExcelTable::OpenSheet(const QString &sheetName)
{
    if (!m_book)
        throw EError(QStringLiteral("没有打开电子表格文件."));
    const WorkbookSheet *sheet = nullptr;
    try {
        sheet = &m_book->sheet(sheetName);
    } catch (const EWorkbookError &e) {
        throw EError(e.message());
    }
    m_table.ClearFields();
    QList<TField *> fields;
    for (int c = 0; c < sheet->columns.size(); ++c) {
        int width = 1;
        const TFieldKind kind = columnKind(sheet->rows, c, &width);
        // Text fields get a size of at least 20, other kinds -1; the header text is both the field
        // name and the last argument.
        TField *f = m_table.AddField(kind, sheet->columns.at(c), kind == TFieldKind::WideString ? qMax(width, 20) : -1,
                                     true, sheet->columns.at(c));
        fields << f;
    }
    m_table.CreateDataSet();
    m_table.DisableControls();
    for (const QVariantList &row : sheet->rows) {
        m_table.Append();
        for (int c = 0; c < fields.size(); ++c) {
            // Relies on each row holding at least as many cells as the sheet has columns.
            const QVariant &v = row.at(c);
            if (v.isValid() && !v.isNull())
                fields.at(c)->SetValue(v.metaType().id() == QMetaType::QDate ? QVariant(QDateTime(v.toDate(), QTime(0, 0)))
                                                                              : v);
        }
        m_table.Post();
    }
    m_table.EnableControls();
    m_table.First();
}

bool TExcelTable::RowIsBlank() const
{
    for (const TField *f : m_table.Fields()) {
        // A text cell holding only blanks counts as empty; any other non-null value, even 0 or
        // false, makes the row non-blank.
        if (!f->IsNull() && !(f->IsText() && f->AsString().trimmed().isEmpty()))
            return false;
    }
    return true;
}
