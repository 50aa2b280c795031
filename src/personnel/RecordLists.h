#pragma once
// The list classes the record windows bind their grids to: a data class
// plus the glue a list window needs.  New and edit open the kind's editor
// (installed by the window as OnEdit) with callbacks that save through the
// data class and then mirror the saved record into the cached rows, so the
// grid shows it without reading again; prior and next walk the cached rows;
// delete checks the right, asks the kind's confirmation and removes the
// record and its cached row; print hands the rows to the report templates
// of the kind's groups.

#include "admin/Operator.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "personnel/Assessments.h"
#include "personnel/Contracts.h"
#include "personnel/Items.h"
#include "personnel/Leavings.h"
#include "personnel/Recruitment.h"
#include "personnel/Registers.h"
#include "personnel/Rewards.h"
#include "personnel/Training.h"
#include "personnel/Transfers.h"
#include "personnel/Trials.h"
#include "personnel/Vacations.h"

#include <functional>

// What distinguishes the lists: rights, texts and report groups.
struct TListKind {
    int DeleteRight = 0;      // 0: checked by the data class or not at all
    int SaveRight = 0;        // checked by the save callback; 0: none
    int EditRight = 0;        // checked before the editor opens on a record
    QString ConfirmText;      // "%1" receives the employee's name
    QString FailureText;      // shown when the delete did not succeed
    int PrintOne = 0;         // report groups; 0: none
    int PrintList = 0;
};

class IImporter;
// Shows the import window for an importer (installed by the window
// library); true when it closed with OK.  Without it nothing is imported.
using TImportHandler = std::function<bool(IImporter &importer)>;
TImportHandler &ImportWindowHandler();

// Asks a delete confirmation with exactly this text; true for OK.
bool AskDelete(const QString &text);

template <class Set, class R>
class TRecordList : public Set {
public:
    // The editor callbacks handed to OnEdit.
    struct Callbacks {
        std::function<bool(R &)> Save;
        std::function<bool(const R &, R &)> Prior;
        std::function<bool(const R &, R &)> Next;
    };
    std::function<void(const R &record, const Callbacks &callbacks)> OnEdit;
    std::function<void(const R &record)> OnPick;

    const TListKind &ListKind() const { return m_kind; }
    // The data class's save the save callback goes through (with the record
    // as read, or null).
    const std::function<bool(R &, const R *)> &DataSave() const { return m_save; }

    void New() { openEditor(R{}); }
    // A copy of the current record as a new one.
    void Copy()
    {
        if (this->DataSet()->IsEmpty())
            return;
        R r = current();
        r.*m_key = 0;
        openEditor(r);
    }
    void Edit()
    {
        if (this->DataSet()->IsEmpty())
            return;
        if (m_kind.EditRight && !gOperator.CheckRight(m_kind.EditRight, false))
            return;
        openEditor(current());
    }
    void Pick()
    {
        if (!this->DataSet()->IsEmpty() && OnPick)
            OnPick(current());
    }
    // The save callback: the data class's save, then the record into the
    // cached rows (its key's row edited, or a row appended).  A failed save
    // leaves the rows as they were.
    bool SaveRecord(R &r)
    {
        if (m_kind.SaveRight && !gOperator.CheckRight(m_kind.SaveRight, false))
            return false;
        // The cached row of a stored record is the record as this list read
        // it: the save writes only what was changed since.
        TDataSet *cached = this->DataSet();
        R read;
        const bool known = r.*m_key > 0 && cached->Active() && cached->Locate(m_keyField, r.*m_key);
        if (known)
            read = current();
        if (!m_save(r, known ? &read : nullptr))
            return false;
        TDataSet *ds = this->DataSet();
        if (ds->Active()) {
            if (ds->Locate(m_keyField, r.*m_key))
                ds->Edit();
            else
                ds->Append();
            this->SetAsData(r);
            ds->Post();
        }
        return true;
    }
    // The cached record before or after the record's key; false at either
    // end and for an empty list.
    bool PriorRecord(const R &from, R &out) { return neighbour(from, -1, out); }
    bool NextRecord(const R &from, R &out) { return neighbour(from, 1, out); }
    // Right, confirmation, removal, cached row.  True when deleted.
    bool Delete()
    {
        TDataSet *ds = this->DataSet();
        if (!ds->Active() || ds->IsEmpty())
            return false;
        if (m_kind.DeleteRight && !gOperator.CheckRight(m_kind.DeleteRight, false))
            return false;
        const R r = current();
        if (!canDelete(r))
            return false;
        if (!AskDelete(m_kind.ConfirmText.contains(QLatin1String("%1")) && m_name ? m_kind.ConfirmText.arg(m_name(r))
                                                                       : m_kind.ConfirmText))
            return false;
        if (!m_remove(r)) {
            if (!m_kind.FailureText.isEmpty())
                MessageSink().show(MsgKind::Information, QStringLiteral("信息"), m_kind.FailureText, MsgButtons::Ok);
            return false;
        }
        if (ds->Locate(m_keyField, r.*m_key))
            ds->Delete();
        return true;
    }
    // The current record alone, or every row with the filter values (as the
    // second data set); false when the kind has no such report or no
    // printing is installed.
    bool PrintOne()
    {
        TDataSet *ds = this->DataSet();
        if (!m_kind.PrintOne || !ds->Active() || ds->IsEmpty())
            return false;
        const TBookmark only = ds->GetBookmark();
        const TField *keyField = ds->FieldByName(m_keyField);
        const qint64 key = keyField->AsLargeInt();
        ds->SetFilter([keyField, key](const TDataSet &set, int storageRow) {
            return set.StorageValue(storageRow, keyField).toLongLong() == key;
        });
        bool printed = false;
        try {
            printed = PrintDataSets({ds}, m_kind.PrintOne);
        } catch (...) {
            ds->ClearFilter();
            ds->GotoBookmark(only);
            throw;
        }
        ds->ClearFilter();
        ds->GotoBookmark(only);
        return printed;
    }
    bool PrintList()
    {
        if (!m_kind.PrintList)
            return false;
        return PrintDataSets({this->DataSet(), this->Where()->DataSet()}, m_kind.PrintList);
    }

protected:
    TRecordList(const TListKind &kind, int R::*key, const char *keyField, std::function<bool(R &)> save,
                std::function<bool(const R &)> remove)
        : m_kind(kind), m_key(key), m_keyField(QString::fromLatin1(keyField)),
          m_save([save = std::move(save)](R &r, const R *) { return save(r); }),
          m_remove(std::move(remove))
    {
    }
    // A save that takes the record as this list read it (null for a new
    // record or one not among the cached rows).
    TRecordList(const TListKind &kind, int R::*key, const char *keyField, std::function<bool(R &, const R *)> save,
                std::function<bool(const R &)> remove)
        : m_kind(kind), m_key(key), m_keyField(QString::fromLatin1(keyField)), m_save(std::move(save)),
          m_remove(std::move(remove))
    {
    }
    // The name the confirmation shows.
    std::function<QString(const R &)> m_name;

