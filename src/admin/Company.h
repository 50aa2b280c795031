#pragma once
// The company the system is used for: the first row of the table Company,
// heading printed reports and asked for at start-up until it is named.

#include <QList>
#include <QString>

struct TDBParameter;

class TCompany {
public:
    int Id = 0;
    QString CompanyName;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Zip;
    QString Profile;
    bool Updated = false;

    // Copies the first row of the table into the fields (all empty when the
    // table has none).
    void LoadCompany();
    // True when the row of Id exists.
    bool CompanyExists() const;
    // Updates the row of Id, or inserts it when it does not exist (a company
    // without Id takes the next free one).  True when one row was written.
    bool SaveCompany();
    // True when the name is longer than 7 bytes in the GBK encoding: ASCII
    // counts one byte, every other character two.
    bool IsNamed() const;
    static int GbkLength(const QString &text);

    // What the company window does with its values on OK: copies the seven
    // texts it edits (name to profile) into this object and saves; on an error shows its text, reloads this object
    // from the database and returns false (the window keeps the typed values
    // and shows itself again).
    bool StoreEdited(const TCompany &values);

private:
    bool writeCompany(const QList<TDBParameter> &params);
};

extern TCompany gCompany;

// The start-up prompt is due when the logged-in operator may edit the company
// information (right 10000) and the company is not named yet.
bool CompanyPromptDue();
