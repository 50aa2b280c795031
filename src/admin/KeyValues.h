#pragma once
// Numbered settings: each key holds an integer, a text, a float and a flag.
// A key that has never been written is created when it is first read.

#include "data/RecordSet.h"

#include <QString>

// The keys in use.
enum TSettingKey : int {
    skFeedbackPrompt = 0,      // Vbool: feedback window when the program exits
    skDailyTipPrompt = 1,      // Vbool: tip window after login
    skGetStartPrompt = 2,      // Vbool: start prompt flag of the options window
    skEmpTreeFirst = 17,       // Vbool, 17 to 24: categories of the employee list tree
    skEmpTreeLast = 24,
    skTextCaptionFirst = 101,  // Vstr, 101 to 112: captions of the text fields S1 to S12
    skNumberCaptionFirst = 113,// Vstr, 113 to 115: captions of the number fields F1 to F3
    skDateCaptionFirst = 116,  // Vstr, 116 to 118: captions of the date fields D1 to D3
    skContractRemindDays = 122,// Vint: contract reminder period in days
    skCertRemindDays = 123,    // Vint: certificate reminder period in days
    skLastAccountId = 124,     // Vint: salary account set last open
    skCodeCaption = 125,       // Vstr: caption of the employee file number
    skDutyCaption = 126,       // Vstr: caption of the post
    skPartyCaption = 127,      // Vstr: caption of the political status
    skEmployTypeCaption = 128, // Vstr: caption of the employment form
};

class TKeyValue2 : public TRecordSet {
public:
    TKeyValue2();

    // Opens the table when closed and moves to the key's row, inserting the
    // row first when there is none.  Throws EError when the row cannot be had.
    void EnsureKey(int key);

    int GetInt(int key);
    QString GetStr(int key);
    bool GetBool(int key);
    double GetFloat(int key);
    // Every setter writes all four value columns: the ones it does not name
    // get integer 0, an empty text, float 0 and boolean true.
    void SetInt(int key, int value);
    void SetStr(int key, const QString &value);
    void SetBool(int key, bool value);
    // Updates the key's row, or inserts it when there is none; then mirrors
    // the four values into the cached row.
    void StoreValue(int key, const QString &text, bool flag, double number, int integer);

    bool FeedbackPrompt() { return GetBool(skFeedbackPrompt); }
    void SetFeedbackPrompt(bool on) { SetBool(skFeedbackPrompt, on); }
    bool DailyTipPrompt() { return GetBool(skDailyTipPrompt); }
    void SetDailyTipPrompt(bool on) { SetBool(skDailyTipPrompt, on); }
    bool GetStartPrompt() { return GetBool(skGetStartPrompt); }
    void SetGetStartPrompt(bool on) { SetBool(skGetStartPrompt, on); }

    // Switch 0 to 7 of the employee list tree (keys 17 to 24).
    bool EmpTreeSwitch(int position);
    void SetEmpTreeSwitch(int position, bool on);
    int ContractRemindDays() { return GetInt(skContractRemindDays); }
    void SetContractRemindDays(int days) { SetInt(skContractRemindDays, days); }
    int CertRemindDays() { return GetInt(skCertRemindDays); }
    void SetCertRemindDays(int days) { SetInt(skCertRemindDays, days); }
    int LastAccountId() { return GetInt(skLastAccountId); }
    void SetLastAccountId(int id) { SetInt(skLastAccountId, id); }

    TField *KeyIdField() const { return m_keyId; }
    TField *VintField() const { return m_vint; }
    TField *VstrField() const { return m_vstr; }
    TField *VfloatField() const { return m_vfloat; }
    TField *VboolField() const { return m_vbool; }

private:
    bool locate(int key);

    TField *m_keyId;
    TField *m_vint;
    TField *m_vstr;
    TField *m_vfloat;
    TField *m_vbool;
};

extern TKeyValue2 gKeyValues;

// The configurable captions of the employee fields, kept in the settings
// under keys 101 to 118 and 125 to 128.  The four relabelled fields have
// built-in defaults used while their key holds an empty text; the
// user-defined fields have none.
struct TFieldCaptions {
    QString Code = QStringLiteral("档案号");
    QString Duty = QStringLiteral("岗位");
    QString Party = QStringLiteral("政貌");
    QString EmployType = QStringLiteral("用工形式");
    QString S[12];
    QString F[3];
    QString D[3];

    // True for 101 to 118 and 125 to 128.
    static bool IsCaptionKey(int key);
    static QString DefaultCaption(int key);
    // The caption stored under a caption key (EError for any other key).
    QString &ByKey(int key);
    void Load(TKeyValue2 &settings);
    void Save(TKeyValue2 &settings) const;
};

// The captions read at start-up and changed by the options window.
extern TFieldCaptions gFieldCaptions;
