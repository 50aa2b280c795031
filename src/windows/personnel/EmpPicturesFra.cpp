/*
 * Shows an employee's stored pictures as photos in an image box and lets the operator open, add,
 * rename and delete them. Load keeps the employee id and a copy of the records. showAll rebuilds
 * the photos from that copy and tags each with its record Id, so recordOf can map a selected photo
 * back. Each change is first written through TEmpimgSet and reaches m_images and the box only when
 * the store succeeds, after which changed is emitted. PictureForms converts between the stored
 * form, whose extension keeps a leading dot, and the shown form without it.
 */
#include "windows/personnel/EmpPicturesFra.h"

#include "admin/Operator.h"
#include "data/MessageSink.h"
#include "data/Schema.h"
#include "data/qxLib.h"
#include "personnel/EmployeeDetails.h"
#include "toolkit/BaseWindows.h"
#include "toolkit/ImageDialog.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxPhoto.h"
#include "toolkit/Shell.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// mayChange checks the operator against this right.
enum : int { rtEmployee = 9 };

QString S(const char *text) { return QString::fromUtf8(text); }

const QString kNotStored = QStringLiteral("\r\n没有成功保存图片信息.\t");

void showError(const QString &text) { MessageSink().show(MsgKind::Error, S("错误"), text, MsgButtons::Ok); }

// The length of a picture's name.
int subjectSize() { return FixedTextSize(QStringLiteral("empimages"), QStringLiteral("Subject")); }

} // namespace

namespace PictureForms {

// Example: a stored picture with ".png" shows with extension "png"; one with no image shows as an
// empty TPicture.
TPicture Shown(const TStoredPicture &picture)
{
    if (!picture.HasImage())
        return TPicture();
    QString ext = picture.Ext();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return TPicture(picture.Image(), ext);
}

TStoredPicture Stored(const TPicture &picture)
{
    if (picture.IsEmpty())
        return TStoredPicture();
    // The dot comes back: "png" is stored as ".png", and an empty extension stays empty.
    return TStoredPicture::FromBytes(picture.Data(), picture.Ext().isEmpty() ? QString() : QLatin1Char('.') + picture.Ext());
}

bool Same(const TPicture &a, const TPicture &b)
{
    // Two empty pictures match; otherwise both must hold images with the same cacheKey, so a
    // replaced image counts as changed.
    return a.IsEmpty() == b.IsEmpty() && (a.IsEmpty() || a.Image().cacheKey() == b.Image().cacheKey());
}

} // namespace PictureForms

const QStringList &TEmpPicturesFra::Extensions()
{
    static const QStringList exts = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                     QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("gif")};
    return exts;
}

TEmpPicturesFra::TEmpPicturesFra(QWidget *parent) : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actPicOpen1 = CommandAction(this, S("打开"), QStringLiteral("actPicOpen1"), [this] { OpenPicture(); });
    actPicAdd1 = CommandAction(this, S("添加"), QStringLiteral("actPicAdd1"), [this] { AddPicture(); });
    actPicRename1 = CommandAction(this, S("重命名"), QStringLiteral("actPicRename1"), [this] { RenamePicture(); });
    actPicDelete1 = CommandAction(this, S("删除"), QStringLiteral("actPicDelete1"), [this] { DeletePicture(); });
    bar->addActions({actPicOpen1, actPicAdd1, actPicRename1, actPicDelete1});
    box->addWidget(bar);
    ImageBox1 = new TqxImageBox(this);
    ImageBox1->setObjectName(QStringLiteral("ImageBox1"));
    box->addWidget(ImageBox1, 1);
    QMenu *menu = ImageBox1->PhotoMenu();
    menu->addAction(actPicOpen1);
    menu->addSeparator();
    menu->addActions({actPicAdd1, actPicRename1});
    menu->addSeparator();
    menu->addAction(actPicDelete1);
    // The empty area's menu offers only adding, while the photo menu holds all four actions.
    ImageBox1->BoxMenu()->addAction(actPicAdd1);
    connect(ImageBox1, &TqxImageBox::selectionChanged, this, [this] { updateActions(); });
    connect(ImageBox1, &TqxImageBox::openPhoto, this, [this](TqxPhoto *) { RunCommand([this] { OpenPicture(); }); });
    // Called here so Open, Rename and Delete start disabled until a photo is selected; Add is
    // never disabled here and relies on mayChange instead.
    updateActions();
}

void TEmpPicturesFra::Load(int empId, const REmpimgs &images)
{
    m_empId = empId;
    m_images = images;
    showAll();
}

void TEmpPicturesFra::showAll()
{
    ImageBox1->ClearPhotos();
    for (const REmpimg &img : m_images) {
        TqxPhoto *photo = ImageBox1->AddPhoto(PictureForms::Shown(img.Picture), img.Subject, img.Id, img.Ext);
        if (!img.Picture.HasImage())
            photo->setToolTip(img.Picture.Error());
    }
    ImageBox1->Arrange();
    updateActions();
}

void TEmpPicturesFra::updateActions()
{
    const bool selected = ImageBox1->SelectedPhoto() != nullptr;
    for (QAction *a : {actPicOpen1, actPicRename1, actPicDelete1})
        a->setEnabled(selected);
}

