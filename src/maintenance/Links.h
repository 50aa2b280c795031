#pragma once
// Entries of the tools menu: web links, documents and programs, stored in
// the table "link" so that every workstation shows the same tools.

#include "data/RecordSet.h"

#include <QString>
#include <QUrl>
#include <functional>

class TLink {
public:
    // The file of a web link (kept as stored by earlier versions); the
    // address is in lpParameters.
    static inline const QString kWebLink = QStringLiteral("IEXPLORE.EXE");

    int Id = -1;
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;

    bool IsWebLink() const { return lpFile == kWebLink; }
    bool LoadLink(int id);
    bool InsertLink();
    bool UpdateLink();
    bool DeleteLink();
    // Opens the entry: a web address (http or https only) in the default
    // browser; a program with its parameters as an argument list, never
    // through a shell; a document with its default program.  Throws EError
    // with the reason when it cannot be opened.
    void RunLink() const;

    // What RunLink hands over to the desktop (replaceable for tests).
    static std::function<bool(const QUrl &)> OpenUrl;
    static std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
};

class TLinkSet : public TRecordSet {
public:
    TLinkSet();   // every entry in Id order
};
