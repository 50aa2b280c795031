#pragma once
// Certificates and licences of the employees, with their validity and an
// optional scan, and the register's filter with its validity reminders.

#include "admin/ChangeHistory.h"
#include "data/RecordSet.h"
#include "personnel/Pictures.h"

struct RCertificate {
    int Id = 0;
    int EmpId = 0;
    QString EmpCode, EmpName, CertCode, CertName, CertOrgan;
    QVariant ValidateFrom, ValidateTo;   // no ValidateTo: valid for ever
    QString Notes;
    TStoredPicture Image;
};

class TCertificateWhere : public TCustomWhere {
public:
    TCertificateWhere();
    TField *IdFld() const { return m_id; }
    TField *EmpIdFld() const { return m_empId; }
    TField *EmpCodeFld() const { return m_empCode; }
    TField *EmpNameFld() const { return m_empName; }
    TField *CertCodeFld() const { return m_certCode; }
    TField *CertNameFld() const { return m_certName; }
    TField *CertOrganFld() const { return m_certOrgan; }
    TField *ValidateFrom1Fld() const { return m_validateFrom1; }
    TField *ValidateForm2Fld() const { return m_validateFrom2; }
    TField *ValidateTo1Fld() const { return m_validateTo1; }
    TField *ValidateTo2Fld() const { return m_validateTo2; }
    TField *NotesFld() const { return m_notes; }
    // "有效", "永久有效", "失效", "本周", "下周" or "提醒"; anything else is
    // no condition.
    TField *ValidHintFld() const { return m_validHint; }
    TField *KeywordFld() const { return m_keyword; }

private:
    TField *m_id, *m_empId, *m_empCode, *m_empName, *m_certCode, *m_certName, *m_certOrgan, *m_validateFrom1,
        *m_validateFrom2, *m_validateTo1, *m_validateTo2, *m_notes, *m_validHint, *m_keyword;
};

class TCertificateSet : public TQuerySet {
public:
    TCertificateSet();
    TCertificateWhere *Where() { return &m_where; }

    int Search();
    RCertificate GetRecord() const;
    // The record into the current cached row (the row must be in an edit
    // state).
    void SetRecord(const RCertificate &r);
    // Stores the record (insert when Id is 0, else update), mirrors it into
    // the cache and returns the stored row in the record.  False (the cache
    // unchanged) when nothing was stored; an update of a key not in the
    // cache shows "没有定位到%d".
    bool SaveCertificate(RCertificate &r);
    // Deletes the current certificate; on success also the cached row.
    bool RemoveCurrent();
    // The certificate names in use, one per line.
    static QString CertNames();

private:
    // A certificate's row as the change history records it.
    ChangeHistory::RRowRef historyRow(int id, const int *idAfter = nullptr) const;

    TCertificateWhere m_where;
};
