/*
 * An in-memory table that a query result fills, or that declared fields define, with a cursor over
 * visible rows, local edits, sorting, filtering and Qt signals for the views attached to it.
 * LoadFrom reads a QSqlQuery into rows of QVariant cells, reading an SQLite statement directly
 * where it can, and binds each field to a column; CreateDataSet binds the declared fields to empty
 * storage. Rows are addressed three ways: storage rows index m_rows, visible rows go through
 * m_view while a filter is set, and bookmarks are row ids that survive sorting. Edits collect in
 * m_buffer in the Edit or Insert state and reach the rows only in Post, while calculated fields
 * are written by OnCalcFields in the CalcFields state. DisableControls and EnableControls hold
 * signals back and replace them with one reset if anything changed in between.
 */
#include "data/DataSet.h"

#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/FilterExpr.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <span>

#include <sqlite3.h>

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}

// The data set owns its fields, so every TField made by AddField or LoadFrom is deleted here.
TDataSet::~TDataSet() { qDeleteAll(m_fields); }

// ============================================================================
// Fields
// ============================================================================

TField *TDataSet::AddField(TFieldKind kind, const QString &name, int size, bool visible, const QString &caption)
{
    // Names are compared without case (FindField), so declaring "Code" and then "code" throws on
    // the second.
    if (FindField(name))
        throw EError(QStringLiteral("字段 %1 重复定义.").arg(name));
    auto *f = new TField(this, kind, name);
    // A negative size keeps the default size of the TField.
    if (size >= 0)
        f->m_size = size;
    f->m_visible = visible;
    f->m_label = caption;
    // A persistent field is a declared one: LoadFrom keeps it across results and binds it to a
    // column by name, while undeclared fields are deleted and made again on each load.
    f->m_persistent = true;
    m_fields << f;
    return f;
}

TField *TDataSet::AddCalcField(TFieldKind kind, const QString &name, bool visible, const QString &caption)
{
    // A calculated field has no column in the result; LoadFrom gives it a column after the
    // result's own columns, and OnCalcFields fills it.
    TField *f = AddField(kind, name, -1, visible, caption);
    f->m_calculated = true;
    return f;
}

TField *TDataSet::FindField(const QString &name) const
{
    // This is a linear search without case, and the first match wins. LoadFrom relies on this to
    // notice a column name that repeats within one result.
    for (TField *f : m_fields) {
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw EError(QStringLiteral("找不到字段 %1.").arg(name));
    return f;
}

void TDataSet::ClearFields()
{
    // Closing first empties the rows, so no stored cells stay bound to the columns of the fields
    // deleted next.
    Close();
    qDeleteAll(m_fields);
    m_fields.clear();
}

// The column indexes the cells of a Row. readCell, writeCell and the value readers check it
// against m_columns before use.
void TDataSet::bindField(TField *f, int column) { f->m_column = column; }

bool TDataSet::hasCalcFields() const
{
    // This is true only when a handler is set and at least one field is calculated; if either is
    // missing, loads, posts and WriteRow skip calcRow.
    return OnCalcFields && std::any_of(m_fields.begin(), m_fields.end(), [](TField *f) { return f->m_calculated; });
}

// ============================================================================
// Opening
// ============================================================================

namespace {

// One cell of the statement's current row, as the Qt driver gives it: a
// whole number as qlonglong, a real as double, a null as a null text, a
// blob as bytes, anything else as text.
QVariant sqliteCell(sqlite3_stmt *stmt, int i, const QVariant *above)
{
    // above is this column's cell in the previous row, or null for the first row, and it is used
    // only to share text.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        // A SQL null becomes a QString-typed variant holding no value, so LoadFrom's isNull() test
        // sees it as null.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default: {
        // text16 gives UTF-16 in native byte order, which QChar reads as it is. bytes16 is called
        // after it so that the length refers to that converted text.
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(stmt, i));
        const qsizetype size = sqlite3_column_bytes16(stmt, i) / qsizetype(sizeof(QChar));
        // The same text as in the row above (a department, a unit, a
        // category) shares that row's copy.
        if (above && above->metaType() == QMetaType::fromType<QString>()) {
            const QString &same = *static_cast<const QString *>(above->constData());
            // The isNull check matters: a null cell above is also QString-typed with size 0.
            // Without the check, an empty text below it would come back as null instead of as an
            // empty string.
            if (same.size() == size && !same.isNull() && QStringView(same) == QStringView(text, size))
                return *above;
        }
        return QVariant(QString(text, size));
    }
    }
}

