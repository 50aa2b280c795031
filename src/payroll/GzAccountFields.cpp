/*
 * Keeps the salary items of an account set: it reads them in calculation order, checks and saves
 * one item, and moves an item up or down in that order. Saving validates the item and tries its
 * formula on sample values of the items before it. Then, in one transaction, it adds column f<Id>
 * to the set's salary table for a new item, clears the other total marks, writes the row and
 * records its history. After a save the open rows are updated only when OpenByAccount opened them
 * for the same account set. Moving reads the items, renumbers FieldIndex through moveAmong and
 * records each changed index as history.
 */
#include "payroll/GzAccountFields.h"
#include "payroll/GzHistory.h"

#include "data/Clock.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "payroll/GzAccounts.h"
#include "payroll/GzFormula.h"
#include "payroll/GzFormulaCompiled.h"
#include "payroll/GzFormulaRefs.h"
#include "payroll/GzFormulaText.h"

#include <memory>
#include <vector>

namespace {

// One stored item as itemsInOrder reads it; index is the stored FieldIndex, which two items may
// share, so the order falls back on the Id.
struct ItemRow {
    int id = 0;
    int type = 0;
    int index = 0;
    QString label;
};

// The items of a set in calculation order (FieldIndex, ties by Id).
std::vector<ItemRow> itemsInOrder(int acountId)
{
    // An account set without items gives an empty list, so callers then find no neighbour, no
    // earlier item and no duplicate label.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select Id, FieldType, FieldIndex, FieldLabel from gz_accountfields "
                       "where AcountId=:AcountId order by FieldIndex, Id"),
        {DBParam(QStringLiteral("AcountId"), acountId)});
    std::vector<ItemRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()});
    q.finish();
    return rows;
}

// Moves the item one place up (step -1) or down (+1) among the items in
// their order; false when it is not among them.
bool moveAmong(const std::vector<ItemRow> &items, int itemId, int step)
{
    // The position among the ordered rows, not the FieldIndex; -1 while the item is not found.
    int pos = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[size_t(i)].id == itemId)
            pos = i;
    }
    if (pos < 0)
        return false;
    const QString set = QStringLiteral("update gz_accountfields set FieldIndex=:FieldIndex where Id=:Id");
    const int other = pos + step;
    const ItemRow &me = items[size_t(pos)];
    // Example: the first item, FieldIndex 1, moved up gets FieldIndex 0 and stays first, because
    // the order goes by FieldIndex.
    if (other < 0 || other >= int(items.size())) {
        // First up or last down: stays where it is.
        gDatabase->ExecSQL(set, {DBParam(QStringLiteral("FieldIndex"), me.index + step), DBParam(QStringLiteral("Id"), me.id)});
        return true;
    }
    const ItemRow &neighbour = items[size_t(other)];
    // Distinct indexes are exchanged: items at 3 and 5 end at 5 and 3, and every other item keeps
    // its index.
    if (me.index != neighbour.index) {
        gDatabase->ExecSQL(set, {DBParam(QStringLiteral("FieldIndex"), neighbour.index), DBParam(QStringLiteral("Id"), me.id)});
        gDatabase->ExecSQL(set, {DBParam(QStringLiteral("FieldIndex"), me.index), DBParam(QStringLiteral("Id"), neighbour.id)});
        return true;
    }
    // Equal indexes, ordered by Id: number the whole set afresh in the new
    // order so that the swap shows.
    std::vector<ItemRow> order = items;
    // Example: indexes 1, 2, 2, 3 with the third row moved up: the two tied rows change places and
    // the four rows get 1, 2, 3, 4.
    std::swap(order[size_t(pos)], order[size_t(other)]);
    for (int i = 0; i < int(order.size()); ++i)
        gDatabase->ExecSQL(set, {DBParam(QStringLiteral("FieldIndex"), i + 1), DBParam(QStringLiteral("Id"), order[size_t(i)].id)});
    return true;
}

// Reads the name of the set's salary table, which later goes into statements as text. A missing
// account set or an empty name throws EError, and the name passes GzCheckTableName before it is
// returned.
QString accountTable(int acountId)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Acountable from gz_account where Id=:Id"),
                                      {DBParam(QStringLiteral("Id"), acountId)});
    const QString table = q.next() ? q.value(0).toString() : QString();
    q.finish();
    if (table.isEmpty())
        throw EError(QStringLiteral("没有找到账套 %1.").arg(acountId));
    GzCheckTableName(table);
    return table;
}

