/*
 * Reads and writes an employee's single photograph (table photo, keyed by EmpId) and his further
 * images (table empimages, keyed by Id). OpenFor opens a set for display, while the static
 * functions read or write directly with their own queries. Every write runs inside
 * ChangeHistory::Tracked with a row reference naming the table, key and captioned columns, so the
 * change history records it. Pictures are stored in their own format when the table knows it, else
 * converted to JPEG.
 */
#include "personnel/EmployeeDetails.h"

#include "admin/ChangeHistory.h"
#include "data/DataClass.h"
#include "personnel/EmployeeRows.h"

using namespace EmpRows;

namespace {

// The pictures' rows as the change history names their fields; the
// pictures themselves are recorded by their size.
ChangeHistory::RRowRef photoRow(int empId)
{
    return {QStringLiteral("photo"), QStringLiteral("EmpId"), empId, nullptr,
            {{QStringLiteral("photo"), QStringLiteral("照片")}, {QStringLiteral("ext"), QStringLiteral("照片格式")}}};
}

ChangeHistory::RRowRef imageRow(const QVariant &id, const int *idAfter = nullptr)
{
    return {QStringLiteral("empimages"), QStringLiteral("Id"), id, idAfter,
            {{QStringLiteral("photo"), QStringLiteral("图片")},
             {QStringLiteral("subject"), QStringLiteral("图片名称")},
             {QStringLiteral("ext"), QStringLiteral("图片格式")}}};
}

} // namespace

// ============================================================================
// Photograph
// ============================================================================

TPhotoSet::TPhotoSet()
{
    m_empId = AddField(TIntegerField, QStringLiteral("EmpId"), 0, true, QStringLiteral("EmpId"));
    m_ext = AddField(TWideStringField, QStringLiteral("Ext"), 10, true, QStringLiteral("Ext"));
    m_photo = AddField(TBlobField, QStringLiteral("Photo"), 0, true, QStringLiteral("Photo"));
}

void TPhotoSet::OpenFor(int empId)
{
    // The selected fields match those declared in the constructor.
    Open(QStringLiteral("select * from photo where EmpId=:EmpId"), {DBParam(QStringLiteral("EmpId"), empId)});
}

TStoredPicture TPhotoSet::LoadPhoto(int empId)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Ext, Photo from photo where EmpId=:EmpId"),
                                      {DBParam(QStringLiteral("EmpId"), empId)});
    TStoredPicture p;
    // With no row the default, empty picture is returned.
    if (q.next())
        p = TStoredPicture::FromBytes(q.value(1).toByteArray(), q.value(0).toString());
    q.finish();
    return p;
}

bool TPhotoSet::SavePhoto(int empId, const TStoredPicture &picture)
{
    const TDBParameters key = {DBParam(QStringLiteral("EmpId"), empId)};
    // An empty picture deletes the row and reports success even when the employee had no
    // photograph.
    if (picture.IsEmpty()) {
        ChangeHistory::Tracked({photoRow(empId)},
                               [&] { gDatabase->Execute(QStringLiteral("delete from photo where EmpId=:EmpId"), key); });
        return true;
    }
    // A picture that yields no JPEG bytes is refused before anything is tracked or written.
    const QByteArray bytes = picture.JpegBytes();
    if (bytes.isEmpty())
        return false;
    const TDBParameters p = {DBParam(QStringLiteral("EmpId"), empId), DBParam(QStringLiteral("Ext"), QStringLiteral(".jpg"))};
    const TxDBParameters blob = {DBBlobParam(QStringLiteral("Photo"), bytes)};
    return ChangeHistory::Tracked({photoRow(empId)}, [&] {
        // The existence check sits inside the tracked action, so the insert-or-update choice is
        // made against the row the history sees. Either way the extension becomes ".jpg" and
        // exactly one affected row counts as success.
        if (!exists(QStringLiteral("select EmpId from photo where EmpId=:EmpId"), key)) {
            return gDatabase->ExecSQL(QStringLiteral("insert into photo(EmpId, Ext, Photo) values (:EmpId, :Ext, :Photo)"), p, blob)
                == 1;
        }
        return gDatabase->ExecSQL(QStringLiteral("update photo set Ext=:Ext, Photo=:Photo where EmpId=:EmpId"), p, blob) == 1;
    });
}

// ============================================================================
// Further images
// ============================================================================

TEmpimgSet::TEmpimgSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, true, QStringLiteral("Id"));
    m_empId = AddField(TIntegerField, QStringLiteral("EmpId"), 0, true, QStringLiteral("EmpId"));
    m_ext = AddField(TWideStringField, QStringLiteral("Ext"), 10, true, QStringLiteral("Ext"));
    m_subject = AddField(TWideStringField, QStringLiteral("Subject"), 30, true, QStringLiteral("Subject"));
    m_photo = AddField(TBlobField, QStringLiteral("Photo"), 0, true, QStringLiteral("Photo"));
}

void TEmpimgSet::OpenFor(int empId)
{
    Open(QStringLiteral("select * from empimages where EmpId=:EmpId order by Id"), {DBParam(QStringLiteral("EmpId"), empId)});
}

