/*
 * Keeps products and the steps of each with their unit prices. It loads a product with its steps,
 * and stores it either by overwriting in one transaction or by merging what this window changed
 * with what other workstations stored since it was read. It also edits a product's steps in a
 * local table, lists steps with their product and orders, and reads step names from a text file.
 * Every save builds a TProductHistory before its first write and calls Record after its last. The
 * merge runs a read step that builds RowMerge records and a write step that replays them, joined
 * through lists both share.
 */
#include "payroll/JijianProducts.h"

#include "admin/ChangeHistory.h"
#include "admin/RowMerge.h"
#include "data/Conditions.h"
#include "data/DataClass.h"

#include <QStringDecoder>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// The Ids of the kept steps for "not in (...)": integers only; a list that
// can match no step when none is kept.
QString keptIds(const RGongxus &steps)
{
    QStringList ids;
    for (const RGongxu &g : steps)
        if (g.Id > 0)
            ids << QString::number(g.Id);
    // Only positive Ids count, so new steps (Id 0) stay out and the text holds nothing but
    // numbers: steps 3, 0, 7 give "3, 7". With no step kept, two negative Ids take the place of an
    // empty list, so the delete drops every step of the product that has a positive Id.
    return ids.isEmpty() ? QStringLiteral("-1, -2") : ids.join(QStringLiteral(", "));
}

bool sameStep(const RGongxu &a, const RGongxu &b)
{
    // Equal only when the Id and every field agree; the price goes through RowMerge::Same rather
    // than ==.
    return a.Id == b.Id && a.Code == b.Code && a.Name == b.Name && RowMerge::Same(a.Price, b.Price) && a.Notes == b.Notes;
}

bool sameFacture(const RFacture &a, const RFacture &b)
{
    // Ids are not compared, and steps are compared by position, so both sides must list their
    // steps in the same order; LoadFacture gives them in Id order.
    if (a.ProductName != b.ProductName || a.PartNo != b.PartNo || a.Notes != b.Notes || a.Gongxus.size() != b.Gongxus.size())
        return false;
    for (qsizetype i = 0; i < a.Gongxus.size(); ++i) {
        if (!sameStep(a.Gongxus.at(i), b.Gongxus.at(i)))
            return false;
    }
    return true;
}

// Names used in the merge's messages for the product and for one of its steps.
QString productName(const RFacture &r) { return S("产品%1").arg(r.ProductName); }
QString stepName(const RFacture &r, const RGongxu &g) { return S("产品%1的工序%2").arg(r.ProductName, g.Name); }

// One merge record per step: each field carries the value as read, as this window has it, and as
// stored now, under the column name that takeStep matches.
RowMerge::TRecord stepRecord(const QString &name, const RGongxu &read, const RGongxu &mine, const RGongxu &stored)
{
    RowMerge::TRecord rec;
    rec.Name = name;
    rec.Fields << RowMerge::TField{QStringLiteral("Code"), S("编号"), read.Code, mine.Code, stored.Code}
               << RowMerge::TField{QStringLiteral("Name"), S("名称"), read.Name, mine.Name, stored.Name}
               << RowMerge::TField{QStringLiteral("Price"), S("单价"), read.Price, mine.Price, stored.Price}
               << RowMerge::TField{QStringLiteral("Notes"), S("备注"), read.Notes, mine.Notes, stored.Notes};
    return rec;
}

// Copies the stored value of one merged field into the step; an unknown column leaves g unchanged.
void takeStep(RGongxu &g, const RowMerge::TField &f)
{
    if (f.Column == QLatin1String("Code"))
        g.Code = f.Stored.toString();
    else if (f.Column == QLatin1String("Name"))
        g.Name = f.Stored.toString();
    else if (f.Column == QLatin1String("Price"))
        g.Price = f.Stored.toDouble();
    else if (f.Column == QLatin1String("Notes"))
        g.Notes = f.Stored.toString();
}


