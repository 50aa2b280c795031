#pragma once
// The report designer: the page of a template with its bands as labelled
// strips, the objects on them to insert, select, move, resize, delete, copy
// and paste, a property panel for the selected object, band or page, and a
// tree of the data sets' fields and the variables to drop onto a band.
// It edits only the template model; saving goes through the report's row.

#include "report/ReportTemplate.h"
#include "toolkit/BaseWindows.h"

#include <QList>
#include <QPointF>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class TRep;

class TReportDesignerFrm : public TaFrm {
    Q_OBJECT
public:
    // Starts from the report's current template; the report stays the caller's.
    explicit TReportDesignerFrm(TRep &rep, QWidget *parent = nullptr);

    const TReportTemplate &Template() const { return m_template; }
    int TemplateId() const { return m_id; }

    // Selection: a band alone (object -1), an object on a band, or the page
    // (band -1).
    int SelectedBand() const { return m_band; }
    int SelectedObject() const { return m_object; }
    void Select(int band, int object = -1);
    const TReportObject *SelectedObjectPtr() const;

    // Editing commands.
    void InsertObject(TReportObjectKind kind);
    // What dropping an expression ("[d0.Name]") on a band does: a text object
    // at the point (mm, relative to the band), selected.
    void DropField(int band, const QString &expression, const QPointF &at);
    void MoveSelected(double dxMm, double dyMm);
    void ResizeSelected(double dwMm, double dhMm);
    void SetSelectedGeometry(const QRectF &geometry);
    void DeleteSelected();
    // Adds a band of the kind (a master band on the first data set), in the
    // order bands print; deletes the selected band with its objects.
    void InsertBand(TBandKind kind);
    void DeleteBand();
    void CopySelected();
    void Paste();
    bool HasClipboard() const { return m_hasClip; }

    // File and report commands (each shows its own errors through RunCommand).
    void Preview();
    void Save();
    void SaveAs();
    void Open();
    bool Modified() const { return m_modified; }

    // The band under a point of the scene and the point in mm relative to it;
    // -1 when no band is there.
    int BandAt(const QPointF &scenePos, QPointF *mmInBand = nullptr) const;
    // Millimetres to scene units.
    static constexpr double Scale = 3.0;

    QGraphicsView *View1 = nullptr;
    QTreeWidget *FieldTree1 = nullptr;
    QToolButton *SaveBtn1 = nullptr;
    QToolButton *SaveAsBtn1 = nullptr;
    QToolButton *OpenBtn1 = nullptr;
    QToolButton *PreviewBtn1 = nullptr;
    QToolButton *TextBtn1 = nullptr;
    QToolButton *BandBtn1 = nullptr;
    QToolButton *LineBtn1 = nullptr;
    QToolButton *RectBtn1 = nullptr;
    QToolButton *PictureBtn1 = nullptr;
    QToolButton *DeleteBtn1 = nullptr;
    QToolButton *CopyBtn1 = nullptr;
    QToolButton *PasteBtn1 = nullptr;
    QToolButton *CloseBtn1 = nullptr;

    // Object properties.
    QGroupBox *ObjectBox1 = nullptr;
    QLineEdit *TextEdit1 = nullptr;
    QDoubleSpinBox *LeftSpin1 = nullptr;
    QDoubleSpinBox *TopSpin1 = nullptr;
    QDoubleSpinBox *WidthSpin1 = nullptr;
    QDoubleSpinBox *HeightSpin1 = nullptr;
    QDoubleSpinBox *FontSizeSpin1 = nullptr;
    QCheckBox *BoldCheck1 = nullptr;
    QComboBox *AlignBox1 = nullptr;
    QCheckBox *FrameCheck1 = nullptr;
    QLineEdit *FormatEdit1 = nullptr;
    QCheckBox *WrapCheck1 = nullptr;
    QCheckBox *StretchCheck1 = nullptr;
    // Band properties.
    QGroupBox *BandBox1 = nullptr;
    QDoubleSpinBox *BandHeightSpin1 = nullptr;
    QComboBox *DataSetBox1 = nullptr;
    QLineEdit *GroupEdit1 = nullptr;       // the expression whose change starts a group
    QCheckBox *NewPageCheck1 = nullptr;
    QCheckBox *StretchBandCheck1 = nullptr;
    // Page properties.
    QGroupBox *PageBox1 = nullptr;
    QComboBox *OrientationBox1 = nullptr;
    QDoubleSpinBox *MarginLeftSpin1 = nullptr;
    QDoubleSpinBox *MarginTopSpin1 = nullptr;
    QDoubleSpinBox *MarginRightSpin1 = nullptr;
    QDoubleSpinBox *MarginBottomSpin1 = nullptr;

    // Shows the designer on the report modally (the designer of TRep), with
    // stay-on-top windows lowered meanwhile.
    static void Show(TRep &rep, QWidget *parent = nullptr);
    // Makes TRep::Design open this window.
    static void Install();

    // Keys of the page view: arrows move the selection 1 mm (with Shift they
    // resize it), Delete deletes, Ctrl+C copies and Ctrl+V pastes.  True when used.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    // The end of a mouse move of an object in the view.
    void ObjectDragged(int band, int object, const QPointF &newScenePos);

private:
    void buildPanel(QWidget *panel);
    void fillTree();
    void rebuild();
    void updatePanel();
    void applyObject();
    void applyBand();
    void applyPage();
    void changed();
    double bandTop(int band) const;
    QString uniqueName(TReportObjectKind kind) const;

    TRep &m_rep;
    TReportTemplate m_template;
    int m_id = 0;
    int m_band = -1;
    int m_object = -1;
    TReportObject m_clip;
    bool m_hasClip = false;
    bool m_modified = false;
    bool m_updating = false;
    QGraphicsScene *m_scene = nullptr;
};