TFieldKind kindFromDeclType(const QByteArray &declType, int *size)
{
    // The tests run in order on the lowered declared type, so "datetime" is DateTime before the
    // "int" test and "bigint" is Integer. Any type that no test matches, such as "text" or "clob",
    // ends as Memo.
    const QByteArray t = declType.toLower();
    if (t.contains("date") || t.contains("time"))
        return TFieldKind::DateTime;
    if (t.contains("bool"))
        return TFieldKind::Boolean;
    if (t.contains("int"))
        return TFieldKind::Integer;
    if (t.contains("double") || t.contains("real") || t.contains("float") || t.contains("numeric"))
        return TFieldKind::Float;
    if (t.contains("blob"))
        return TFieldKind::Blob;
    if (t.contains("char")) {
        // For "VARCHAR(40)" lowered: open is 7 and close is 10, and mid(8, 2) gives "40", so the
        // size is 40. A "char" without parentheses leaves *size untouched.
        const qsizetype open = t.indexOf('('), close = t.indexOf(')');
        if (open > 0 && close > open)
            *size = t.mid(open + 1, close - open - 1).toInt();
        return TFieldKind::WideString;
    }
    return TFieldKind::Memo;
}

TFieldKind kindFromValue(const QVariant &v)
{
    // Only the full form of four-digit year, two-digit month and day, one space, and two-digit
    // hour, minute and second matches. A text holding only the date stays WideString.
    static const QRegularExpression canonical(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return TFieldKind::Integer;
    case QMetaType::Double: return TFieldKind::Float;
    case QMetaType::QByteArray: return TFieldKind::Blob;
    case QMetaType::QDateTime:
    case QMetaType::QDate: return TFieldKind::DateTime;
    case QMetaType::Bool: return TFieldKind::Boolean;
    default:
        return canonical.match(v.toString()).hasMatch() ? TFieldKind::DateTime : TFieldKind::WideString;
    }
}

// PostgreSQL type ids that Qt does not tell apart by meta type.
constexpr int kPgInt2 = 21;     // smallint: flags
constexpr int kPgText = 25;
constexpr int kPgVarchar = 1043;

} // namespace