// The history of a product's save: its own row and each of its steps, read
// before the save (inside its transaction) and recorded after it.
class TProductHistory {
public:
    // For a product not yet stored (id 0 or less) nothing is registered and m_stored stays false,
    // so Record adds the product row once its key exists. Otherwise the product row and each
    // current step row are registered now, before any write, with the step Ids kept in m_known.
    explicit TProductHistory(int id)
    {
        if (id <= 0)
            return;
        m_rows.emplace_back(QStringLiteral("gz_factures"), QStringLiteral("Id"), id);
        m_stored = true;
        TQuerySet steps;
        steps.Open(QStringLiteral("select Id from gz_fagongxu where FaId=:Id order by Id"), {DBParam(QStringLiteral("Id"), id)});
        for (steps.First(); !steps.Eof(); steps.Next()) {
            const int step = steps.FieldByName(QStringLiteral("Id"))->AsInteger();
            m_rows.emplace_back(QStringLiteral("gz_fagongxu"), QStringLiteral("Id"), step);
            m_known.insert(step);
        }
    }
    // Records the product (id, new when it had none) and its steps as stored now.
    void Record(int id, const RGongxus &steps)
    {
        // A new product's row is registered only here, at the front, because no key existed when
        // the history was built.
        if (!m_stored) {
            m_rows.emplace(m_rows.begin(), QStringLiteral("gz_factures"), QStringLiteral("Id"), 0);
            m_rows.front().SetKey(id);
        }
        for (const RGongxu &g : steps) {
            // Steps registered at construction are skipped, so passing every step of the product,
            // as the overwrite path does, registers none twice; new steps must already carry their
            // positive key.
            if (g.Id > 0 && !m_known.contains(g.Id)) {
                m_rows.emplace_back(QStringLiteral("gz_fagongxu"), QStringLiteral("Id"), 0);
                m_rows.back().SetKey(g.Id);
            }
        }
        // Captions by lower-case column name, shared by the entries of both tables.
        static const QHash<QString, QString> captions{
            {QStringLiteral("productname"), S("产品名称")}, {QStringLiteral("partno"), S("规格型号")},
            {QStringLiteral("notes"), S("备注")},          {QStringLiteral("faid"), S("产品")},
            {QStringLiteral("code"), S("编号")},           {QStringLiteral("name"), S("名称")},
            {QStringLiteral("price"), S("单价")}};
        for (ChangeHistory::TRowChange &row : m_rows)
            row.SetCaptions(captions);
        ChangeHistory::RecordAll(m_rows);
    }

private:
    std::vector<ChangeHistory::TRowChange> m_rows;
    bool m_stored = false;   // the product was stored before the save
    // Step Ids registered at construction, which Record skips.
    QSet<int> m_known;
};

