#include "admin/PickLists.h"

#include "data/DataClass.h"
#include "data/Errors.h"

#include <QRegularExpression>

TPickListSet gPickLists;

namespace {
// The label of index-addressed lists: one blank, so that no label lookup finds them.
const QString kNoLabel = QStringLiteral(" ");
} // namespace

TPickListSet::TPickListSet()
{
    m_key = AddField(TIntegerField, QStringLiteral("Key"), -1, true, QString());
    m_label = AddField(TWideStringField, QStringLiteral("Label"), 50, true, QString());
    m_list = AddField(TMemoField, QStringLiteral("List"), -1, true, QString());
}

void TPickListSet::OpenLists(bool force)
{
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
    if (save)
        WriteList(m_key->AsInteger(), text);
}

void TPickListSet::SetListByLabel(const QString &label, const QString &text)
{
    if (label.trimmed().isEmpty())
        throw EError(QStringLiteral("下拉选项列表的名称不能为空."));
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
    const int rows = InsertWithNewKey(QStringLiteral("options"), QStringLiteral("Key"), insertSql,
                                      {DBParam(QStringLiteral("Label"), label), DBParam(QStringLiteral("List"), list)},
                                      &key);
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
    const QString stored = text.isNull() ? QStringLiteral("") : text;
    int rows = gDatabase->ExecSQL(QStringLiteral("update options set [List]=:List where [Key]=:Key"),
                                  {DBParam(QStringLiteral("List"), stored), DBParam(QStringLiteral("Key"), key)});
    if (rows == 0) {
        rows = gDatabase->ExecSQL(QStringLiteral("insert into options([Label], [List], [Key])values(:Label, :List, :Key)"),
                                  {DBParam(QStringLiteral("Label"), kNoLabel), DBParam(QStringLiteral("List"), stored),
                                   DBParam(QStringLiteral("Key"), key)});
    }
    return rows == 1;
}

void TPickListSet::SaveAll()
{
    OpenLists();
    const int count = RecordCount();
    for (int row = 0; row < count; ++row) {
        if (!WriteList(m_dataSet.Value(row, m_key).toInt(), m_dataSet.Value(row, m_list).toString()))
            throw EError(QStringLiteral("下拉选项列表 %1 没有保存.").arg(row));
    }
}

int TPickListSet::Count()
{
    OpenLists();
    return RecordCount();
}

void TPickListSet::SetCount(int count)
{
    OpenLists();
    // Bounded by the count asked for; each round adds one row.
    for (int have = RecordCount(); have < count; ++have)
        appendRow(kNoLabel, QVariant(), QStringLiteral("insert into options([Key], [Label], List) values (:Key, :Label, :List)"));
}

QStringList TPickListSet::SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();   // the break after the last entry
    return lines;
}

QString TPickListSet::JoinLines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }
