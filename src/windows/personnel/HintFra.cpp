/*
 * Builds the reminder strip. Each of the three reminder kinds counts its items through Reminders
 * and words a line about them. Refresh runs every Check, lists only the reminders that have
 * something to report, and keeps those objects in m_objects in the same order as the list rows, so
 * a clicked row index leads straight to that object's Open. Certificates open through a static
 * hook; while the hook is empty, that line gets a tooltip and a click on it does nothing.
 */
#include "windows/personnel/HintFra.h"

#include "data/Clock.h"
#include "personnel/EmployeeWhere.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "personnel/Reminders.h"
#include "toolkit/MessageBoxes.h"
#include "windows/personnel/EmponListFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyle>

namespace {
// Decodes a source literal as UTF-8, so the Chinese texts below come out as written.
QString S(const char *text) { return QString::fromUtf8(text); }
}

// Empty until something assigns it; CanOpen and Open both test it before use.
std::function<void(QWidget *)> TCertificateHint::OpenReminder;

bool TBirthdayHint::Check()
{
    const int n = Reminders::BirthdaysThisMonth();
    // With n = 3 the line reads "本月生日 3 人"; the text is set even when n is 0, but Check then
    // returns false and Refresh drops the line.
    m_text = S("本月生日 %1 人").arg(n);
    return n > 0;
}

void TBirthdayHint::Open(QWidget *owner)
{
    auto *frm = new TEmponListFrm(owner);
    // Cleared first so that the birth month is the only condition of the query.
    frm->Where()->Clear();
    frm->Where()->BirthMonthFld()->SetValue(ClockToday().month());
    frm->RunQuery();
    frm->ShowTree();
}

bool TContractHint::Check()
{
    const int n = Reminders::ContractsDue();
    m_text = S("合同到期 %1 份").arg(n);
    return n > 0;
}

// Contracts have no hook and always report CanOpen as true.
void TContractHint::Open(QWidget *owner) { RecordWindows::OpenContracts(owner, true); }

bool TCertificateHint::Check()
{
    const int n = Reminders::CertificatesDue();
    m_text = S("证照到期 %1 份").arg(n);
    return n > 0;
}

void TCertificateHint::Open(QWidget *owner)
{
    // With no hook installed the click is ignored, which matches the tooltip Refresh adds.
    if (OpenReminder)
        OpenReminder(owner);
}

// The strip is 60 pixels high, with a 65-pixel icon column on the left and the list filling the
// rest.
THintFra::THintFra(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("HintFra1"));
    setFixedHeight(60);
    setFrameShape(QFrame::StyledPanel);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(65);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    box->addWidget(Image1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFrameShape(QFrame::NoFrame);
    // Top-to-bottom flow with wrapping fills one column, then moves right; with the 22-pixel rows
    // set in Refresh, about two lines fit per column in this height.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setUniformItemSizes(true);
    box->addWidget(ListBox1, 1);
    // One click opens a reminder (the strip reads like a row of links).
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { OpenLine(ListBox1->row(item)); });
}

THintFra::~THintFra() = default;

void THintFra::Refresh()
{
    // The rows and m_objects are cleared together, so row i and object i stay paired.
    ListBox1->clear();
    m_objects.clear();
    std::vector<std::unique_ptr<THintObject>> candidates;
    candidates.push_back(std::make_unique<TBirthdayHint>());
    candidates.push_back(std::make_unique<TContractHint>());
    candidates.push_back(std::make_unique<TCertificateHint>());
    for (auto &hint : candidates) {
        bool show = false;
        // show starts false, so the line is skipped unless Check actually runs and returns true.
        RunCommand([&] { show = hint->Check(); });
        if (!show)
            continue;
        auto *item = new QListWidgetItem(S("★ ") + hint->Text(), ListBox1);
        item->setSizeHint(QSize(180, 22));
        if (!hint->CanOpen())
            item->setToolTip(hint->Text() + S("(此功能尚未提供)"));
        // Only reminders that were shown are kept, so m_objects has exactly one entry per row.
        m_objects.push_back(std::move(hint));
    }
    // Emitted after every refresh, including one that leaves the list empty.
    Q_EMIT refreshed();
}

bool THintFra::HasItems() const { return ListBox1->count() > 0; }

QStringList THintFra::Lines() const
{
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->text();
    return out;
}

void THintFra::OpenLine(int index)
{
    // row() gives -1 for an item not in the list, and stale indexes are possible, so both ends are
    // checked.
    if (index < 0 || index >= int(m_objects.size()))
        return;
    THintObject *hint = m_objects.at(index).get();
    // The opened list gets the top-level window as owner, not this strip.
    QWidget *owner = window();
    RunCommand([&] { hint->Open(owner); });
}

void THintFra::leaveEvent(QEvent *event)
{
    // Without this, the last clicked row would stay highlighted after the mouse leaves the strip.
    ListBox1->clearSelection();
    QFrame::leaveEvent(event);
}