// Writes what this window changed in a stored product and its steps since
// they were read (RowMerge): steps removed here are deleted, new steps
// inserted, steps another workstation added are kept, and the other
// workstations' changes reach r.
bool saveMergedFacture(RFacture &r, const RFacture &read)
{
    // The product as stored when the read step last ran; the write step compares against it, and
    // the final loop takes the steps added elsewhere from it.
    RFacture stored;
    QList<RowMerge::TRecord> recs;   // the product, then each step both sides still have
    QList<qsizetype> stepAt;         // the position in r.Gongxus of each step record
    QList<int> removed;              // steps removed here
    QSet<int> dropped;               // steps removed elsewhere that this window left alone
    // Name of what was found deleted, handed to RowMerge::Saved.
    QString gone;
    QList<int> newIds;               // the keys of the steps inserted
    // The first function reads and merges, the second writes; the lists above are filled by the
    // first and used by the second and after Save returns.
    const RowMerge::TOutcome outcome = RowMerge::Save(
        [&] {
            // Cleared at the start of each run, so a run never builds on lists left by an earlier
            // one.
            recs.clear();
            stepAt.clear();
            removed.clear();
            dropped.clear();
            // A product deleted meanwhile is reported by its name as read, and nothing is written.
            if (!TFactureSet::LoadFacture(r.Id, stored)) {
                gone = productName(read);
                return RowMerge::TStep::Gone;
            }
            // Steps by Id, so the three versions of a step are matched regardless of their order.
            QHash<int, RGongxu> storedSteps, readSteps;
            QSet<int> mine;
            for (const RGongxu &g : std::as_const(stored.Gongxus))
                storedSteps.insert(g.Id, g);
            for (const RGongxu &g : read.Gongxus)
                readSteps.insert(g.Id, g);
            for (const RGongxu &g : std::as_const(r.Gongxus))
                mine.insert(g.Id);
            RowMerge::TRecord head;
            head.Name = productName(read);
            head.Fields << RowMerge::TField{QStringLiteral("ProductName"), S("产品名称"), read.ProductName, r.ProductName,
                                            stored.ProductName}
                        << RowMerge::TField{QStringLiteral("PartNo"), S("规格型号"), read.PartNo, r.PartNo, stored.PartNo}
                        << RowMerge::TField{QStringLiteral("Notes"), S("备注"), read.Notes, r.Notes, stored.Notes};
            recs << head;
            // Removed here means read, no longer in this window, and still stored; a step already
            // deleted elsewhere needs no delete.
            for (const RGongxu &g : read.Gongxus) {
                if (!mine.contains(g.Id) && storedSteps.contains(g.Id))
                    removed << g.Id;
            }
            for (qsizetype i = 0; i < r.Gongxus.size(); ++i) {
                const RGongxu &g = r.Gongxus.at(i);
                // New steps have no stored version to merge; the write step inserts them.
                if (g.Id <= 0)
                    continue;
                // The step as read, or this window's own version when the read copy lacks it, so
                // such a step compares as unchanged.
                const RGongxu was = readSteps.value(g.Id, g);
                // Deleted elsewhere: if changed here the save stops with that step's name, since
                // the change has no row to go to; if untouched it is only dropped from r after the
                // save.
                if (!storedSteps.contains(g.Id)) {
                    if (!sameStep(was, g)) {
                        gone = stepName(read, was);
                        return RowMerge::TStep::Gone;
                    }
                    dropped.insert(g.Id);
                    continue;
                }
                // recs[k] belongs to r.Gongxus[stepAt[k - 1]], because recs[0] is the product.
                recs << stepRecord(stepName(read, was), was, g, storedSteps.value(g.Id));
                stepAt << i;
            }
            // Resolve works on the records in place; their fields then carry TakeOver, which is
            // read after Save returns.
            RowMerge::Resolve(recs);
            return RowMerge::TStep::Done;
        },
        [&] {
            const TDBParameters key{DBParam(QStringLiteral("Id"), r.Id)};
            // An update that changes no value but must find the row: 1 means the product still
            // exists, anything else reports it gone, and the row is touched before the reload
            // below.
            if (gDatabase->ExecSQL(QStringLiteral("update gz_factures set Id=Id where Id=:Id"), key) != 1) {
                gone = productName(read);
                return RowMerge::TStep::Gone;
            }
            RFacture now;
            // If the product or its steps differ from what the read step merged against, another
            // save came in between; Moved keeps this merge from being written over changes it did
            // not see.
            if (!TFactureSet::LoadFacture(r.Id, now) || !sameFacture(now, stored))
                return RowMerge::TStep::Moved;
            // Built after the check, so the history reads the rows as they stand just before these
            // writes.
            TProductHistory history(r.Id);
            TDBParameters p;
            // Assignments returns the SET text for the fields to write and adds their parameters
            // to p. Empty text means no field of the product changes; otherwise the Id is appended
            // last.
            const QString head = RowMerge::Assignments(recs.first(), p);
            if (!head.isEmpty())
                gDatabase->ExecSQL(QStringLiteral("update gz_factures set %1 where Id=:Id").arg(head), p << key.first());
            // Each delete is limited to this product's FaId.
            for (int id : std::as_const(removed))
                gDatabase->ExecSQL(QStringLiteral("delete from gz_fagongxu where Id=:Id and FaId=:FaId"),
                                   {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("FaId"), r.Id)});
            // Step records start at index 1; a step whose merge writes nothing is skipped.
            for (qsizetype k = 1; k < recs.size(); ++k) {
                TDBParameters sp;
                const QString sets = RowMerge::Assignments(recs.at(k), sp);
                if (sets.isEmpty())
                    continue;
                sp << DBParam(QStringLiteral("Id"), r.Gongxus.at(stepAt.at(k - 1)).Id) << DBParam(QStringLiteral("FaId"), r.Id);
                gDatabase->ExecSQL(QStringLiteral("update gz_fagongxu set %1 where Id=:Id and FaId=:FaId").arg(sets), sp);
            }
            // Cleared here, so the list holds only the keys of this run's inserts.
            newIds.clear();
            // New steps are inserted in their order in r.Gongxus, and newIds follows that order;
            // the loop after Save relies on it to hand the keys back.
            for (const RGongxu &g : std::as_const(r.Gongxus)) {
                if (g.Id > 0)
                    continue;
                newIds << NextKey(QStringLiteral("gz_fagongxu"));
                gDatabase->ExecSQL(QStringLiteral("insert into gz_fagongxu(FaId, Code, Name, Price, Notes, Id)"
                                                  "values(:FaId, :Code, :Name,:Price,:Notes,:Id)"),
                                   {DBParam(QStringLiteral("FaId"), r.Id), DBParam(QStringLiteral("Code"), g.Code),
                                    DBParam(QStringLiteral("Name"), g.Name), DBParam(QStringLiteral("Price"), g.Price),
                                    DBParam(QStringLiteral("Notes"), g.Notes), DBParam(QStringLiteral("Id"), newIds.last())});
            }
            // Only the new steps go to Record, by key alone; the product row and the existing
            // steps were registered when history was built.
            RGongxus added;
            for (int id : std::as_const(newIds)) {
                RGongxu g;
                g.Id = id;
                added << g;
            }
            history.Record(r.Id, added);
            return RowMerge::TStep::Done;
        });
    // On any outcome but a save, false is returned and r is left as it was.
    if (!RowMerge::Saved(outcome, productName(read), gone))
        return false;
    // Fields marked TakeOver get the stored value; the else branch takes Notes, the last of the
    // product's three fields.
    for (const RowMerge::TField &f : std::as_const(recs.first().Fields)) {
        if (!f.TakeOver)
            continue;
        if (f.Column == QLatin1String("ProductName"))
            r.ProductName = f.Stored.toString();
        else if (f.Column == QLatin1String("PartNo"))
            r.PartNo = f.Stored.toString();
        else
            r.Notes = f.Stored.toString();
    }
    // The same for each merged step, written into the step of r that stepAt points to.
    for (qsizetype k = 1; k < recs.size(); ++k) {
        for (const RowMerge::TField &f : recs.at(k).Fields) {
            if (f.TakeOver)
                takeStep(r.Gongxus[stepAt.at(k - 1)], f);
        }
    }
    // Keys are given out in the order the write step used: with steps A(5), B(0), C(0) and newIds
    // 20, 21, B gets 20 and C gets 21.
    qsizetype next = 0;
    for (RGongxu &g : r.Gongxus) {
        if (g.Id <= 0)
            g.Id = newIds.value(next++);
    }
    // Steps removed elsewhere and left alone here stay removed; steps added
    // elsewhere join the product.
    r.Gongxus.removeIf([&](const RGongxu &g) { return dropped.contains(g.Id); });
    QSet<int> known;
    for (const RGongxu &g : read.Gongxus)
        known.insert(g.Id);
    for (const RGongxu &g : std::as_const(stored.Gongxus)) {
        if (!known.contains(g.Id))
            r.Gongxus << g;
    }
    return true;
}

} // namespace

