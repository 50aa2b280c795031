/*
 * Maps the tools table onto the RSampleTool record and a record set. A caller fills the filter
 * fields reached through Where(), then calls Search, which turns the filled filters into
 * conditions, opens the set and returns the statement it ran. AsData then copies the set's current
 * row into a record. Save, Remove and Fetch are static and need no open set.
 */
#pragma once
// A small data class over the item table, written the way every data class
// is: a record, a filter object, Search, Save, Remove and Fetch.

#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/RecordSet.h"

struct RSampleTool {
    int Id = 0;
    QString Code;
    QString Name;
    double Price = 0;
};

class TSampleToolWhere : public TCustomWhere {
public:
    TSampleToolWhere()
    {
        IdFld = AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QStringLiteral("编号"));
        KeywordFld = AddFieldDef(TWideStringField, QStringLiteral("Keyword"), 50, true, QStringLiteral("关键字"));
        Price1Fld = AddFieldDef(TFloatField, QStringLiteral("Price1"), 0, true, QStringLiteral("单价从"));
        Price2Fld = AddFieldDef(TFloatField, QStringLiteral("Price2"), 0, true, QStringLiteral("单价到"));
        Init();
    }
    // Id 0 means no Id filter, since Search tests for a value above zero.
    TField *IdFld;
    TField *KeywordFld;
    TField *Price1Fld;
    TField *Price2Fld;
};

class TSampleToolSet : public TRecordSet {
public:
    TSampleToolSet()
    {
        AddField(TIntegerField, QStringLiteral("Id"), -1, true, QStringLiteral("编号"));
        AddField(TWideStringField, QStringLiteral("Code"), 30, true, QStringLiteral("编码"));
        AddField(TWideStringField, QStringLiteral("Name"), 50, true, QStringLiteral("名称"));
        AddField(TFloatField, QStringLiteral("Price"), -1, true, QStringLiteral("单价"));
    }
    // The filter is owned by the set, so this pointer lives only as long as the set.
    TSampleToolWhere *Where() { return &m_where; }

    // The statement Search ran last.
    QString Search()
    {
        // Commit comes first so the field reads below see what the caller entered.
        m_where.Commit();
        TConditions c;
        if (m_where.IdFld->AsInteger() > 0)
            c.AddEquals(QStringLiteral("t.Id"), m_where.IdFld->AsInteger());
        if (!m_where.KeywordFld->AsString().isEmpty())
            c.AddContains(QStringList{QStringLiteral("t.Code"), QStringLiteral("t.Name")}, m_where.KeywordFld->AsString());
        // Price bounds are tested for null, not zero, so a bound of 0 still filters.
        if (!m_where.Price1Fld->IsNull())
            c.AddAtLeast(QStringLiteral("t.Price"), m_where.Price1Fld->AsFloat());
        if (!m_where.Price2Fld->IsNull())
            c.AddAtMost(QStringLiteral("t.Price"), m_where.Price2Fld->AsFloat());
        // The %s in the template is filled with the collected conditions.
        const QString sql = c.ApplyWhere(QStringLiteral("select * from tools t %s order by t.Id"));
        Open(sql, c.Params());
        return sql;
    }

    // Reads whichever row is current, so the set must be open on a row.
    RSampleTool AsData() const
    {
        RSampleTool r;
        r.Id = FieldByName(QStringLiteral("Id"))->AsInteger();
        r.Code = FieldByName(QStringLiteral("Code"))->AsString();
        r.Name = FieldByName(QStringLiteral("Name"))->AsString();
        r.Price = FieldByName(QStringLiteral("Price"))->AsFloat();
        return r;
    }

    static bool Save(RSampleTool &r)
    {
        const TDBParameters params{DBParam(QStringLiteral("Code"), r.Code), DBParam(QStringLiteral("Name"), r.Name),
                                   DBParam(QStringLiteral("Price"), r.Price)};
        // An Id above zero updates; the result is true only when exactly one row changed, so an
        // unknown Id gives false.
        if (r.Id > 0) {
            return gDatabase->ExecSQL(QStringLiteral("update tools set Code=:Code, Name=:Name, Price=:Price where Id=:Id"),
                                      params + TDBParameters{DBParam(QStringLiteral("Id"), r.Id)})
                == 1;
        }
        int key = 0;
        const int rows = InsertWithNewKey(QStringLiteral("tools"), QStringLiteral("Id"),
                                          QStringLiteral("insert into tools (Id, Code, Name, Price) values (:Id, :Code, :Name, :Price)"),
                                          params, &key);
        // On failure r.Id keeps its old value; the new key is copied only after exactly one row
        // went in.
        if (rows != 1)
            return false;
        r.Id = key;
        return true;
    }

    static bool Remove(int id)
    {
        return gDatabase->ExecSQL(QStringLiteral("delete from tools where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
    }

    static bool Fetch(int id, int direction, RSampleTool &r)
    {
        TSampleToolSet set;
        // FetchRow fills the local set; r is left unchanged when it returns false.
        if (!FetchRow(set, QStringLiteral("select t.* from tools t where 1=1 and %s"), QStringLiteral("t.Id"),
                      QStringLiteral("Id"), id, direction))
            return false;
        r = set.AsData();
        return true;
    }

private:
    TSampleToolWhere m_where;
};
