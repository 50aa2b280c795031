#pragma once
// The base of the option pages: the options editor adds a page, which loads
// its options at once, and saves every page in tab order on "确定".  A page
// that cannot save throws EError and the editor stays open.

#include <QFrame>

class TOptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TOptionFrame(QWidget *parent = nullptr) : QFrame(parent) {}

    virtual void LoadOptions() = 0;
    virtual void SaveOptions() = 0;
};
