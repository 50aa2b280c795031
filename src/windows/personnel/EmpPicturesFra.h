#pragma once
// "图片信息": an employee's further pictures (scanned documents and the
// like) in a picture strip, with "打开", "添加", "重命名" and "删除" on a
// toolbar and in the strip's menus.  Every change is stored at once through
// the picture data class and needs right 9; a picture that cannot be
// decoded shows a stand-in while the others show as usual.

#include "personnel/EmployeeRecords.h"
#include "toolkit/QxPicture.h"

#include <QWidget>

class QAction;
class TqxImageBox;
class TqxPhoto;

// Stored pictures as the windows show them, and back.
namespace PictureForms {
TPicture Shown(const TStoredPicture &picture);
TStoredPicture Stored(const TPicture &picture);
// True when an image dialog hands back the picture it was given.
bool Same(const TPicture &a, const TPicture &b);
}

class TEmpPicturesFra : public QWidget {
    Q_OBJECT
public:
    explicit TEmpPicturesFra(QWidget *parent = nullptr);

    // The pictures of an employee (empId 0: none may be added).
    void Load(int empId, const REmpimgs &images);
    const REmpimgs &Images() const { return m_images; }

    void AddPicture();
    void OpenPicture();
    void RenamePicture();
    void DeletePicture();

    TqxImageBox *ImageBox1;
    QAction *actPicOpen1, *actPicAdd1, *actPicRename1, *actPicDelete1;

    // The picture files pictures may come from, by extension.
    static const QStringList &Extensions();

Q_SIGNALS:
    // A picture was added, changed, renamed or deleted.
    void changed();

private:
    void showAll();
    void updateActions();
    bool mayChange() const;
    REmpimg *recordOf(const TqxPhoto *photo);

    int m_empId = 0;
    REmpimgs m_images;
};