// ---- Products ---------------------------------------------------------------

TFactureSet::TFactureSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_name = AddField(TWideStringField, QStringLiteral("ProductName"), 50, true, S("产品名称"));
    m_partNo = AddField(TWideStringField, QStringLiteral("PartNo"), 50, true, S("规格型号"));
    m_notes = AddField(TWideStringField, QStringLiteral("Notes"), 250, true, S("备注"));
}

void TFactureSet::OpenAll() { Open(QStringLiteral("select * from gz_factures order by Id")); }

RFacture TFactureSet::GetRecord() const
{
    RFacture r;
    r.Id = m_id->AsInteger();
    r.ProductName = m_name->AsString();
    r.PartNo = m_partNo->AsString();
    r.Notes = m_notes->AsString();
    return r;
}

// Uses its own sets, so the call moves no open list. It returns false and leaves r untouched
// unless exactly one product has the Id; steps come in Id order, which sameFacture depends on.
bool TFactureSet::LoadFacture(int id, RFacture &r)
{
    TFactureSet head;
    if (head.Open(QStringLiteral("select * from gz_factures where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    RFacture out = head.GetRecord();
    TQuerySet steps;
    steps.Open(QStringLiteral("select * from gz_fagongxu where FaId=:Id order by Id"), {DBParam(QStringLiteral("Id"), id)});
    for (steps.First(); !steps.Eof(); steps.Next()) {
        RGongxu g;
        g.Id = steps.FieldByName(QStringLiteral("Id"))->AsInteger();
        g.Code = steps.FieldByName(QStringLiteral("Code"))->AsString();
        g.Name = steps.FieldByName(QStringLiteral("Name"))->AsString();
        g.Price = steps.FieldByName(QStringLiteral("Price"))->AsFloat();
        g.Notes = steps.FieldByName(QStringLiteral("Notes"))->AsString();
        out.Gongxus << g;
    }
    r = out;
    return true;
}

bool TFactureSet::SaveFacture(RFacture &r, const RFacture *read)
{
    // Works on a copy, so r keeps its values on failure and gets the keys and merged values only
    // on success.
    RFacture saved = r;
    // A product read before and with a stored Id is merged; without the read copy, or for a new
    // product, the rows are overwritten.
    if (read && saved.Id > 0) {
        if (!saveMergedFacture(saved, *read))
            return false;
        r = saved;
        showRow(r);
        return true;
    }
    // Thrown when a write touches other than one row; it leaves InTransaction and the save returns
    // false.
    struct NotOneRow {};
    try {
        InTransaction([&] {
            // Built with the Id before a new key is drawn, so a new product is registered later by
            // Record.
            TProductHistory history(saved.Id);
            const TDBParameters head{DBParam(QStringLiteral("ProductName"), saved.ProductName),
                                     DBParam(QStringLiteral("PartNo"), saved.PartNo),
                                     DBParam(QStringLiteral("Notes"), saved.Notes)};
            int rows = 0;
            if (saved.Id > 0) {
                rows = gDatabase->ExecSQL(QStringLiteral("update gz_factures set ProductName=:ProductName, PartNo=:PartNo, "
                                                         "Notes=:Notes where Id=:Id"),
                                          TDBParameters(head) << DBParam(QStringLiteral("Id"), saved.Id));
            } else {
                // The key is drawn inside the transaction; on failure it is lost with saved, and r
                // keeps Id 0.
                saved.Id = NextKey(QStringLiteral("gz_factures"));
                rows = gDatabase->ExecSQL(QStringLiteral("insert into gz_factures(ProductName, PartNo, Notes, Id)"
                                                         "values(:ProductName, :PartNo, :Notes, :Id)"),
                                          TDBParameters(head) << DBParam(QStringLiteral("Id"), saved.Id));
            }
            if (rows != 1)
                throw NotOneRow{};
            // Steps no longer listed go first, keyed on the product, so the updates below find
            // only the steps that stay.
            gDatabase->ExecSQL(QStringLiteral("delete from gz_fagongxu where FaId=:FaId and Id not in (%1)")
                                   .arg(keptIds(saved.Gongxus)),
                               {DBParam(QStringLiteral("FaId"), saved.Id)});
            for (RGongxu &g : saved.Gongxus) {
                TDBParameters p{DBParam(QStringLiteral("FaId"), saved.Id), DBParam(QStringLiteral("Code"), g.Code),
                                DBParam(QStringLiteral("Name"), g.Name), DBParam(QStringLiteral("Price"), g.Price),
                                DBParam(QStringLiteral("Notes"), g.Notes)};
                if (g.Id > 0) {
                    // Only a step of this product: a step moved elsewhere meanwhile is not taken over.
                    rows = gDatabase->ExecSQL(QStringLiteral("update gz_fagongxu set Code=:Code, Name=:Name, "
                                                             "Price=:Price, Notes=:Notes where Id=:Id and FaId=:FaId"),
                                              p << DBParam(QStringLiteral("Id"), g.Id));
                } else {
                    g.Id = NextKey(QStringLiteral("gz_fagongxu"));
                    rows = gDatabase->ExecSQL(QStringLiteral("insert into gz_fagongxu(FaId, Code, Name, Price, Notes, Id)"
                                                             "values(:FaId, :Code, :Name,:Price,:Notes,:Id)"),
                                              p << DBParam(QStringLiteral("Id"), g.Id));
                }
                // A step deleted or moved to another product meanwhile updates no row and fails
                // the whole save.
                if (rows != 1)
                    throw NotOneRow{};
            }
            // All steps are passed; those known at construction are skipped, so only the new keys
            // are registered.
            history.Record(saved.Id, saved.Gongxus);
        });
    } catch (const NotOneRow &) {
        return false;
    }
    r = saved;
    showRow(r);
    return true;
}

void TFactureSet::showRow(const RFacture &r)
{
    // Mirrors the stored product in the open list without reopening it: an existing row is edited,
    // otherwise one is appended; nothing happens while the set is closed.
    if (Active()) {
        if (m_dataSet.Locate(QStringLiteral("Id"), r.Id))
            m_dataSet.Edit();
        else
            m_dataSet.Append();
        m_id->SetAsInteger(r.Id);
        m_name->SetAsString(r.ProductName);
        m_partNo->SetAsString(r.PartNo);
        m_notes->SetAsString(r.Notes);
        m_dataSet.Post();
    }
}

// Uses its own set, so the caller's list and cursor stay as they are.
QList<RFacture> TFactureSet::AllProducts()
{
    TFactureSet set;
    set.OpenAll();
    QList<RFacture> out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.GetRecord();
    return out;
}

// ---- Steps of one product -----------------------------------------------------

TGongxuEditSet::TGongxuEditSet()
{
    m_id = AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_code = AddFieldDef(TWideStringField, QStringLiteral("Code"), 30, true, S("编号"));
    // Name is 30 long, the limit ReadStepNames enforces for imported names.
    m_name = AddFieldDef(TWideStringField, QStringLiteral("Name"), 30, true, S("名称"));
    m_price = AddFieldDef(TFloatField, QStringLiteral("Price"), 0, true, S("单价"));
    m_notes = AddFieldDef(TWideStringField, QStringLiteral("Notes"), 50, true, S("备注"));
    CreateDataSet();
}

void TGongxuEditSet::LoadSteps(const RGongxus &steps)
{
    // Bound controls are off during the refill so they are not updated row by row; the table is
    // recreated empty, then the steps are appended in the order given.
    m_dataSet.DisableControls();
    m_dataSet.Close();
    m_dataSet.CreateDataSet();
    for (const RGongxu &g : steps) {
        m_dataSet.Append();
        m_id->SetAsInteger(g.Id);
        m_code->SetAsString(g.Code);
        m_name->SetAsString(g.Name);
        m_price->SetAsFloat(g.Price);
        m_notes->SetAsString(g.Notes);
        m_dataSet.Post();
    }
    m_dataSet.First();
    m_dataSet.EnableControls();
}

RGongxus TGongxuEditSet::GetSteps()
{
    // A row still being edited is posted first, so it is part of the result.
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    RGongxus out;
    // Rows are read by position, in table order, without moving the cursor; rows added here keep
    // Id 0 and are inserted when the product is saved.
    for (int row = 0; row < m_dataSet.RecordCount(); ++row) {
        RGongxu g;
        g.Id = m_dataSet.Value(row, m_id).toInt();
        g.Code = m_dataSet.Value(row, m_code).toString();
        g.Name = m_dataSet.Value(row, m_name).toString();
        g.Price = m_dataSet.Value(row, m_price).toDouble();
        g.Notes = m_dataSet.Value(row, m_notes).toString();
        out << g;
    }
    return out;
}

RGongxu TGongxuEditSet::GetRecord() const
{
    RGongxu g;
    g.Id = m_id->AsInteger();
    g.Code = m_code->AsString();
    g.Name = m_name->AsString();
    g.Price = m_price->AsFloat();
    g.Notes = m_notes->AsString();
    return g;
}

void TGongxuEditSet::AppendStep(const QString &name)
{
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    // A new step gets Id 0, the given name and price 0; its code and notes are not set.
    m_dataSet.Append();
    m_id->SetAsInteger(0);
    m_name->SetAsString(name);
    m_price->SetAsFloat(0);
    m_dataSet.Post();
}

// ---- Steps with their products -------------------------------------------------

TGongxuSet::TGongxuSet()
{
    // The step columns carry a gx prefix in the query so they do not clash with the product's
    // columns of the same names, such as Notes.
    m_id = AddField(TIntegerField, QStringLiteral("gxId"), 0, false, QString());
    m_code = AddField(TWideStringField, QStringLiteral("gxCode"), 30, true, S("编号"));
    m_name = AddField(TWideStringField, QStringLiteral("gxName"), 30, true, S("名称"));
    m_price = AddField(TFloatField, QStringLiteral("gxPrice"), 0, true, S("单价"));
    m_notes = AddField(TWideStringField, QStringLiteral("gxNotes"), 50, true, S("备注"));
    AddField(TWideStringField, QStringLiteral("ProductName"), 50, true, S("产品名称"));
    AddField(TWideStringField, QStringLiteral("PartNo"), 50, true, S("规格型号"));
    AddField(TWideStringField, QStringLiteral("OrderCode"), 30, true, S("订单号"));
    AddField(TWideStringField, QStringLiteral("OrderCompany"), 50, true, S("订单客户"));
}

void TGongxuSet::OpenSteps(const QString &code)
{
    TConditions c;
    if (!code.isEmpty())
        c.AddContains(QStringLiteral("gx.Code"), code);
    // An empty code lists every step. The left joins keep steps without a product or an order, and
    // a step appears once per order row of its product.
    Open(c.ApplyWhere(QStringLiteral(
             "select gx.Id as gxId, gx.Code as gxCode, gx.Name as gxName, gx.Price as gxPrice, gx.Notes as gxNotes, "
             "f.ProductName, f.PartNo, t.OrderCode, t.OrderCompany  from ((gz_fagongxu gx left join gz_factures f on "
             "f.Id=gx.FaId) left join gz_touchans t on t.ProductId=f.Id) %s order by gx.Id")),
         c.Params());
}

bool TGongxuSet::FindByCode(const QString &text, RGongxu &r)
{
    // An empty text removes the filter. Otherwise only rows whose code contains the text, ignoring
    // case, stay visible, and the filter stays set after the call.
    if (text.isEmpty()) {
        m_dataSet.ClearFilter();
    } else {
        const TField *code = m_code;
        // The field and the text are captured by value, so the filter keeps working after this
        // call returns.
        m_dataSet.SetFilter([code, text](const TDataSet &set, int storageRow) {
            return set.StorageValue(storageRow, code).toString().contains(text, Qt::CaseInsensitive);
        });
    }
    // Found only when exactly one row matches; none or several give false and leave r unchanged.
    if (m_dataSet.RecordCount() != 1)
        return false;
    m_dataSet.First();
    r = GetRecord();
    return true;
}

RGongxu TGongxuSet::GetRecord() const
{
    RGongxu g;
    g.Id = m_id->AsInteger();
    g.Code = m_code->AsString();
    g.Name = m_name->AsString();
    g.Price = m_price->AsFloat();
    g.Notes = m_notes->AsString();
    return g;
}

// ---- Step names from a text file -------------------------------------------------

bool ReadStepNames(const QByteArray &bytes, QStringList &names, QString *error)
{
    // names is emptied first and filled only after the whole file passes, so on any failure it
    // stays empty and no step is imported.
    names.clear();
    auto fail = [&](const QString &reason) {
        names.clear();
        if (error)
            *error = reason;
        return false;
    };
    QByteArray body = bytes;
    bool bom = false;
    // A leading UTF-8 byte order mark is removed and settles the encoding.
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
        bom = true;
    }
    // A NUL byte marks a file that is not text.
    if (body.contains('\0'))
        return fail(S("文件不是文本文件,无法导入."));
    // UTF-8 when the whole file reads as UTF-8, otherwise GBK.
    bool utf8 = bom;
    // A file of plain ASCII decodes without error and so is read as UTF-8.
    if (!utf8) {
        QStringDecoder probe(QStringDecoder::Utf8);
        const QString decoded = probe.decode(body);   // decoded only when taken as a text
        utf8 = !probe.hasError();
    }
    // Splitting on LF and dropping a trailing CR handles both line endings; line numbers in
    // messages count from 1 and include blank lines.
    const QList<QByteArray> lines = body.split('\n');
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines.at(i);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // A fresh decoder per line, so an error is tied to the line that has it.
        QStringDecoder decoder(utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GBK"));
        const QString text = decoder.decode(raw);
        bool readable = !decoder.hasError();
        // Control characters other than tab make the line unreadable even when it decoded.
        for (const QChar ch : text)
            if (ch.category() == QChar::Other_Control && ch != QLatin1Char('\t'))
                readable = false;
        if (!readable)
            return fail(S("第%1行无法读取(文件应为 UTF-8 或 GBK 编码的文本),没有导入任何工序.").arg(i + 1));
        const QString name = text.trimmed();
        if (name.isEmpty())
            continue;
        // The limit is counted in characters, after trimming.
        if (name.size() > 30)
            return fail(S("第%1行的工序名称超过30个字符,没有导入任何工序.").arg(i + 1));
        // The limit counts names, not blank lines, and is checked before appending, so exactly
        // kMaxStepLines names pass.
        if (out.size() >= kMaxStepLines)
            return fail(S("文件中的工序超过%1行,没有导入任何工序.").arg(kMaxStepLines));
        out << name;
    }
    names = out;
    return true;
}
