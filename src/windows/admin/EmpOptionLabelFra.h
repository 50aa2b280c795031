#pragma once
// The option page "标签定义": the captions of the relabelled employee fields
// (file number, post, political status, employment form) and of the
// user-defined text, number and date fields.  Saving stores them and tells
// the open windows to re-caption.

#include "toolkit/OptionFrame.h"

#include <QHash>

class TqxEdit;

class TEmpOptionLabelFra : public TOptionFrame {
    Q_OBJECT
public:
    explicit TEmpOptionLabelFra(QWidget *parent = nullptr);

    void LoadOptions() override;
    void SaveOptions() override;

    // The edit of a caption key (101 to 118, 125 to 128).
    TqxEdit *EditOf(int key) const { return m_edits.value(key); }

private:
    QHash<int, TqxEdit *> m_edits;
};
