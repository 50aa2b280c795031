#pragma once
// The options editor "选项": a tab per option page chosen by the caller.
// Each page loads its options when it is added; "确定" saves every page in
// tab order, and a page that fails keeps the editor open.

#include "toolkit/BaseWindows.h"

class QTabWidget;
class TOptionFrame;

class TOptionEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    // The pages, as bits of the set handed to Open.
    enum Page : int {
        opContract = 1,      // "合同选项"
        opTest = 2,          // "考核选项"
        opCertificate = 4,   // "证照选项"
        opPickItems = 8,     // "下拉选项"
        opLabels = 16,       // "标签定义"
    };

    explicit TOptionEditorFrm(QWidget *parent = nullptr);

    // Checks right 6 and shows the editor with the pages of the set (in the
    // order "下拉选项", "标签定义", "合同选项", "证照选项", "考核选项").  True
    // when the options were saved.
    static bool Open(int pages, QWidget *owner);

    // Adds the pages of the set.
    void AddPages(int pages);
    // Adds a page under its caption and loads its options.
    void AddPage(TOptionFrame *page, const QString &caption);
    QList<TOptionFrame *> Pages() const;

    QTabWidget *PageControl1;

protected:
    bool confirm() override;
};