REmpimgs TEmpimgSet::LoadImages(int empId)
{
    // The Id order matches OpenFor, so both list the images the same way.
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select Id, EmpId, Ext, Subject, Photo from empimages where EmpId=:EmpId order by Id"),
        {DBParam(QStringLiteral("EmpId"), empId)});
    REmpimgs out;
    while (q.next()) {
        REmpimg r;
        r.Id = q.value(0).toInt();
        r.EmpId = q.value(1).toInt();
        r.Ext = q.value(2).toString();
        r.Subject = q.value(3).toString();
        r.State = -1;
        // Each row is decoded on its own, so one undecodable image does not stop the others from
        // loading.
        r.Picture = TStoredPicture::FromBytes(q.value(4).toByteArray(), r.Ext);
        out << r;
    }
    q.finish();
    return out;
}

namespace {

// The bytes and extension an image is stored with: its own when the table
// knows the format, else JPEG.
QPair<QByteArray, QString> storedForm(const REmpimg &r)
{
    // The record's extension wins, and the picture's own extension is used only when the record
    // has none. Example: an empty Ext with a picture ".png" that the table knows keeps the PNG
    // bytes and ".png". An unknown extension or missing bytes falls back to JPEG with ".jpg", and
    // empty JPEG bytes make the callers refuse.
    const QString ext = r.Ext.isEmpty() ? r.Picture.Ext() : r.Ext;
    if (TStoredPicture::KnownExt(ext) && !r.Picture.Bytes().isEmpty())
        return {r.Picture.Bytes(), ext};
    return {r.Picture.JpegBytes(), QStringLiteral(".jpg")};
}

} // namespace

bool TEmpimgSet::AddImage(REmpimg &r)
{
    // Named copies: a lambda below uses them (clang before 16 cannot capture
    // structured bindings).
    const QPair<QByteArray, QString> stored = storedForm(r);
    const QByteArray &bytes = stored.first;
    const QString &ext = stored.second;
    if (bytes.isEmpty())
        return false;
    int key = 0;
    // The key is only drawn inside the action, after the row reference was built with 0. The
    // reference therefore carries a pointer to key, which the action fills once the insert is
    // done.
    const int rows = ChangeHistory::Tracked({imageRow(0, &key)}, [&] {
        const int id = NextKey(QStringLiteral("empimages"));
        const int n = gDatabase->ExecSQL(
            QStringLiteral("insert into empimages(EmpId, Subject, Ext, Photo, Id)values(:EmpId, :Subject, :Ext, :Photo, :Id)"),
            {DBParam(QStringLiteral("EmpId"), r.EmpId), DBParam(QStringLiteral("Subject"), r.Subject),
             DBParam(QStringLiteral("Ext"), ext), DBParam(QStringLiteral("Id"), id)},
            {DBBlobParam(QStringLiteral("Photo"), bytes)});
        key = id;
        return n;
    });
    if (rows != 1)
        return false;
    // Key and stored extension are copied back only after exactly one row was inserted, so a
    // failed insert leaves the record as it was.
    r.Id = key;
    r.Ext = ext;
    return true;
}

bool TEmpimgSet::UpdateImage(REmpimg &r)
{
    const QPair<QByteArray, QString> stored = storedForm(r);
    const QByteArray &bytes = stored.first;
    const QString &ext = stored.second;
    if (bytes.isEmpty())
        return false;
    const int rows = ChangeHistory::Tracked({imageRow(r.Id)}, [&] {
        // Every column, EmpId included, is rewritten from the record.
        return gDatabase->ExecSQL(
            QStringLiteral("update empimages set EmpId=:EmpId, Subject=:Subject, Ext=:Ext, Photo=:Photo where Id=:Id"),
            {DBParam(QStringLiteral("EmpId"), r.EmpId), DBParam(QStringLiteral("Subject"), r.Subject),
             DBParam(QStringLiteral("Ext"), ext), DBParam(QStringLiteral("Id"), r.Id)},
            {DBBlobParam(QStringLiteral("Photo"), bytes)});
    });
    if (rows == 1)
        r.Ext = ext;
    return rows == 1;
}

bool TEmpimgSet::RenameImage(const REmpimg &r)
{
    // Photo and extension are left untouched; success means exactly one row changed.
    return ChangeHistory::Tracked({imageRow(r.Id)}, [&] {
        return gDatabase->ExecSQL(QStringLiteral("update empimages set Subject=:Subject where Id=:Id"),
                                  {DBParam(QStringLiteral("Subject"), r.Subject), DBParam(QStringLiteral("Id"), r.Id)})
            == 1;
    });
}

bool TEmpimgSet::RemoveImage(const REmpimg &r)
{
    return ChangeHistory::Tracked({imageRow(r.Id)}, [&] {
        return gDatabase->ExecSQL(QStringLiteral("delete from empimages where Id=:Id"), {DBParam(QStringLiteral("Id"), r.Id)}) == 1;
    });
}