void TDataSet::LoadFrom(QSqlQuery &query, bool serverEngine)
{
    // Views are told before the rows go. Both error exits below send didReset too, so the pair
    // stays balanced on those paths.
    resetSignals(true);
    m_rows.clear();
    m_cells.Reset(0);
    m_view.clear();
    m_buffer.clear();

    // Drop the fields of the previous result that were not declared.
    for (qsizetype i = m_fields.size() - 1; i >= 0; --i) {
        if (!m_fields.at(i)->m_persistent) {
            delete m_fields.at(i);
            m_fields.removeAt(i);
        }
    }
    // When fields were declared, the extra columns of the result are loaded but hidden (m_visible
    // is false); with no declared fields, every column is visible.
    const bool hasPersistent = !m_fields.isEmpty();

    const QSqlRecord rec = query.record();
    const int n = rec.count();
    sqlite3_stmt *stmt = nullptr;
    if (!serverEngine) {
        // The native statement is used only when the result's handle carries the type name
        // "sqlite3_stmt*". For any other driver, or when serverEngine is set, stmt stays null and
        // the rows are read through query.value().
        const QVariant h = query.result() ? query.result()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    }

    QList<TField *> undetermined;
    for (int i = 0; i < n; ++i) {
        const QSqlField sf = rec.field(i);
        QString name = sf.name();
        TField *existing = FindField(name);
        if (existing && existing->m_persistent)
            continue;   // bound below by name
        // The first field named like a column is one made earlier in this loop, so the column name
        // repeats. For example, a second "Name" at column 3 becomes "Name_3".
        if (existing)
            name = QStringLiteral("%1_%2").arg(name).arg(i);   // a repeated column name
        int size = -1;
        TFieldKind kind = TFieldKind::WideString;
        // known becomes false only for an SQLite column without a declared type, such as an
        // expression; its kind is judged from the data after the rows are read.
        bool known = true;
        if (stmt) {
            const char *decl = sqlite3_column_decltype(stmt, i);
            if (decl)
                kind = kindFromDeclType(QByteArray(decl), &size);
            else
                known = false;
        } else {
            // Server drivers are typed by the Qt meta type plus the driver's own type id:
            // PostgreSQL smallint reads as Boolean, text as Memo, and varchar takes its declared
            // length as the size.
            switch (sf.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                kind = sf.typeID() == kPgInt2 ? TFieldKind::Boolean : TFieldKind::Integer;
                break;
            case QMetaType::Double: kind = TFieldKind::Float; break;
            case QMetaType::QDateTime:
            case QMetaType::QDate: kind = TFieldKind::DateTime; break;
            case QMetaType::QByteArray: kind = TFieldKind::Blob; break;
            case QMetaType::Bool: kind = TFieldKind::Boolean; break;
            default:
                kind = sf.typeID() == kPgText ? TFieldKind::Memo : TFieldKind::WideString;
                if (sf.typeID() == kPgVarchar && sf.length() > 0)
                    size = sf.length();
            }
        }
        auto *f = new TField(this, kind, name);
        if (size > 0)
            f->m_size = size;
        f->m_visible = !hasPersistent;
        bindField(f, i);
        m_fields << f;
        if (!known)
            undetermined << f;
    }
    // Declared fields must all be in the result (calculated ones excepted).
    int column = n;
    for (TField *f : m_fields) {
        if (!f->m_persistent)
            continue;
        if (f->m_calculated) {
            bindField(f, column++);
            continue;
        }
        // QSqlRecord::indexOf matches names without case, like FindField.
        const int idx = rec.indexOf(f->m_name);
        // A missing declared field leaves the set Inactive and without rows, and views get
        // didReset before the error.
        if (idx < 0) {
            m_state = TDataSetState::Inactive;
            resetSignals(false);
            throw EError(QStringLiteral("查询结果中没有字段 %1.").arg(f->m_name));
        }
        bindField(f, idx);
    }
    m_columns = column;

    // From here on, each row has m_columns cells: the result's columns first, then the calculated
    // ones.
    m_cells.Reset(m_columns);
    // An SQLite statement has been stepped onto its first row by the
    // driver; its rows are read straight from the statement, each cell as
    // the driver's own value would be, without the driver's row copy.
    const bool realsAsDouble = query.numericalPrecisionPolicy() == QSql::LowPrecisionDouble
        || query.numericalPrecisionPolicy() == QSql::HighPrecision;
    // The direct path needs a statement that the driver has stepped but that next() has not read
    // yet. With an empty result, sqlite3_data_count is 0, so the generic loop runs instead and
    // finds no rows. Under precision policies other than the two listed, cells also go through
    // query.value().
    if (stmt && realsAsDouble && query.at() == QSql::BeforeFirstRow && sqlite3_data_count(stmt) == n) {
        int rc = SQLITE_ROW;
        const QVariant *above = nullptr;
        while (rc == SQLITE_ROW) {
            const Row row{m_cells.NewRow(), m_nextId++};
            for (int i = 0; i < n; ++i)
                row.values[i] = sqliteCell(stmt, i, above ? above + i : nullptr);
            // above points at the cells of the row just read; m_rows holds each row's cells by
            // pointer, not by value.
            above = row.values;
            m_rows.push_back(row);
            rc = sqlite3_step(stmt);
        }
        // A normal end is SQLITE_DONE, and any other code is a step error. The rows read so far
        // are discarded, and the error carries SQLite's message and extended code.
        if (rc != SQLITE_DONE) {
            sqlite3 *db = sqlite3_db_handle(stmt);
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            const QString code = QString::number(sqlite3_extended_errcode(db));
            m_rows.clear();
            m_cells.Reset(0);
            m_state = TDataSetState::Inactive;
            resetSignals(false);
            throw EDbError(message, query.lastQuery(), code);
        }
    } else {
        while (query.next()) {
            const Row row{m_cells.NewRow(), m_nextId++};
            for (int i = 0; i < n; ++i)
                row.values[i] = query.value(i);
            m_rows.push_back(row);
        }
    }
    // Expression columns carry no declared type: judge by their first value.
    for (TField *f : undetermined) {
        // The first non-null value in row order decides the kind. For "count(*) AS n", a qlonglong
        // makes the field Integer, and a column that is null in every row stays WideString.
        for (const Row &r : m_rows) {
            const QVariant &v = r.values[f->m_column];
            if (v.isValid() && !v.isNull()) {
                f->m_kind = kindFromValue(v);
                // A text column typed from its data gets a width of 20 when nothing else gave one.
                if (f->m_kind == TFieldKind::WideString && f->m_size <= 0)
                    f->m_size = 20;
                break;
            }
        }
    }

    // The state is Browse before calcRow, because calcRow restores whatever state it found.
    m_state = TDataSetState::Browse;
    if (hasCalcFields()) {
        for (int r = 0; r < int(m_rows.size()); ++r)
            calcRow(r);
    }
    // The fields are new: a filter expression is compiled again (a function
    // filter is dropped, it may hold fields of the previous result), and the
    // sort string applies to the new rows.
    m_filter = {};
    // If the filter text no longer compiles against the new fields, it is dropped and the rows
    // load unfiltered, with no error.
    if (m_filterTextOn && !m_filterText.isEmpty()) {
        try {
            m_filter = FilterExpr::Compile(m_filterText, *this);
        } catch (const EError &) {
            m_filterText.clear();
        }
    }
    // Sorting comes before rebuildView, so the view holds the storage indexes of the sorted rows.
    applySortString();
    rebuildView();
    m_current = RecordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = RecordCount() == 0;
    m_modified = false;
    resetSignals(false);
}

