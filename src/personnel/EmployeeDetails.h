#pragma once
// An employee's photograph and his further images (scanned documents and
// the like).  Pictures are written back exactly as they were read.

#include "data/RecordSet.h"
#include "personnel/EmployeeRecords.h"

class TPhotoSet : public TQuerySet {
public:
    TPhotoSet();
    void OpenFor(int empId);

    // The employee's photograph; an empty picture when he has none.
    static TStoredPicture LoadPhoto(int empId);
    // Writes the photograph as JPEG (a JPEG picture byte for byte), or
    // deletes it when the picture is empty.  True when the row was written
    // (or deleted); false for a picture that cannot be stored as JPEG.
    static bool SavePhoto(int empId, const TStoredPicture &picture);

    TField *EmpIdFld() const { return m_empId; }
    TField *ExtFld() const { return m_ext; }
    TField *PhotoFld() const { return m_photo; }

private:
    TField *m_empId, *m_ext, *m_photo;
};

class TEmpimgSet : public TQuerySet {
public:
    TEmpimgSet();
    void OpenFor(int empId);

    // One record per image, in key order.  An image that cannot be decoded
    // (unknown extension or damaged bytes) comes with an empty image and its
    // Picture's Error() "未知的图片格式!"; the others load all the same.
    static REmpimgs LoadImages(int empId);
    // Inserts the image; the new key goes into the record on success only.
    // A picture in a format the table does not know is stored as JPEG.
    static bool AddImage(REmpimg &r);
    static bool UpdateImage(REmpimg &r);
    // Changes the subject only.
    static bool RenameImage(const REmpimg &r);
    static bool RemoveImage(const REmpimg &r);

private:
    TField *m_id, *m_empId, *m_ext, *m_subject, *m_photo;
};