    virtual R current() const { return this->AsData(); }
    // Checked before the confirmation; shows its own message when false.
    virtual bool canDelete(const R &) { return true; }

private:
    void openEditor(const R &r)
    {
        if (!OnEdit)
            return;
        Callbacks c;
        c.Save = [this](R &rec) { return SaveRecord(rec); };
        c.Prior = [this](const R &from, R &out) { return PriorRecord(from, out); };
        c.Next = [this](const R &from, R &out) { return NextRecord(from, out); };
        OnEdit(r, c);
    }
    bool neighbour(const R &from, int step, R &out)
    {
        TDataSet *ds = this->DataSet();
        if (!ds->Active() || !CachedNeighbour(*ds, m_keyField, from.*m_key, step))
            return false;
        out = current();
        return true;
    }

    TListKind m_kind;
    int R::*m_key;
    QString m_keyField;
    std::function<bool(R &, const R *)> m_save;
    std::function<bool(const R &)> m_remove;
};

class TContractImporter;

class TContractList : public TRecordList<TContractSet, RContract> {
public:
    TContractList();
    // Right 27; the import window (installed by the window library) with a
    // contract importer; true when it closed with OK.
    bool Import();
};
class TRewardList : public TRecordList<TRewardSet, RReward> {
public:
    TRewardList();
};
class TTestList : public TRecordList<TTestSet, RTest> {
public:
    TTestList();
};
class TVacationList : public TRecordList<TVacationSet, RVacation> {
public:
    TVacationList();
};
class TPostmoveList : public TRecordList<TPostmoveSet, RPostmove> {
public:
    TPostmoveList();
};
class TTrialList : public TRecordList<TTrialSet, REmpTrial> {
public:
    TTrialList();
};
class TZpapplyList : public TRecordList<TZpapplySet, RZpapply> {
public:
    TZpapplyList();

protected:
    RZpapply current() const override { return GetRecord(); }
};
class TTrainList : public TRecordList<TTrainSet, RTrain> {
public:
    TTrainList();
};

class TTrainOrganList : public TRecordList<TTrainOrganSet, RTrainOrgan> {
public:
    TTrainOrganList();
};
class TZpjobList : public TRecordList<TZpjobSet, RZpjob> {
public:
    TZpjobList();
};

// The generic list window's operations, in this order.
class IViewList {
public:
    virtual ~IViewList() = default;
    virtual void ViewNew() = 0;
    virtual void ViewEdit() = 0;
    virtual bool ViewDelete() = 0;
    virtual int ViewRefresh() = 0;
    virtual void ViewPick() = 0;
};

class TTrainCourseList : public TRecordList<TTrainCourseSet, RTrainCourse>, public IViewList {
public:
    TTrainCourseList();
    void ViewNew() override { New(); }
    void ViewEdit() override { Edit(); }
    bool ViewDelete() override { return Delete(); }
    int ViewRefresh() override { return Search(); }
    void ViewPick() override { Pick(); }
};
class TToolList : public TRecordList<TToolSet, RTool>, public IViewList {
public:
    TToolList();
    void ViewNew() override { New(); }
    void ViewEdit() override { Edit(); }
    bool ViewDelete() override { return Delete(); }
    int ViewRefresh() override { return Search(); }
    void ViewPick() override { Pick(); }
};
class TTooluseList : public TRecordList<TTooluseSet, RTooluse> {
public:
    TTooluseList();
};

// The leaving list: save leaving, save return, cancel leaving, and a delete
// that undoes the return (when the employee has not left again since).
class TEmpbackList : public TRecordList<TEmpbackSet, REmpback> {
public:
    TEmpbackList();
    bool SaveLeavingRecord(REmpback &r);
    bool SaveReturnRecord(REmpback &r);
    bool CancelLeavingRecord(const REmpback &r);

protected:
    bool canDelete(const REmpback &r) override { return TEmpbackSet::CanCancelReturn(r); }
};
