#pragma once
// Head counts of the listed employees by one attribute (sex, department,
// education ... or age band), counted over the rows the employee list has
// already fetched, so that its filter and view rights apply.

#include "data/RecordSet.h"

#include <QStringList>

class TEmployeeSet;

struct REmployeeAttribute {
    QString AlName;    // the caption the employee list shows
    QString FldName;   // the field shown as item
    QString FldCode;   // the field grouped by
};

class TEmployeeCount : public TQxClientDataSet {
public:
    TEmployeeCount();
    TField *ItemField() const { return m_itm; }
    TField *CountField() const { return m_cnt; }
    TField *RateField() const { return m_rate; }

    TEmployeeSet *SourceSet() const { return m_source; }
    // Takes the attributes with the captions the set shows now.
    void SetSourceSet(TEmployeeSet *set);
    const QList<REmployeeAttribute> &Attributes() const { return m_attributes; }
    // The captions of the attributes, empty ones left out.
    void AttributeNames(QStringList &names) const;
    // Rebuilds the result for the attribute of that caption: one row per
    // value (empty values one group), ordered by the grouping key (texts by
    // Chinese collation, departments in code order), with the share of all
    // listed employees as "62.50%".  Age counts into the age bands in band
    // order.  A caption of no attribute changes nothing.
    void CountBy(const QString &caption);
    // Whether the attribute of that caption counts by the age bands.
    bool IsAgeAttribute(const QString &caption) const;

private:
    TField *m_itmCde, *m_itm, *m_cnt, *m_rate;
    TEmployeeSet *m_source = nullptr;
    QList<REmployeeAttribute> m_attributes;
};

// A share as text: two decimals and a per-cent sign, whatever the locale.
QString RateText(int count, int total);
