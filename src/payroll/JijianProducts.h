#pragma once
// Products and their process steps with unit prices: the product list, the
// steps being edited for one product, the lookup of steps by code (with the
// product and its production orders), and the reading of a text file of
// step names.

#include "data/RecordSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct RGongxu {
    int Id = 0;
    QString Code;
    QString Name;
    double Price = 0;
    QString Notes;
};
using RGongxus = QList<RGongxu>;

struct RFacture {
    int Id = 0;
    QString ProductName;
    QString PartNo;
    QString Notes;
    RGongxus Gongxus;
};

// The products, "select * from gz_factures".
class TFactureSet : public TQuerySet {
public:
    TFactureSet();
    void OpenAll();
    // The current row, without its steps.
    RFacture GetRecord() const;
    // The product with its steps in Id order; false when it does not exist.
    static bool LoadFacture(int id, RFacture &r);
    // In one transaction: the product, the steps removed in the editor
    // deleted, every step inserted or updated in order.  On success the
    // product and new steps carry their Ids and the open list shows it;
    // on failure nothing is written.  With the product as the editor read
    // it (read), only what was changed since is written over what other
    // workstations stored meanwhile: steps removed here are deleted, steps
    // added elsewhere kept, their changes to other fields reach r, where
    // both changed a field the clerk is asked, and a product (or a step
    // changed here) deleted meanwhile is reported and not stored again.
    bool SaveFacture(RFacture &r, const RFacture *read = nullptr);
    // All products as records, without steps (for the drop-downs).
    static QList<RFacture> AllProducts();

private:
    void showRow(const RFacture &r);
    TField *m_id, *m_name, *m_partNo, *m_notes;
};

// The steps of one product while it is being edited (in memory).
class TGongxuEditSet : public TQxClientDataSet {
public:
    TGongxuEditSet();
    void LoadSteps(const RGongxus &steps);
    // Posts a pending edit and returns the rows in order.
    RGongxus GetSteps();
    RGongxu GetRecord() const;
    // Appends a step with the name (a new step, Id 0).
    void AppendStep(const QString &name = QString());

private:
    TField *m_id, *m_code, *m_name, *m_price, *m_notes;
};

// Every step with its product and the product's production orders.
class TGongxuSet : public TQuerySet {
public:
    TGongxuSet();
    // All steps, or those whose code contains the text.
    void OpenSteps(const QString &code = QString());
    // Narrows the rows to codes containing the text (no narrowing for an
    // empty text; it stays in force).  True, with the step, when exactly one
    // row remains.
    bool FindByCode(const QString &text, RGongxu &r);
    RGongxu GetRecord() const;

private:
    TField *m_id, *m_code, *m_name, *m_price, *m_notes;
};

// Step names from the bytes of a text file: one name per line, UTF-8 or
// GBK (told apart by the bytes), blank lines skipped, blanks around a name
// removed.  False with the reason in *error for a line that cannot be read
// (its number given), a name longer than a step name may be, a file that
// is not text, or more lines than a product may have steps; then names is
// left empty.
bool ReadStepNames(const QByteArray &bytes, QStringList &names, QString *error);
// The most step lines one file may bring.
inline constexpr int kMaxStepLines = 2000;