// True once any character is a letter as QChar counts it, so "1+2" fails and a label with a single
// letter passes.
bool hasLetter(const QString &label)
{
    for (const QChar c : label) {
        if (c.isLetter())
            return true;
    }
    return false;
}

} // namespace

// Registers the columns that the query of OpenByAccount returns. The fourth argument is whether
// the column is shown, so Id, AcountId, FieldType and TableName stay hidden and the rest carry
// captions.
TgzAccountfieldsSet::TgzAccountfieldsSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_acountId = AddField(TIntegerField, QStringLiteral("AcountId"), 0, false, QString());
    m_type = AddField(TIntegerField, QStringLiteral("FieldType"), 0, false, QStringLiteral("字段类型"));
    // The kind as a clerk reads it.
    AddField(TWideStringField, QStringLiteral("FieldTypeName"), 10, true, QStringLiteral("字段类型"));
    m_label = AddField(TWideStringField, QStringLiteral("FieldLabel"), 50, true, QStringLiteral("项目名称"));
    m_index = AddField(TIntegerField, QStringLiteral("FieldIndex"), 0, true, QStringLiteral("计算顺序"));
    m_formula = AddField(TMemoField, QStringLiteral("FieldFormula"), -1, true, QStringLiteral("计算公式"));
    m_note = AddField(TMemoField, QStringLiteral("FieldNote"), -1, true, QStringLiteral("备注"));
    m_isTotal = AddField(TBooleanField, QStringLiteral("IsTotal"), 0, true, QStringLiteral("合计项目"));
    m_xiaoshu = AddField(TIntegerField, QStringLiteral("Xiaoshu"), 0, true, QStringLiteral("小数位"));
    m_onPayslip = AddField(TBooleanField, QStringLiteral("OnPayslip"), 0, true, QStringLiteral("印工资条"));
    m_tableName = AddField(TStringField, QStringLiteral("TableName"), 50, false, QString());
}

// Remembers the account set so that SaveField updates these rows only for an item of the same set.
// TableName comes from the join with gz_account. FieldTypeName is made in the query: '字符' for type
// 1 and '数值' for any other type, 2 included.
void TgzAccountfieldsSet::OpenByAccount(int acountId)
{
    m_openAccount = acountId;
    Open(QStringLiteral("select f.*, a.Acountable as TableName, case when f.FieldType=1 then '字符' else '数值' end "
                        "as FieldTypeName from gz_accountfields f, gz_account a "
                        "where f.AcountId=a.Id and f.AcountId=:AcountId order by f.FieldIndex, f.Id"),
         {DBParam(QStringLiteral("AcountId"), acountId)});
}

// FieldName is derived, not stored: item 12 is column f12. A null OnPayslip counts as printed.
RgzAccountfield TgzAccountfieldsSet::GetRecord() const
{
    RgzAccountfield r;
    r.Id = m_id->AsInteger();
    r.AcountId = m_acountId->AsInteger();
    r.TableName = m_tableName->AsString();
    r.FieldName = QStringLiteral("f%1").arg(r.Id);
    r.FieldType = m_type->AsInteger();
    r.FieldLabel = m_label->AsString();
    r.FieldIndex = m_index->AsInteger();
    r.FieldFormula = m_formula->AsString();
    r.FieldNote = m_note->AsString();
    r.IsTotal = m_isTotal->AsBoolean();
    r.Xiaoshu = m_xiaoshu->AsInteger();
    r.OnPayslip = m_onPayslip->IsNull() || m_onPayslip->AsBoolean();
    return r;
}

void TgzAccountfieldsSet::SetRecord(const RgzAccountfield &r) { writeRow(r); }

// Writes every stored column of the current row. The caller must put the data set into Append or
// Edit first and post afterwards, as SaveField does.
void TgzAccountfieldsSet::writeRow(const RgzAccountfield &r)
{
    m_id->SetAsInteger(r.Id);
    m_acountId->SetAsInteger(r.AcountId);
    m_tableName->SetAsString(r.TableName);
    m_type->SetAsInteger(r.FieldType);
    m_label->SetAsString(r.FieldLabel);
    m_index->SetAsInteger(r.FieldIndex);
    m_formula->SetAsString(r.FieldFormula);
    m_note->SetAsString(r.FieldNote);
    m_isTotal->SetAsBoolean(r.IsTotal);
    m_xiaoshu->SetAsInteger(r.Xiaoshu);
    m_onPayslip->SetAsBoolean(r.OnPayslip);
}

