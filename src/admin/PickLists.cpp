/*
 * Caches the options table (Key, Label, List) in gPickLists, opened on first use in key order; a
 * list is addressed by its row position or by a non-blank label. Edits to the cache go through
 * moveTo or locateLabel. Database writes go through WriteList and appendRow inside InTransaction,
 * and each records one change-history row per entry added, changed or removed, as recordEntries
 * finds them from the old and new lines. SplitLines and JoinLines turn the stored CR LF text into
 * entries and back.
 */
#include "admin/PickLists.h"

#include "admin/ChangeHistory.h"
#include "admin/KeyValues.h"
#include "data/DataClass.h"
#include "data/Errors.h"

#include <QRegularExpression>

#include <vector>

TPickListSet gPickLists;

namespace {
// The label of index-addressed lists: one blank, so that no label lookup finds them.
const QString kNoLabel = QStringLiteral(" ");

// What became of the entries of a list: the entries kept in order are
// matched (longest common subsequence); between two kept entries, entries
// removed and added in their place pair up as changed, the rest are removed
// or added.  One history row each.
void recordEntries(int key, const QString &listName, const QStringList &before, const QStringList &after)
{
    // Worked case: before A,B,C and after A,X,C share A and C. The walk matches A, then at B
    // against X takes B as removed (common[2][1] = 1 ties common[1][2] = 1), then X as added (0 <
    // 1), and the match on C flushes B and X as one edit from B to X.
    const qsizetype n = before.size();
    const qsizetype m = after.size();
    // common[i][j]: the longest common subsequence of before[i..] and after[j..].
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            common[size_t(i)][size_t(j)] = before.at(i) == after.at(j)
                ? common[size_t(i + 1)][size_t(j + 1)] + 1
                : qMax(common[size_t(i + 1)][size_t(j)], common[size_t(i)][size_t(j + 1)]);
        }
    }
    const QString table = QStringLiteral("options");
    const QString keyText = QString::number(key);
    QStringList removed;
    QStringList added;
    auto flush = [&] {
        // The k-th removed entry pairs with the k-th added one; the surplus of the longer side
        // becomes plain deletes or adds.
        const qsizetype paired = qMin(removed.size(), added.size());
        for (qsizetype k = 0; k < paired; ++k)
            ChangeHistory::Record({ChangeHistory::kEdit, table, keyText, 0, listName, removed.at(k), added.at(k), QString()});
        for (qsizetype k = paired; k < removed.size(); ++k)
            ChangeHistory::Record({ChangeHistory::kDelete, table, keyText, 0, listName, removed.at(k), QString(), QString()});
        for (qsizetype k = paired; k < added.size(); ++k)
            ChangeHistory::Record({ChangeHistory::kAdd, table, keyText, 0, listName, QString(), added.at(k), QString()});
        removed.clear();
        added.clear();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && before.at(i) == after.at(j)) {
            flush();
            ++i;
            ++j;
        } else if (j >= m || (i < n && common[size_t(i + 1)][size_t(j)] >= common[size_t(i)][size_t(j + 1)])) {
            removed << before.at(i++);
        } else {
            added << after.at(j++);
        }
    }
    // Flushes the gap after the last match, or everything when nothing matched.
    flush();
}

} // namespace

// The captions taken from gFieldCaptions are read on each call, so relabelled lists show their
// current names.
QList<QPair<int, QString>> TPickListSet::NamedLists()
{
    return {
        {plFolk, QStringLiteral("民族")},
        {plDiploma, QStringLiteral("学历")},
        {plDuty, gFieldCaptions.Duty},
        {plJobTitle, QStringLiteral("职称")},
        {plMarriage, QStringLiteral("婚姻")},
        {plComeFrom, QStringLiteral("来源")},
        {plParty, gFieldCaptions.Party},
        {plDegree, QStringLiteral("学位")},
        {plEmployType, gFieldCaptions.EmployType},
        {plApprover, QStringLiteral("批准人")},
        {plMoveReason, QStringLiteral("调职原因")},
        {plLeaveType, QStringLiteral("离职类型")},
        {plVacationType, QStringLiteral("休假类型")},
        {plGangchi, QStringLiteral("岗次")},
        {plGangchiBZ, QStringLiteral("岗次标准")},
        {plJineng, QStringLiteral("技能")},
        {plJinengBZ, QStringLiteral("技能标准")},
    };
}

QString TPickListSet::listName(int key)
{
    OpenLists();
    for (int row = 0; row < RecordCount(); ++row) {
        if (m_dataSet.Value(row, m_key).toInt() != key)
            continue;
        const QString label = m_dataSet.Value(row, m_label).toString().trimmed();
        if (!label.isEmpty())
            return label;
        // NamedLists pairs a name with a row position, not a key, so the row's position is what is
        // matched here.
        for (const auto &[index, name] : NamedLists()) {
            if (index == row)
                return name;
        }
        break;
    }
    return QStringLiteral("下拉选项列表 %1").arg(key);
}

TPickListSet::TPickListSet()
{
    m_key = AddField(TIntegerField, QStringLiteral("Key"), -1, true, QString());
    m_label = AddField(TWideStringField, QStringLiteral("Label"), 50, true, QString());
    m_list = AddField(TMemoField, QStringLiteral("List"), -1, true, QString());
}

void TPickListSet::OpenLists(bool force)
{
    // Without force an open set is kept as it is, cache edits included; force reads the table
    // again.
    if (force || !Active())
        Open(QStringLiteral("select * from options order by [Key]"));
}

