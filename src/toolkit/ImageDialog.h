#pragma once
// The image dialog "图像": shows a picture, loads one from a file, writes it
// to a file or clears it.  The opener hands the picture in, optionally its
// extension and a save step, shows the dialog modally and on OK reads the
// picture back.

#include "toolkit/BaseWindows.h"
#include "toolkit/QxPicture.h"

#include <functional>

class QAction;
class QScrollArea;
class QToolBar;

class TImageDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TImageDlgFrm(QWidget *parent = nullptr);

    void ShowPicture(const TPicture &picture);
    TPicture Picture() const { return m_picture; }
    QString Ext() const { return m_picture.Ext(); }
    void SetExt(const QString &ext);
    // Runs on "确定": the dialog closes with OK only when it accepts the
    // picture (it shows its own message otherwise).
    std::function<bool(const TPicture &)> SaveStep;

    QAction *LoadBtn1 = nullptr;     // "载入"
    QAction *ExportBtn1 = nullptr;   // "输出"
    QAction *ClearBtn1 = nullptr;    // "清除"
    QAction *CancelBtn1 = nullptr;   // "取消"
    QAction *OkBtn1 = nullptr;       // "确定"
    QToolBar *ToolBar1 = nullptr;
    TqxImage *Image1 = nullptr;

    static const QString kFilter;

public Q_SLOTS:
    void LoadClick();
    void ExportClick();
    void ClearClick();
    void OkClick();

private:
    void showCurrent();
    void growToPicture();

    TPicture m_picture;
    QScrollArea *m_scroll;
};