void TDataSet::CreateDataSet()
{
    resetSignals(true);
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    // Every field, declared or not, takes the next column in list order: fields A, B and C get
    // columns 0, 1 and 2. Rows start empty and come from Insert or Append followed by Post.
    int column = 0;
    for (TField *f : m_fields)
        bindField(f, column++);
    m_columns = column;
    m_cells.Reset(m_columns);
    m_state = TDataSetState::Browse;
    m_current = -1;
    m_bof = m_eof = true;
    resetSignals(false);
}

void TDataSet::Close()
{
    // Closing twice is harmless; an inactive set sends no signals.
    if (m_state == TDataSetState::Inactive)
        return;
    resetSignals(true);
    m_rows.clear();
    m_cells.Reset(0);
    m_view.clear();
    m_buffer.clear();
    m_state = TDataSetState::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    resetSignals(false);
}

void TDataSet::resetSignals(bool begin)
{
    // While controls are disabled, nothing is sent. The change is only recorded, and
    // EnableControls later sends one full reset for it.
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    if (begin)
        Q_EMIT aboutToReset();
    else
        Q_EMIT didReset();
}

// ============================================================================
// Visible rows
// ============================================================================

int TDataSet::RecordCount() const
{
    if (m_state == TDataSetState::Inactive)
        return 0;
    // With a filter, the visible rows are the entries of m_view; without one, a visible row is the
    // storage row of the same number.
    return m_filter ? int(m_view.size()) : int(m_rows.size());
}

int TDataSet::storageRow(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= RecordCount())
        return -1;
    // With m_view {0, 3, 4}, visible row 1 is storage row 3, and visible row 3 gives -1.
    return m_filter ? m_view[size_t(visibleRow)] : visibleRow;
}

void TDataSet::rebuildView()
{
    m_view.clear();
    if (!m_filter)
        return;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // The filter receives storage row numbers, not visible ones.
        if (m_filter(*this, r))
            m_view.push_back(r);
    }
}

QVariant TDataSet::StorageValue(int storageRow, const TField *field) const
{
    // This reads m_rows directly and ignores the filter. A bad row, null field or unbound column
    // gives an invalid QVariant.
    if (storageRow < 0 || storageRow >= int(m_rows.size()) || !field || field->m_column < 0
        || field->m_column >= m_columns)
        return {};
    return m_rows[size_t(storageRow)].values[field->m_column];
}

QVariant TDataSet::RawValue(int row, const TField *field) const
{
    const int s = storageRow(row);
    if (s < 0 || !field || field->m_column < 0 || field->m_column >= m_columns)
        return {};
    return m_rows[size_t(s)].values[field->m_column];
}

TBookmark TDataSet::BookmarkAt(int row) const
{
    const int s = storageRow(row);
    // 0 stands for "no row": RowOfBookmark returns -1 for it, and GetBookmark returns it when
    // there is no current row.
    return s < 0 ? 0 : m_rows[size_t(s)].id;
}

int TDataSet::RowOfBookmark(TBookmark bookmark) const
{
    if (bookmark == 0)
        return -1;
    const int count = RecordCount();
    // The search is linear over the visible rows only, so a row that is stored but filtered out
    // gives -1.
    for (int r = 0; r < count; ++r) {
        if (m_rows[size_t(storageRow(r))].id == bookmark)
            return r;
    }
    return -1;
}

// ============================================================================
// Cursor
// ============================================================================

void TDataSet::requireBrowse(const char *operation) const
{
    // Only an inactive set is refused. The Edit and Insert states pass, and the callers decide
    // what to do with a pending edit.
    if (m_state == TDataSetState::Inactive)
        throw EError(QStringLiteral("数据集没有打开,不能%1.").arg(QString::fromUtf8(operation)));
}

void TDataSet::setCurrent(int row)
{
    // A pending edit is posted before the cursor moves, because Post writes the buffer to the row
    // at m_current.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    const int count = RecordCount();
    const int old = m_current;
    // With 5 rows, asking for 9 gives 4 and asking for -1 gives 0. With no rows, the cursor is -1.
    m_current = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    if (m_current != old && m_disableCount == 0)
        Q_EMIT currentRowChanged(m_current);
}