void TPickListSet::moveTo(int index)
{
    OpenLists();
    if (index < 0 || index >= RecordCount())
        throw EError(QStringLiteral("下拉选项列表 %1 不存在(共有 %2 个列表).").arg(index).arg(RecordCount()));
    m_dataSet.SetRecNo(index);
}

bool TPickListSet::locateLabel(const QString &label)
{
    OpenLists();
    if (label.trimmed().isEmpty())
        return false;
    return m_dataSet.Locate(QStringLiteral("Label"), label);
}

QString TPickListSet::GetList(int index)
{
    moveTo(index);
    return m_list->AsString();
}

QString TPickListSet::GetListByLabel(const QString &label)
{
    return locateLabel(label) ? m_list->AsString() : QString();
}

void TPickListSet::SetList(int index, const QString &text, bool save)
{
    moveTo(index);
    m_dataSet.Edit();
    m_list->SetAsString(text);
    m_dataSet.Post();
    // The row's key, not its position, names the database row.
    if (save)
        WriteList(m_key->AsInteger(), text);
}

void TPickListSet::SetListByLabel(const QString &label, const QString &text)
{
    if (label.trimmed().isEmpty())
        throw EError(QStringLiteral("下拉选项列表的名称不能为空."));
    // An existing label changes only the cache; its database row keeps the old list until
    // WriteList or SaveAll writes it.
    if (locateLabel(label)) {
        m_dataSet.Edit();
        m_list->SetAsString(text);
        m_dataSet.Post();
        return;
    }
    appendRow(label, text, QStringLiteral("insert into options([Key], [Label], List) values (:Key, :Label, :List)"));
}

int TPickListSet::appendRow(const QString &label, const QVariant &list, const QString &insertSql)
{
    int key = 0;
    // InsertWithNewKey returns the new key through the pointer; the history lists every entry as
    // added, since before is empty.
    const int rows = InTransaction([&] {
        const int n = InsertWithNewKey(QStringLiteral("options"), QStringLiteral("Key"), insertSql,
                                       {DBParam(QStringLiteral("Label"), label), DBParam(QStringLiteral("List"), list)},
                                       &key);
        const QString name = label.trimmed().isEmpty() ? QStringLiteral("下拉选项列表 %1").arg(key) : label;
        recordEntries(key, name, {}, SplitLines(list.toString()));
        return n;
    });
    // A failed insert throws before the cache is touched, so the cache and the table keep the same
    // rows.
    if (rows != 1)
        throw EError(QStringLiteral("下拉选项列表没有保存."));
    // The new key is the largest, so the cache stays in key order.
    m_dataSet.Append();
    m_key->SetAsInteger(key);
    m_label->SetAsString(label);
    m_list->SetValue(list);
    m_dataSet.Post();
    return key;
}

bool TPickListSet::WriteList(int key, const QString &text)
{
    // A null text is stored as an empty string, not as a null column.
    const QString stored = text.isNull() ? QStringLiteral("") : text;
    const QString name = listName(key);
    return InTransaction([&] {
        // The old list is read first for the diff; when no row exists yet it reads as empty and
        // every entry is recorded as added.
        const QString was = gDatabase->Scalar(QStringLiteral("select [List] from options where [Key]=:Key"),
                                              {DBParam(QStringLiteral("Key"), key)})
                                .toString();
        int rows = gDatabase->ExecSQL(QStringLiteral("update options set [List]=:List where [Key]=:Key"),
                                      {DBParam(QStringLiteral("List"), stored), DBParam(QStringLiteral("Key"), key)});
        // No row updated means the key has no row yet; the new row gets the blank label of
        // index-addressed lists.
        if (rows == 0) {
            rows = gDatabase->ExecSQL(QStringLiteral("insert into options([Label], [List], [Key])values(:Label, :List, :Key)"),
                                      {DBParam(QStringLiteral("Label"), kNoLabel), DBParam(QStringLiteral("List"), stored),
                                       DBParam(QStringLiteral("Key"), key)});
        }
        if (rows == 1)
            recordEntries(key, name, SplitLines(was), SplitLines(stored));
        return rows == 1;
    });
}

void TPickListSet::SaveAll()
{
    OpenLists();
    const int count = RecordCount();
    InTransaction([&] {
        for (int row = 0; row < count; ++row) {
            if (!WriteList(m_dataSet.Value(row, m_key).toInt(), m_dataSet.Value(row, m_list).toString()))
                throw EError(QStringLiteral("下拉选项列表 %1 没有保存.").arg(row));
        }
    });
}

int TPickListSet::Count()
{
    OpenLists();
    return RecordCount();
}

void TPickListSet::SetCount(int count)
{
    // The appended rows get a null list, which SplitLines turns into no entries, so they add no
    // history rows.
    OpenLists();
    // Bounded by the count asked for; each round adds one row.
    for (int have = RecordCount(); have < count; ++have)
        appendRow(kNoLabel, QVariant(), QStringLiteral("insert into options([Key], [Label], List) values (:Key, :Label, :List)"));
}

QStringList TPickListSet::SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Accepts CR LF, a lone CR and a lone LF alike.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Only one trailing empty entry goes: a, CR LF, b, CR LF gives a and b, while a, CR LF, CR LF
    // gives a and one empty entry.
    if (lines.last().isEmpty())
        lines.removeLast();   // the break after the last entry
    return lines;
}

QString TPickListSet::JoinLines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }
