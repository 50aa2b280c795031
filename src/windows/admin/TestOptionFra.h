#pragma once
// The option page "考核选项": the assessment categories, grades and periods,
// each a labelled pick list edited in the memo "下拉项目".  Edits are kept on
// the page and written when the options are saved.

#include "toolkit/OptionFrame.h"

#include <QHash>

class QListWidget;
class TqxMemo;

class TTestOptionFra : public TOptionFrame {
    Q_OBJECT
public:
    explicit TTestOptionFra(QWidget *parent = nullptr);

    void LoadOptions() override;
    void SaveOptions() override;

    QListWidget *ListBox1;
    TqxMemo *Memo1;

    // The labels of the lists, in the order shown.
    static QStringList Labels();
    // The text of a list as edited so far.
    QString ListText(const QString &label) const { return m_texts.value(label); }

private:
    void listSelected();
    void memoChanged();

    QHash<QString, QString> m_texts;
    bool m_loading = false;
};