void TDataSet::SetRecNo(int row)
{
    requireBrowse("定位");
    setCurrent(row);
    m_bof = m_eof = false;
}

void TDataSet::First()
{
    requireBrowse("定位");
    setCurrent(0);
    m_bof = true;
    m_eof = RecordCount() == 0;
}

void TDataSet::Last()
{
    requireBrowse("定位");
    setCurrent(RecordCount() - 1);
    m_eof = true;
    m_bof = RecordCount() == 0;
}

void TDataSet::Next()
{
    requireBrowse("定位");
    // At the last row the cursor stays where it is and only eof is set, but a pending edit is
    // still posted.
    if (m_current + 1 >= RecordCount()) {
        if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
            Post();
        m_eof = true;
        return;
    }
    setCurrent(m_current + 1);
    m_bof = false;
    m_eof = false;
}

void TDataSet::Prior()
{
    requireBrowse("定位");
    // At the first row the cursor stays where it is and only bof is set, but a pending edit is
    // still posted.
    if (m_current <= 0) {
        if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
            Post();
        m_bof = true;
        return;
    }
    setCurrent(m_current - 1);
    m_bof = false;
    m_eof = false;
}

bool TDataSet::Locate(const QString &fieldName, const QVariant &value)
{
    requireBrowse("定位");
    const TField *f = FieldByName(fieldName);
    // The wanted value is converted with the field's kind before comparing. Visible rows are
    // searched in order, and the first equal one becomes current; with no match, the cursor does
    // not move.
    const QVariant wanted = TField::Typed(f->Kind(), value);
    const int count = RecordCount();
    for (int r = 0; r < count; ++r) {
        if (Value(r, f) == wanted) {
            setCurrent(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

TBookmark TDataSet::GetBookmark() const { return BookmarkAt(m_current); }

bool TDataSet::BookmarkValid(TBookmark bookmark) const { return RowOfBookmark(bookmark) >= 0; }

bool TDataSet::GotoBookmark(TBookmark bookmark)
{
    // This fails when the row is gone or hidden by the filter, and then the cursor stays where it
    // was.
    const int row = RowOfBookmark(bookmark);
    if (row < 0)
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

// ============================================================================
// Reading and writing cells
// ============================================================================

QVariant TDataSet::readCell(const TField *f) const
{
    if (f->m_column < 0 || f->m_column >= m_columns)
        return {};
    // The state decides which copy a field reads: the buffer while editing, the row being
    // calculated in CalcFields, or the current visible row in Browse. m_buffer.value gives an
    // invalid value past its end.
    switch (m_state) {
    case TDataSetState::Edit:
    case TDataSetState::Insert:
        return m_buffer.value(f->m_column);
    case TDataSetState::CalcFields:
        return m_rows[size_t(m_calcRow)].values[f->m_column];
    case TDataSetState::Browse: {
        const int s = storageRow(m_current);
        return s < 0 ? QVariant() : m_rows[size_t(s)].values[f->m_column];
    }
    case TDataSetState::Inactive:
        break;
    }
    return {};
}

void TDataSet::writeCell(TField *f, const QVariant &value)
{
    if (f->m_column < 0 || f->m_column >= m_columns)
        throw EError(QStringLiteral("字段 %1 没有绑定到数据集.").arg(f->m_name));
    switch (m_state) {
    case TDataSetState::Edit:
    case TDataSetState::Insert:
        // Edits change only the buffer, and m_modified records that something was written.
        m_buffer[f->m_column] = value;
        m_modified = true;
        return;
    case TDataSetState::CalcFields:
        // Calculated values go straight into the stored row and leave m_modified alone.
        m_rows[size_t(m_calcRow)].values[f->m_column] = value;
        return;
    default:
        throw EError(QStringLiteral("数据集不在编辑状态,不能修改字段 %1.").arg(f->m_name));
    }
}

void TDataSet::WriteRow(int row, const QList<QPair<TField *, QVariant>> &values)
{
    requireBrowse("修改");
    // This bypasses the edit buffer and is refused while an edit is pending.
    if (m_state != TDataSetState::Browse)
        throw EError(QStringLiteral("数据集正在编辑,不能直接修改记录."));
    const int s = storageRow(row);
    if (s < 0)
        throw EError(QStringLiteral("没有第 %1 条记录.").arg(row + 1));
    QVariant *cells = m_rows[size_t(s)].values;
    for (const auto &[f, value] : values) {
        // Fields of another data set, or fields without a column, are refused.
        if (f->m_owner != this || f->m_column < 0 || f->m_column >= m_columns)
            throw EError(QStringLiteral("字段 %1 没有绑定到数据集.").arg(f->m_name));
        // A null or invalid value is stored as an invalid QVariant; any other value is converted
        // to the field's kind.
        cells[f->m_column] = value.isValid() && !value.isNull() ? TField::Typed(f->m_kind, value) : QVariant();
    }
    if (hasCalcFields())
        calcRow(s);
    if (m_disableCount == 0)
        Q_EMIT rowChanged(row);
    else
        m_changedWhileDisabled = true;
}

void TDataSet::calcRow(int storageRow)
{
    if (!OnCalcFields)
        return;
    // During the handler, fields read and write storage row m_calcRow. The previous state comes
    // back even when the handler throws.
    const TDataSetState saved = m_state;
    m_state = TDataSetState::CalcFields;
    m_calcRow = storageRow;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        throw;
    }
    m_state = saved;
    m_calcRow = -1;
}

// ============================================================================
// Local edits
// ============================================================================

void TDataSet::Edit()
{
    requireBrowse("编辑");
    // A second Edit keeps the pending buffer. With no current row, Edit starts an Append instead.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return;
    const int s = storageRow(m_current);
    if (s < 0) {
        Append();
        return;
    }
    const QVariant *cells = m_rows[size_t(s)].values;
    // The buffer is a copy of the row's cells, and the stored row stays untouched until Post.
    m_buffer = QVariantList(cells, cells + m_columns);
    m_state = TDataSetState::Edit;
    m_modified = false;
}

void TDataSet::Insert()
{
    requireBrowse("插入");
    // A pending edit is posted first. The new buffer holds m_columns invalid values.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    m_buffer = QVariantList(m_columns);
    m_insertAppend = false;
    m_state = TDataSetState::Insert;
    m_modified = false;
}

void TDataSet::Append()
{
    Insert();
    // The flag is set after Insert, because Insert resets it to false.
    m_insertAppend = true;
}

void TDataSet::Post()
{
    if (m_state == TDataSetState::Edit) {
        const int s = storageRow(m_current);
        // Copying at most m_columns cells keeps a short buffer from reading past its end.
        std::copy_n(m_buffer.cbegin(), qMin(m_buffer.size(), qsizetype(m_columns)), m_rows[size_t(s)].values);
        m_buffer.clear();
        m_state = TDataSetState::Browse;
        if (hasCalcFields())
            calcRow(s);
        // A row edited out of the filter stays visible until the next refresh.
        if (m_disableCount == 0)
            Q_EMIT rowChanged(m_current);
        else
            m_changedWhileDisabled = true;
    } else if (m_state == TDataSetState::Insert) {
        const Row row{m_cells.NewRow(), m_nextId++};
        std::move(m_buffer.begin(), m_buffer.begin() + qMin(m_buffer.size(), qsizetype(m_columns)), row.values);
        m_buffer.clear();
        m_state = TDataSetState::Browse;
        const int visibleCount = RecordCount();
        // Append, or an empty cursor, puts the row at the end; otherwise the new row goes before
        // the current visible row.
        int visiblePos = (m_insertAppend || m_current < 0) ? visibleCount : m_current;
        int storagePos = visiblePos >= visibleCount ? int(m_rows.size()) : storageRow(visiblePos);
        if (m_disableCount == 0)
            Q_EMIT rowsAboutToBeInserted(visiblePos, visiblePos);
        else
            m_changedWhileDisabled = true;
        // Example: m_view {0, 3, 4}, current row 1: visiblePos is 1 and storagePos is 3. The view
        // entries from 3 up shift to {0, 4, 5}, and inserting 3 at position 1 gives {0, 3, 4, 5}.
        // The new row joins the view without going through the filter.
        m_rows.insert(m_rows.begin() + storagePos, row);
        if (m_filter) {
            for (int &v : m_view) {
                if (v >= storagePos)
                    ++v;
            }
            m_view.insert(m_view.begin() + visiblePos, storagePos);
        }
        if (hasCalcFields())
            calcRow(storagePos);
        m_current = visiblePos;
        m_bof = m_eof = false;
        if (m_disableCount == 0) {
            Q_EMIT rowsInserted(visiblePos, visiblePos);
            Q_EMIT currentRowChanged(m_current);
        }
    }
}

void TDataSet::Cancel()
{
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert) {
        // An unposted Insert leaves nothing in the rows, so dropping the buffer is enough.
        m_buffer.clear();
        m_state = TDataSetState::Browse;
        m_modified = false;
    }
}

void TDataSet::Delete()
{
    requireBrowse("删除");
    // Deleting during an Insert discards only the unposted row; during an Edit, the pending
    // changes are dropped and the stored row is deleted.
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    const int s = storageRow(m_current);
    if (s < 0)
        return;
    const int row = m_current;
    if (m_disableCount == 0)
        Q_EMIT rowsAboutToBeRemoved(row, row);
    else
        m_changedWhileDisabled = true;
    // The cells are freed before erase, because erase loses the pointer.
    m_cells.FreeRow(m_rows[size_t(s)].values);
    m_rows.erase(m_rows.begin() + s);
    if (m_filter) {
        // Example: m_view {0, 3, 4}, deleting visible row 1 (storage 3): erasing gives {0, 4}, and
        // entries above 3 drop by one to give {0, 3}.
        m_view.erase(m_view.begin() + row);
        for (int &v : m_view) {
            if (v > s)
                --v;
        }
    }
    const int count = RecordCount();
    // The cursor stays at the same visible index, or moves to the new last row: deleting row 2 of
    // 3 leaves row 1 current.
    m_current = count == 0 ? -1 : std::min(row, count - 1);
    m_eof = count == 0;
    m_bof = count == 0;
    if (m_disableCount == 0) {
        Q_EMIT rowsRemoved(row, row);
        Q_EMIT currentRowChanged(m_current);
    }
}

// ============================================================================
// Controls, sorting, filtering
// ============================================================================

void TDataSet::sortRows(const QList<QPair<const TField *, bool>> &fields)
{
    // A stable sort keeps rows with equal keys in their previous order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&fields](const Row &a, const Row &b) {
        for (const auto &[f, desc] : fields) {
            const QVariant va = TField::Typed(f->Kind(), a.values[f->m_column]);
            const QVariant vb = TField::Typed(f->Kind(), b.values[f->m_column]);
            // NULL sorts first, as in the database.
            const bool na = !va.isValid(), nb = !vb.isValid();
            if (na != nb)
                return desc ? nb : na;
            if (na)
                continue;
            QPartialOrdering c = QVariant::compare(va, vb);
            // Text fields are ordered by the locale rather than by QVariant::compare.
            if (f->IsText())
                c = QString::localeAwareCompare(va.toString(), vb.toString()) < 0 ? QPartialOrdering::Less
                    : QString::localeAwareCompare(va.toString(), vb.toString()) > 0 ? QPartialOrdering::Greater
                                                                                  : QPartialOrdering::Equivalent;
            if (c == QPartialOrdering::Less)
                return !desc;
            if (c == QPartialOrdering::Greater)
                return desc;
        }
        return false;
    });
}

void TDataSet::DisableControls() { ++m_disableCount; }

void TDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Only the outermost EnableControls sends signals: one full reset and the current row, not the
    // individual changes.
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        Q_EMIT aboutToReset();
        Q_EMIT didReset();
        Q_EMIT currentRowChanged(m_current);
    }
}