// Needs an employee key above 0 as well as rtEmployee, so after Load with 0 every change is
// blocked.
bool TEmpPicturesFra::mayChange() const { return m_empId > 0 && gOperator.CheckRight(rtEmployee, false); }

// The pointer goes into m_images and is only good until that list changes.
REmpimg *TEmpPicturesFra::recordOf(const TqxPhoto *photo)
{
    if (!photo)
        return nullptr;
    for (REmpimg &r : m_images)
        if (r.Id == photo->Tag())
            return &r;
    return nullptr;
}

void TEmpPicturesFra::AddPicture()
{
    if (!mayChange())
        return;
    // With the six extensions, both %1 places become "jpg;*.jpeg;*.bmp;*.ico;*.png;*.gif", so each
    // reads "*.jpg;...;*.gif".
    const QString filter = S("图片文件 (*.%1)|*.%1").arg(Extensions().join(QStringLiteral(";*.")));
    const QString path = Shell::AskOpenFileName(this, S("打开图片"), filter, QString());
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    // The suffix is lowered first, so "Scan.JPG" passes.
    if (!Extensions().contains(file.suffix().toLower())) {
        MessageSink().show(MsgKind::Information, kInfoCaption,
                           S("\r\n对不起, 不能添加这种文件. 图片文件的扩展名须是 %1 之一.\t").arg(Extensions().join(QStringLiteral(", "))),
                           MsgButtons::Ok);
        return;
    }
    REmpimg r;
    r.Picture = TStoredPicture::FromFile(path);   // too large or no picture: refused with the reason
    // The proposed name is the file name without its last suffix, cut to the column's length:
    // "id.front.png" gives "id.front".
    QString name = file.completeBaseName().left(subjectSize());
    if (!InputQuery(this, S("提示"), S("请输入图片名称"), name, subjectSize()))
        return;
    r.EmpId = m_empId;
    // Kept with a leading dot, the form PictureForms::Shown strips.
    r.Ext = QLatin1Char('.') + file.suffix().toLower();
    r.Subject = name;
    if (!TEmpimgSet::AddImage(r)) {
        showError(kNotStored);
        return;
    }
    m_images << r;
    // Only the new photo is added, so the others keep their place and selection.
    ImageBox1->AddPhoto(PictureForms::Shown(r.Picture), r.Subject, r.Id, r.Ext);
    ImageBox1->Arrange();
    Q_EMIT changed();
}

void TEmpPicturesFra::OpenPicture()
{
    const REmpimg *r = recordOf(ImageBox1->SelectedPhoto());
    if (!r)
        return;
    TImageDlgFrm dlg(this);
    const TPicture shown = PictureForms::Shown(r->Picture);
    dlg.ShowPicture(shown);
    // Inside the save step, the record is found again by this id rather than through r.
    const int id = r->Id;
    bool stored = false;
    dlg.SaveStep = [this, id, &shown, &stored](const TPicture &picture) {
        // A picture with no width means none was chosen.
        if (picture.Width() <= 0) {
            ShowInfo(S("对不起, 必须选择一个图片文件."));
            return false;
        }
        // An unchanged picture is accepted without storing, so stored stays false and nothing
        // reloads; the right is checked only after this test.
        if (PictureForms::Same(picture, shown))
            return true;   // unchanged
        if (!mayChange())
            return false;
        for (REmpimg &rec : m_images) {
            if (rec.Id != id)
                continue;
            // The change is made on a copy and reaches m_images only after UpdateImage succeeds.
            REmpimg next = rec;
            next.Picture = PictureForms::Stored(picture);
            next.Ext = next.Picture.Ext();
            if (!TEmpimgSet::UpdateImage(next)) {
                showError(kNotStored);
                return false;
            }
            rec = next;
            stored = true;
            return true;
        }
        return false;
    };
    if (dlg.exec() != QDialog::Accepted || !stored)
        return;
    // Rebuilt from m_images so the photo shows its new image.
    showAll();
    Q_EMIT changed();
}

void TEmpPicturesFra::RenamePicture()
{
    TqxPhoto *photo = ImageBox1->SelectedPhoto();
    REmpimg *r = recordOf(photo);
    if (!r || !mayChange())
        return;
    QString name = r->Subject;
    if (!InputQuery(this, S("提示"), S("请输入图片名称"), name, subjectSize()))
        return;
    REmpimg renamed = *r;
    renamed.Subject = name;
    if (!TEmpimgSet::RenameImage(renamed)) {
        showError(kNotStored);
        return;
    }
    // Record and caption change in place only after the store has taken the new name.
    r->Subject = name;
    photo->SetCaption(name);
    Q_EMIT changed();
}

void TEmpPicturesFra::DeletePicture()
{
    TqxPhoto *photo = ImageBox1->SelectedPhoto();
    const REmpimg *r = recordOf(photo);
    if (!r || !mayChange())
        return;
    if (!ConfirmDeleteItem(r->Subject) || !TEmpimgSet::RemoveImage(*r))
        return;
    // The id is copied first because erasing from m_images invalidates r.
    const int id = r->Id;
    m_images.erase(std::remove_if(m_images.begin(), m_images.end(), [id](const REmpimg &i) { return i.Id == id; }),
                   m_images.end());
    ImageBox1->RemovePhoto(photo);
    // The removed photo was the selected one, so the actions are brought back in line.
    updateActions();
    Q_EMIT changed();
}
