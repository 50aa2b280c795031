/*
 * Builds an option page of caption edits, one per caption key, and moves their text between those
 * edits and the global gFieldCaptions. The constructor lays the fixed list of keys out in a grid
 * and records each edit in m_edits under its key. LoadOptions and SaveOptions walk only that hash,
 * so a key has an edit here only if it is in the constructor's list. Saving works on a copy,
 * stores it, replaces the global and then broadcasts CaptionsChanged, in that order.
 */
#include "windows/admin/EmpOptionLabelFra.h"

#include "admin/KeyValues.h"
#include "toolkit/QxEdit.h"
#include "windows/personnel/Broadcast.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// A caption is shown as a column title and a label: kept short.
constexpr int kCaptionSize = 20;
}

TEmpOptionLabelFra::TEmpOptionLabelFra(QWidget *parent) : TOptionFrame(parent)
{
    setObjectName(QStringLiteral("EmpOptionLabelFra"));
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("职员字段名称自定义"), this);
    outer->addWidget(group);
    outer->addStretch(1);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);

    // The order of this list is the grid order: four relabelled fields, then twelve text, three
    // number and three date fields, 22 in all.
    QList<QPair<int, QString>> fields = {
        {skCodeCaption, QStringLiteral("工号")},
        {skDutyCaption, QStringLiteral("职务")},
        {skPartyCaption, QStringLiteral("政貌")},
        {skEmployTypeCaption, QStringLiteral("用工形式")},
    };
    for (int i = 0; i < 12; ++i)
        fields << qMakePair(skTextCaptionFirst + i, QStringLiteral("字符%1").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        fields << qMakePair(skNumberCaptionFirst + i, QStringLiteral("数字%1").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        fields << qMakePair(skDateCaptionFirst + i, QStringLiteral("日期%1").arg(i + 1));

    // Three columns of label and edit, filled row by row.
    constexpr int kColumns = 3;
    for (int i = 0; i < fields.size(); ++i) {
        const auto &[key, caption] = fields.at(i);
        auto *edit = new TqxEdit(group);
        // The object name carries the key number, so each edit can be found by name as well as
        // through m_edits.
        edit->setObjectName(QStringLiteral("edtLabel%1").arg(key));
        edit->setMaxLength(kCaptionSize);
        auto *label = new QLabel(caption + QLatin1Char(':'), group);
        label->setBuddy(edit);
        // Worked example: i = 7 gives row 2 and col 2, so the label goes in grid column 2 and the
        // edit in column 3; with 22 fields, index 21 lands alone on row 7.
        const int row = i / kColumns;
        const int col = (i % kColumns) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(edit, row, col + 1);
        m_edits.insert(key, edit);
    }
    // Only the edit columns (1, 3 and 5) stretch, so the labels keep their natural width.
    for (int c = 0; c < kColumns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
}

void TEmpOptionLabelFra::LoadOptions()
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(gFieldCaptions.ByKey(it.key()));
}

void TEmpOptionLabelFra::SaveOptions()
{
    // Edits a copy, so gFieldCaptions changes only once Save has returned; an exception out of
    // Save leaves the global holding the old captions.
    TFieldCaptions captions = gFieldCaptions;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        // Trimmed, so a caption made only of spaces counts as empty and takes the default caption.
        const QString typed = it.value()->text().trimmed();
        // The relabelled fields fall back on their usual caption.
        captions.ByKey(it.key()) = typed.isEmpty() ? TFieldCaptions::DefaultCaption(it.key()) : typed;
    }
    captions.Save(gKeyValues);
    gFieldCaptions = captions;
    // Sent after the global is replaced, so receivers that read gFieldCaptions see the new
    // captions.
    TBroadcast::Send(TBroadcast::CaptionsChanged);
}