void TDataSet::Sort(const QList<SortKey> &keys)
{
    requireBrowse("排序");
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    QList<QPair<const TField *, bool>> fields;
    for (const SortKey &k : keys)
        fields << qMakePair(FieldByName(k.field), k.descending);
    QStringList parts;
    for (const SortKey &k : keys)
        parts << k.field + (k.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // For example, keys Code descending and Name ascending give "Code DESC,Name ASC".
    m_sortString = parts.join(QLatin1Char(','));
    const TBookmark current = GetBookmark();
    if (m_disableCount == 0)
        Q_EMIT layoutAboutToChange();
    sortRows(fields);
    rebuildView();
    // The current record is found again by its bookmark. If it is no longer visible, row 0 becomes
    // current, or -1 when there are no rows.
    m_current = std::max(RowOfBookmark(current), RecordCount() > 0 ? 0 : -1);
    if (m_disableCount == 0) {
        Q_EMIT layoutChanged();
        Q_EMIT currentRowChanged(m_current);
    } else {
        m_changedWhileDisabled = true;
    }
}

void TDataSet::SetFilter(RowFilter filter)
{
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    const TBookmark current = GetBookmark();
    resetSignals(true);
    m_filter = std::move(filter);
    rebuildView();
    const int row = RowOfBookmark(current);
    // The current record stays current when it passes the new filter; otherwise the first visible
    // row becomes current.
    m_current = row >= 0 ? row : (RecordCount() > 0 ? 0 : -1);
    m_bof = m_current <= 0;
    m_eof = RecordCount() == 0;
    resetSignals(false);
}

void TDataSet::ClearFilter()
{
    m_filterText.clear();
    m_filterTextOn = false;
    SetFilter({});
}

void TDataSet::applySortString()
{
    QList<QPair<const TField *, bool>> keys;
    // Each part is "field [direction]"; any word other than DESC means ascending, so "Code desc,
    // Name" sorts Code descending and Name ascending.
    for (const QString &part : m_sortString.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const TField *f = words.isEmpty() ? nullptr : FindField(words.first());
        if (!f) {
            // One unknown field clears the whole sort string, and the rows stay in load order.
            m_sortString.clear();
            return;
        }
        keys << qMakePair(f, words.size() > 1 && words.at(1).toUpper() == QLatin1String("DESC"));
    }
    if (!keys.isEmpty())
        sortRows(keys);
}

void TDataSet::SetSortString(const QString &sort)
{
    QList<SortKey> keys;
    // Unlike applySortString, this rejects a bad direction or an unknown field before sorting.
    for (const QString &part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey k;
        k.field = words.first();
        if (words.size() > 1) {
            const QString dir = words.at(1).toUpper();
            if (dir == QLatin1String("DESC"))
                k.descending = true;
            else if (dir != QLatin1String("ASC"))
                throw EError(QStringLiteral("排序方向错误: %1").arg(words.at(1)));
        }
        FieldByName(k.field);
        keys << k;
    }
    if (!keys.isEmpty() && Active()) {
        Sort(keys);
    } else if (keys.isEmpty() && Active()) {
        // No sort: the rows in the order they were loaded or added.
        const TBookmark current = GetBookmark();
        if (m_disableCount == 0)
            Q_EMIT layoutAboutToChange();
        // Row ids grow as rows are loaded or posted, so ordering by id restores that order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
        rebuildView();
        m_current = std::max(RowOfBookmark(current), RecordCount() > 0 ? 0 : -1);
        if (m_disableCount == 0)
            Q_EMIT layoutChanged();
        else
            m_changedWhileDisabled = true;
    }
    // The text is stored as given, after Sort stored its own form. On an inactive set it is only
    // stored, and LoadFrom applies it through applySortString.
    m_sortString = sort;
}

void TDataSet::SetFilterText(const QString &expression)
{
    if (expression.trimmed().isEmpty()) {
        m_filterText.clear();
        if (m_filterTextOn)
            SetFilter({});
        return;
    }
    // Compiling first means a bad expression throws and leaves the previous text and filter in
    // place. The text takes effect only while filtering is on.
    RowFilter compiled = FilterExpr::Compile(expression, *this);
    m_filterText = expression;
    if (m_filterTextOn)
        SetFilter(std::move(compiled));
}

void TDataSet::SetFiltered(bool on)
{
    m_filterTextOn = on;
    if (on && !m_filterText.isEmpty())
        SetFilter(FilterExpr::Compile(m_filterText, *this));
    else
        SetFilter({});
}

// ============================================================================
// Aggregates
// ============================================================================

double TDataSet::SumField(const TField *field) const
{
    double sum = 0;
    const int count = RecordCount();
    for (int r = 0; r < count; ++r)
        sum += TField::Typed(TFieldKind::Float, RawValue(r, field)).toDouble();
    return sum;
}

QString TDataSet::JoinValues(const TField *field, const QString &separator) const
{
    QString out;
    const int count = RecordCount();
    for (int r = 0; r < count; ++r) {
        if (r > 0)
            out += separator;
        const QVariant v = Value(r, field);
        // Date-times use TField::Display, other values toString. Separators go only between
        // values, and an empty set gives an empty string.
        out += field->Kind() == TFieldKind::DateTime ? TField::Display(field->Kind(), v) : v.toString();
    }
    return out;
}

qint64 TDataSet::CacheBytes() const
{
    // This is an estimate: the Row array capacity, plus the cell storage, plus 16 bytes and the
    // capacity for each text or byte cell, counting 2 bytes per character. A text cell with
    // capacity 10 counts 36 bytes, and shared text is counted once for each cell that holds it.
    qint64 bytes = qint64(m_rows.capacity() * sizeof(Row)) + m_cells.Bytes();
    for (const Row &r : m_rows) {
        for (const QVariant &v : std::span<const QVariant>(r.values, size_t(m_columns))) {
            if (v.metaType().id() == QMetaType::QString)
                bytes += 16 + qint64(v.toString().capacity()) * 2;
            else if (v.metaType().id() == QMetaType::QByteArray)
                bytes += 16 + qint64(v.toByteArray().capacity());
        }
    }
    return bytes;
}
