#pragma once
// The pick lists of the combo boxes: one row of the table options per list,
// its entries as CR LF separated lines.  A list is found by its position in
// key order (its index) or, for a few lists, by its label.

#include "data/RecordSet.h"

#include <QString>
#include <QStringList>

class TPickListSet : public TRecordSet {
public:
    TPickListSet();

    // Opens the lists in key order when forced or when the set is closed.
    void OpenLists(bool force = false);
    // The text of the list at the position; EError for a position that does
    // not exist.
    QString GetList(int index);
    // The text of the list with that label; empty when there is none (a blank
    // label names no list).
    QString GetListByLabel(const QString &label);
    // Replaces the list at the position in the cache; with save also in the
    // database.
    void SetList(int index, const QString &text, bool save);
    // Replaces the labelled list in the cache; a label not yet present gets a
    // new row in the database and in the cache at once.
    void SetListByLabel(const QString &label, const QString &text);
    // Writes the list of the key, creating its row when there is none; true
    // when one row was written.  The change history gets a row for each
    // entry added, changed or removed, under the list's name.
    bool WriteList(int key, const QString &text);
    // Writes every cached list, in order, in one transaction.
    void SaveAll();
    // The index-addressed lists the options offer, with their names as
    // shown (the relabelled ones as currently set).
    static QList<QPair<int, QString>> NamedLists();

    // The number of lists.  Setting a larger count appends empty lists with
    // the next keys; it never removes any.
    int Count();
    void SetCount(int count);

    // The entries of a list text, and the text of entries.
    static QStringList SplitLines(const QString &text);
    static QString JoinLines(const QStringList &lines);
    QStringList Lines(int index) { return SplitLines(GetList(index)); }
    QStringList LinesByLabel(const QString &label) { return SplitLines(GetListByLabel(label)); }

    TField *KeyField() const { return m_key; }
    TField *LabelField() const { return m_label; }
    TField *ListField() const { return m_list; }

private:
    void moveTo(int index);
    // The list's name as the history shows it: its label, else its name
    // among NamedLists, else "下拉选项列表 <key>".
    QString listName(int key);
    bool locateLabel(const QString &label);
    int appendRow(const QString &label, const QVariant &list, const QString &insertSql);

    TField *m_key;
    TField *m_label;
    TField *m_list;
};

extern TPickListSet gPickLists;

// Index-addressed lists in use.
enum TPickList : int {
    plFolk = 0,
    plDiploma = 1,
    plDuty = 2,
    plJobTitle = 3,
    plMarriage = 4,
    plComeFrom = 5,
    plParty = 6,
    plDegree = 7,
    plEmployType = 8,
    plApprover = 9,
    plMoveReason = 10,
    plRewardType = 11,
    plLeaveType = 13,
    plVacationType = 15,
    plGangchi = 25,
    plGangchiBZ = 26,
    plJineng = 27,
    plJinengBZ = 28,
};
