/*
 * Implements the non-template parts of the three-way merged save. Same decides when two field
 * values match. Resolve sets each field's Write or TakeOver flag from its read, mine and stored
 * values and asks once about the conflicts. Assignments turns the Write flags into an update's set
 * list and parameters, and ReadRow fetches a row's current values. Saved and the Report functions
 * turn an outcome into a message.
 */
#include "admin/RowMerge.h"

#include "admin/ChangeHistory.h"
#include "data/MessageSink.h"
#include "data/RecordSet.h"
#include "data/qxLib.h"

#include <QDateTime>

namespace RowMerge {

namespace {

bool empty(const QVariant &v)
{
    // Only an invalid value, a null or a zero-length string counts as empty; text such as "0" or a
    // blank does not.
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

bool isDate(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QDateTime asDateTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    // Text is tried as an ISO date-time, then its first ten characters as an ISO date at midnight.
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(v.toString().left(10), Qt::ISODate), QTime(0, 0));
    return dt;
}

QString shown(const TField &f, const QVariant &v)
{
    // Text is used only for non-empty values, and an empty result shows as a fixed placeholder.
    const QString text = f.Text && !empty(v) ? f.Text(v) : ChangeHistory::ValueText(v);
    return text.isEmpty() ? QStringLiteral("(空)") : text;
}

} // namespace

bool Same(const QVariant &a, const QVariant &b)
{
    const bool noA = empty(a), noB = empty(b);
    if (noA || noB)
        return noA == noB;
    if (a.metaType().id() == QMetaType::QByteArray || b.metaType().id() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    if (isDate(a) || isDate(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x.date() == y.date() && x.time() == y.time();
    }
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return qAbs(x - y) <= 1e-9 * qMax(1.0, qMax(qAbs(x), qAbs(y)));
    }
    return a.toString() == b.toString();
}

QStringList TRecord::Written() const
{
    QStringList columns;
    for (const TField &f : Fields) {
        if (f.Write)
            columns << f.Column;
    }
    return columns;
}

QString Assignments(const TRecord &record, TDBParameters &p)
{
    QStringList sets;
    for (const TField &f : record.Fields) {
        if (!f.Write)
            continue;
        // Each value is bound under its column's own name, matching the :column placeholder.
        p << DBParam(f.Column, f.Mine);
        sets << QStringLiteral("%1=:%1").arg(f.Column);
    }
    return sets.join(QStringLiteral(", "));
}

QString QuestionText(const QStringList &lines)
{
    QStringList shownLines = lines.mid(0, 10);
    if (lines.size() > 10)
        shownLines << QStringLiteral("……");
    return QStringLiteral("\r\n以下数据在您读取后已被其他工作站修改:\r\n%1\r\n\r\n是否保留您的修改?\r\n(选\"否\"改用其他工作站保存的值)\t")
        .arg(shownLines.join(QStringLiteral("\r\n")));
}

int Resolve(QList<TRecord> &records)
{
    QList<TField *> conflicts;
    QStringList lines;
    for (TRecord &rec : records) {
        for (TField &f : rec.Fields) {
            // Flags are reset first, so the same records can be resolved again on a later save
            // round.
            f.Write = f.TakeOver = false;
            const bool mineChanged = !Same(f.Mine, f.Read);
            const bool theirsChanged = !Same(f.Stored, f.Read);
            if (mineChanged && !theirsChanged) {
                f.Write = true;
            } else if (!mineChanged && theirsChanged) {
                f.TakeOver = true;
            } else if (mineChanged && theirsChanged && !Same(f.Mine, f.Stored)) {
                // The pointers into the records stay valid because the lists are not resized
                // before the flags are set below.
                conflicts << &f;
                lines << QStringLiteral("%1 的 \"%2\": 您改为 %3, 其他工作站改为 %4")
                             .arg(rec.Name, f.Caption, shown(f, f.Mine), shown(f, f.Stored));
            }
        }
    }
    if (conflicts.isEmpty())
        return 0;
    const bool keep = MessageSink().show(MsgKind::Question, kInfoCaption, QuestionText(lines), MsgButtons::YesNo)
                   == MsgResult::Yes;
    for (TField *f : std::as_const(conflicts)) {
        f->Write = keep;
        f->TakeOver = !keep;
    }
    return int(conflicts.size());
}

QString DeletedText(const QString &name)
{
    return QStringLiteral("%1在您读取后已被其他工作站删除, 不能保存.").arg(name);
}

void ReportDeleted(const QString &name) { ShowInfo(DeletedText(name)); }

void ReportBusy(const QString &name)
{
    ShowInfo(QStringLiteral("其他工作站正在保存%1, 请稍后再保存.").arg(name));
}

bool Saved(TOutcome outcome, const QString &name, const QString &goneName)
{
    if (outcome == TOutcome::Gone)
        ReportDeleted(goneName.isEmpty() ? name : goneName);
    else if (outcome == TOutcome::Busy)
        ReportBusy(name);
    return outcome == TOutcome::Saved;
}

bool ReadRow(const QString &table, const QString &keyColumn, const QVariant &key, const QStringList &columns,
             QList<QVariant> &values)
{
    TRecordSet set;
    // Anything but exactly one row, as Open reports it, counts as gone.
    if (set.Open(QStringLiteral("select %1 from %2 where %3=:MergeKey").arg(columns.join(QStringLiteral(", ")), table, keyColumn),
                 {DBParam(QStringLiteral("MergeKey"), key)})
        != 1)
        return false;
    values.clear();
    for (const QString &column : columns) {
        const ::TField *f = set.FindField(column);
        // A missing column or a null reads as an invalid value, which Same treats as empty.
        values << (f && !f->IsNull() ? f->Value() : QVariant());
    }
    return true;
}

} // namespace RowMerge