// Type 1 maps to a 50-character text column, type 2 to an integer, and 0 or any other value to a
// float, each in the connected engine's dialect.
QString TgzAccountfieldsSet::ColumnType(int fieldType)
{
    const TDialect &d = gDatabase->Dialect();
    switch (fieldType) {
    case 1: return d.columnType(ColType::Text, 50);
    case 2: return d.columnType(ColType::Integer, 0);
    default: return d.columnType(ColType::Float, 0);
    }
}

void TgzAccountfieldsSet::CheckFormula(const RgzAccountfield &r)
{
    // A blank formula marks an input item and needs no trial.
    if (r.FieldFormula.trimmed().isEmpty())
        return;
    // A trial in the program: numbers stand as 1, a text as it would when
    // empty, the variables as a first-year row of this year's January.
    QList<RGzSlotDef> items;
    QList<RGzFormulaTerm> earlier;
    // Only the items ahead of this one in calculation order are visible. The loop stops at the
    // item itself, so a new item (Id 0 or less) sees every item of the set.
    for (const ItemRow &item : itemsInOrder(r.AcountId)) {
        if (item.id == r.Id)
            break;
        items << RGzSlotDef{item.label, item.type == 1};
        earlier << RGzFormulaTerm{item.label, item.type == 1 ? QVariant(QString()) : QVariant(1.0)};
    }
    RGzFormulaRow row;
    row.AgeOfWork = 1;
    row.YearX = ClockToday().year();
    row.MonthX = 1;
    row.Jijian = 1.0;
    const int n = int(items.size());
    // The references stand as 1 too.
    QStringList refs;
    for (const RGzFormulaRef &ref : TGzFormulaRefs::Find(r.FieldFormula)) {
        refs << ref.token;
        row.Refs << RGzFormulaTerm{ref.token, 1.0};
    }
    // The compiled form is used when the formula compiles; otherwise the text substitution below
    // evaluates it with the same sample values.
    const TGzCompiledFormula compiled = TGzCompiledFormula::Compile(r.FieldFormula, items, n, refs);
    try {
        TFxType type = TFxType::Null;
        if (compiled.Compiled()) {
            // The slots hold the items, then TGzCompiledFormula::VarCount variables, then one slot
            // per reference. Every number starts at 1.0, which matches AgeOfWork, MonthX, Jijian
            // and the references above; only YearX is set apart.
            std::vector<double> numbers(size_t(n + TGzCompiledFormula::VarCount + refs.size()), 1.0);
            // Text slots start as "0". Duty and EmployType are cleared and flagged as text below,
            // so the compiled formula sees them as empty strings.
            std::vector<QString> texts(numbers.size(), QStringLiteral("0"));
            std::unique_ptr<bool[]> isText(new bool[numbers.size()]());
            for (int j = 0; j < n; ++j)
                isText[size_t(j)] = items.at(j).IsText;
            numbers[size_t(n + TGzCompiledFormula::YearX)] = row.YearX;
            texts[size_t(n + TGzCompiledFormula::Duty)].clear();
            texts[size_t(n + TGzCompiledFormula::EmployType)].clear();
            isText[size_t(n + TGzCompiledFormula::Duty)] = true;
            isText[size_t(n + TGzCompiledFormula::EmployType)] = true;
            compiled.Evaluate({numbers.data(), texts.data(), isText.get()});
            type = compiled.Type();
        } else {
            const TGzFormula f = TGzFormula::Parse(TGzFormulaText::Substitute(r.FieldFormula, earlier, row));
            TGzFormulaEval::Evaluate(f);
            type = f.type();
        }
        // A text item accepts any result, while a number item (type 0 or 2) refuses a text result.
        if (r.FieldType != 1 && type == TFxType::Text)
            throw EError(QStringLiteral("数字型项目的公式结果必须是数字"));
    } catch (const EError &e) {
        // Each EError from the trial is thrown again with the item's label in front, so the
        // message names the failing item.
        throw EError(QStringLiteral("项目\"%1\"的%2").arg(r.FieldLabel, e.text()));
    }
}

