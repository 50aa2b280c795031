/*
 * An image dialog that holds a picture in m_picture: load and clear replace it, export saves it,
 * and OK hands it to SaveStep. showCurrent syncs the image widget and the export and clear buttons
 * after each change. growToPicture enlarges the window, within the screen, when a new picture is
 * larger than the window.
 */
#include "toolkit/ImageDialog.h"

#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QAction>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

const QString TImageDlgFrm::kFilter =
    QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");

TImageDlgFrm::TImageDlgFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("ImageDlgFrm")), m_scroll(new QScrollArea)
{
    setWindowTitle(QStringLiteral("图像"));
    setPosition(Position::CenterOwner);
    resize(420, 340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    LoadBtn1 = ToolBar1->addAction(QStringLiteral("载入"), this, &TImageDlgFrm::LoadClick);
    ExportBtn1 = ToolBar1->addAction(QStringLiteral("输出"), this, &TImageDlgFrm::ExportClick);
    ClearBtn1 = ToolBar1->addAction(QStringLiteral("清除"), this, &TImageDlgFrm::ClearClick);
    ToolBar1->addSeparator();
    CancelBtn1 = ToolBar1->addAction(QStringLiteral("取消"), this, &QDialog::reject);
    OkBtn1 = ToolBar1->addAction(QStringLiteral("确定"), this, &TImageDlgFrm::OkClick);
    layout->addWidget(ToolBar1);
    // The auto-sized image sits in a scroll area, so a picture larger than the window scrolls.
    Image1 = new TqxImage;
    Image1->SetAutoSize(true);
    m_scroll->setWidget(Image1);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll, 1);
    // Shows the empty picture at start, which disables export and clear.
    showCurrent();
}

void TImageDlgFrm::SetExt(const QString &ext) { m_picture.SetExt(ext); }

void TImageDlgFrm::ShowPicture(const TPicture &picture)
{
    m_picture = picture;
    showCurrent();
    growToPicture();
}

void TImageDlgFrm::showCurrent()
{
    Image1->SetPicture(m_picture);
    // An empty picture shrinks the image widget to nothing.
    if (m_picture.IsEmpty())
        Image1->resize(0, 0);
    ExportBtn1->setEnabled(!m_picture.IsEmpty());
    ClearBtn1->setEnabled(!m_picture.IsEmpty());
}

void TImageDlgFrm::growToPicture()
{
    if (m_picture.IsEmpty())
        return;
    // The window only grows. For example, a 420×340 window and a 600×200 picture give a width of
    // 630, while the height stays 340 because 200 is not above 290.
    int w = width();
    int h = height();
    if (m_picture.Width() > w)
        w = m_picture.Width() + 30;
    if (m_picture.Height() > h - 50)
        h = m_picture.Height() + 100;
    // Never beyond the screen: a large picture scrolls instead.
    if (const QScreen *s = screen()) {
        const QSize avail = s->availableGeometry().size();
        w = std::min(w, avail.width());
        h = std::min(h, avail.height());
    }
    resize(w, h);
}

void TImageDlgFrm::LoadClick()
{
    const QString path = Shell::AskOpenFileName(this, QStringLiteral("载入图像"), kFilter, QString());
    if (path.isEmpty())
        return;
    TPicture loaded;
    QString error;
    // The file is loaded into a separate picture, so a failed load cannot touch m_picture.
    if (!loaded.LoadFromFile(path, &error)) {
        ShowInfo(error);   // the picture stays as it was
        return;
    }
    m_picture = loaded;
    showCurrent();
    growToPicture();
}

void TImageDlgFrm::ExportClick()
{
    if (m_picture.IsEmpty())
        return;
    // "jpg" is passed as the default suffix of the saved file.
    const QString path = Shell::AskSaveFileName(this, QStringLiteral("输出图像"), kFilter, QStringLiteral("jpg"), QString());
    if (path.isEmpty())
        return;
    QString error;
    if (!m_picture.SaveToFile(path, &error))
        ShowInfo(error);
}

void TImageDlgFrm::ClearClick()
{
    m_picture.Clear();
    showCurrent();
}

void TImageDlgFrm::OkClick()
{
    // Without a SaveStep, OK simply accepts the dialog.
    if (!SaveStep) {
        accept();
        return;
    }
    bool accepted = false;
    // accepted becomes true only when SaveStep returns true; otherwise the dialog stays open.
    RunCommand([&] { accepted = SaveStep(m_picture); });
    if (accepted)
        accept();
}