bool TgzAccountfieldsSet::SaveField(RgzAccountfield &r)
{
    const bool isNew = r.Id <= 0;
    // An existing item must be among the open rows, because its row is edited in place later from
    // the cursor found here. Otherwise a message is shown, nothing is written and the answer is
    // false.
    if (!isNew && (!Active() || !m_dataSet.Locate(QStringLiteral("Id"), r.Id))) {
        ShowInfo(QStringLiteral("没有定位到%1").arg(r.Id));
        return false;
    }
    const QString label = r.FieldLabel.trimmed();
    if (label.isEmpty())
        throw EError(QStringLiteral("项目名称必须填写"));
    if (!hasLetter(label))
        throw EError(QStringLiteral("项目名称\"%1\"不能只由数字或运算符组成").arg(r.FieldLabel));
    // Decimals run from 0 to 12 inclusive; 13 or -1 is refused.
    if (r.Xiaoshu < 0 || r.Xiaoshu > 12)
        throw EError(QStringLiteral("小数位必须在 0 到 12 之间"));
    if (r.FieldType < 0 || r.FieldType > 2)
        throw EError(QStringLiteral("项目类型必须填写"));
    // A name inside a variable or function name would break it where the
    // names are replaced.
    const QString clash = TGzFormulaRefs::ClashOf(r.FieldLabel);
    if (!clash.isEmpty())
        throw EError(QStringLiteral("项目名称\"%1\"不能用: 它是公式中\"%2\"的一部分").arg(r.FieldLabel, clash));
    // Also throws when the account set or its table name is missing, before anything is written.
    const QString table = accountTable(r.AcountId);
    // Labels are compared as entered, untrimmed, with every other item of the set. The item's own
    // stored row is where its kind is checked as unchanged.
    for (const ItemRow &item : itemsInOrder(r.AcountId)) {
        if (item.id != r.Id && item.label == r.FieldLabel)
            throw EError(QStringLiteral("项目名称\"%1\"已经存在").arg(r.FieldLabel));
        if (item.id == r.Id && item.type != r.FieldType)
            throw EError(QStringLiteral("项目\"%1\"的类型不能修改").arg(r.FieldLabel));
    }
    // Refused before the formula is tried on the database, where a NUL in
    // a literal would end the statement.
    for (const QString *text : {&r.FieldLabel, &r.FieldFormula, &r.FieldNote}) {
        if (text->contains(QChar(0)))
            throw EError(QStringLiteral("项目\"%1\"中含有无效的字符(NUL),请重新输入.").arg(QString(r.FieldLabel).remove(QChar(0))));
    }
    // Runs after every other check, so the formula is tried only once the label and kind are
    // settled.
    CheckFormula(r);

    // The working copy. r is overwritten with it only after the transaction succeeded, so a
    // refused or failed save leaves the caller's record as it was.
    RgzAccountfield saved = r;
    saved.TableName = table;
    struct NotOneRow {};
    try {
        InTransaction([&] {
            if (isNew) {
                // A new item takes the next key and goes last, whatever FieldIndex the caller
                // gave. A max(FieldIndex) of 7 gives 8, and a set without items (max null, read as
                // 0) gives 1.
                saved.Id = NextKey(QStringLiteral("gz_accountfields"));
                QSqlQuery q = gDatabase->RunQuery(
                    QStringLiteral("select max(FieldIndex) from gz_accountfields where AcountId=:AcountId"),
                    {DBParam(QStringLiteral("AcountId"), saved.AcountId)});
                saved.FieldIndex = (q.next() ? q.value(0).toInt() : 0) + 1;
                q.finish();
                // The column is added in the same transaction. Example: item 15 of type 1 gets
                // column f15 of the dialect's 50-character text type in the set's table.
                QString ddl = QStringLiteral("ALTER TABLE %s_tablename ADD %s_fieldname %s_fieldtype null");
                ddl.replace(QStringLiteral("%s_tablename"), table);
                ddl.replace(QStringLiteral("%s_fieldname"), QStringLiteral("f%1").arg(saved.Id));
                ddl.replace(QStringLiteral("%s_fieldtype"), ColumnType(saved.FieldType));
                gDatabase->Execute(ddl);
            }
            // Every mark of the set is cleared first and the write below sets this item's own, so
            // after this save only this item carries it.
            if (saved.IsTotal) {
                gDatabase->ExecSQL(QStringLiteral("update gz_accountfields set IsTotal=:IsTotal where AcountId=:AccountId"),
                                   {DBParam(QStringLiteral("IsTotal"), false),
                                    DBParam(QStringLiteral("AccountId"), saved.AcountId)});
            }
            const TDBParameters params{
                DBParam(QStringLiteral("AcountId"), saved.AcountId), DBParam(QStringLiteral("FieldType"), saved.FieldType),
                DBParam(QStringLiteral("FieldLabel"), saved.FieldLabel),
                DBParam(QStringLiteral("FieldIndex"), saved.FieldIndex),
                DBParam(QStringLiteral("FieldFormula"), saved.FieldFormula),
                DBParam(QStringLiteral("FieldNote"), saved.FieldNote), DBParam(QStringLiteral("IsTotal"), saved.IsTotal),
                DBParam(QStringLiteral("Xiaoshu"), saved.Xiaoshu), DBParam(QStringLiteral("OnPayslip"), saved.OnPayslip),
                DBParam(QStringLiteral("Id"), saved.Id)};
            const QString sql = isNew
                ? QStringLiteral("insert into gz_accountfields(AcountId, FieldType, FieldLabel, FieldIndex, FieldFormula, "
                                 "FieldNote, IsTotal, Xiaoshu, OnPayslip, Id)values(:AcountId,:FieldType,:FieldLabel,:FieldIndex,"
                                 ":FieldFormula,:FieldNote,:IsTotal,:Xiaoshu,:OnPayslip,:Id)")
                : QStringLiteral("update gz_accountfields set AcountId=:AcountId, FieldType=:FieldType, "
                                 "FieldLabel=:FieldLabel, FieldIndex=:FieldIndex, FieldFormula=:FieldFormula, "
                                 "FieldNote=:FieldNote, IsTotal=:IsTotal, Xiaoshu=:Xiaoshu, OnPayslip=:OnPayslip where Id=:Id");
            // The stored values are read before the write so the history can set old against new;
            // a new item has none.
            const ChangeHistory::TFieldValues before = isNew ? ChangeHistory::TFieldValues() : GzHistory::StoredItem(saved.Id);
            // Any count other than one row leaves the transaction body through NotOneRow, and the
            // method answers false.
            if (gDatabase->ExecSQL(sql, params) != 1)
                throw NotOneRow{};
            GzHistory::RecordItem(isNew, saved.Id, before);
        });
    } catch (const NotOneRow &) {
        return false;
    }
    saved.FieldName = QStringLiteral("f%1").arg(saved.Id);
    // The open rows follow the save only when they show this account set.
    if (Active() && m_openAccount == saved.AcountId) {
        if (saved.IsTotal) {
            // The other items lost their mark.
            const TBookmark here = isNew ? 0 : m_dataSet.GetBookmark();
            for (m_dataSet.First(); !m_dataSet.Eof(); m_dataSet.Next()) {
                if (m_isTotal->AsBoolean() && m_id->AsInteger() != saved.Id) {
                    m_dataSet.Edit();
                    m_isTotal->SetAsBoolean(false);
                    m_dataSet.Post();
                }
            }
            if (here)
                m_dataSet.GotoBookmark(here);
        }
        if (isNew)
            m_dataSet.Append();
        else
            m_dataSet.Edit();
        writeRow(saved);
        m_dataSet.Post();
    }
    // The caller receives the new Id, FieldIndex, TableName and FieldName.
    r = saved;
    return true;
}

// The moves and their history rows go in one transaction. An item not found answers false and
// nothing is written.
bool TgzAccountfieldsSet::move(const RgzAccountfield &r, int step)
{
    return InTransaction([&] {
        const std::vector<ItemRow> items = itemsInOrder(r.AcountId);
        if (!moveAmong(items, r.Id, step))
            return false;
        // Each item whose place changed: its old and new place.
        const std::vector<ItemRow> after = itemsInOrder(r.AcountId);
        for (const ItemRow &now : after) {
            for (const ItemRow &was : items) {
                if (was.id == now.id && was.index != now.index) {
                    ChangeHistory::Record({ChangeHistory::kEdit, QStringLiteral("gz_accountfields"), QString::number(now.id), 0,
                                           QStringLiteral("计算顺序"), QString::number(was.index), QString::number(now.index), QString()});
                }
            }
        }
        return true;
    });
}
