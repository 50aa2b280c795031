// Certificates ("证照"): the list with its validity links and the modal
// certificate dialog with its scan.

#include "personnel/Certificates.h"
#include "windows/personnel/RecordKindOpsFrm.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "toolkit/ImageDialog.h"

using namespace RecordKinds;

namespace {

// The value map keeps the raw scan bytes under kScan and the text shown for them under kScanShown;
// the dialog field edits only the shown text, while pickScan writes both keys.
const QString kScan = QStringLiteral("CertImage");
const QString kScanShown = QStringLiteral("CertImageShown");

// How the dialog shows the scan it holds.
QString scanText(const QByteArray &bytes)
{
    // Empty bytes mean no scan, so the field shows empty text.
    if (bytes.isEmpty())
        return QString();
    const TStoredPicture p = TStoredPicture::FromBytes(bytes);
    // Bytes that do not decode into an image show the picture's error text instead of a size.
    if (!p.HasImage())
        return p.Error();
    // For a 640 by 480 image the text is the width, "×", the height, then a space and whatever Ext
    // returns.
    return QStringLiteral("%1×%2 %3").arg(p.Image().width()).arg(p.Image().height()).arg(p.Ext());
}

// The keys match the field names used by certificateDialog and read back by fromValues, so a
// record survives the round trip through the dialog.
QVariantMap toValues(const RCertificate &r)
{
    return {{QStringLiteral("Id"), r.Id},
            {QStringLiteral("EmpId"), r.EmpId},
            {QStringLiteral("EmpCode"), r.EmpCode},
            {QStringLiteral("EmpName"), r.EmpName},
            {QStringLiteral("CertCode"), r.CertCode},
            {QStringLiteral("CertName"), r.CertName},
            {QStringLiteral("CertOrgan"), r.CertOrgan},
            {QStringLiteral("ValidateFrom"), r.ValidateFrom},
            {QStringLiteral("ValidateTo"), r.ValidateTo},
            {QStringLiteral("Notes"), r.Notes},
            {kScan, r.Image.Bytes()},
            {kScanShown, scanText(r.Image.Bytes())}};
}

RCertificate fromValues(const QVariantMap &v)
{
    RCertificate r;
    r.Id = v.value(QStringLiteral("Id")).toInt();
    r.EmpId = v.value(QStringLiteral("EmpId")).toInt();
    r.EmpCode = v.value(QStringLiteral("EmpCode")).toString();
    r.EmpName = v.value(QStringLiteral("EmpName")).toString();
    r.CertCode = v.value(QStringLiteral("CertCode")).toString();
    r.CertName = v.value(QStringLiteral("CertName")).toString();
    r.CertOrgan = v.value(QStringLiteral("CertOrgan")).toString();
    r.ValidateFrom = v.value(QStringLiteral("ValidateFrom"));
    r.ValidateTo = v.value(QStringLiteral("ValidateTo"));
    r.Notes = v.value(QStringLiteral("Notes")).toString();
    // Image is replaced only when bytes are present; an empty scan leaves the record's default
    // picture in place.
    const QByteArray bytes = v.value(kScan).toByteArray();
    if (!bytes.isEmpty())
        r.Image = TStoredPicture::FromBytes(bytes);
    return r;
}

// "..." of the scan: the image dialog on the scan held.
bool pickScan(QWidget *owner, QVariantMap &v)
{
    TImageDlgFrm dlg(owner);
    const QByteArray bytes = v.value(kScan).toByteArray();
    // The dialog starts with the held scan only if those bytes load as a picture; otherwise it
    // opens empty.
    if (!bytes.isEmpty()) {
        TPicture p;
        if (p.LoadFromData(bytes))
            dlg.ShowPicture(p);
    }
    // On cancel the map is left unchanged and the dialog knows nothing was picked.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // An empty picture is accepted too and stores empty bytes, which removes the scan from the
    // record.
    const QByteArray chosen = dlg.Picture().IsEmpty() ? QByteArray() : dlg.Picture().Data();
    v.insert(kScan, chosen);
    v.insert(kScanShown, scanText(chosen));
    return true;
}

TRecordDialogDef certificateDialog()
{
    TRecordDialogDef d;
    d.Caption = S("证照");
    d.OkText = S("确定(&O)");
    // The scan row displays the kScanShown text and opens pickScan from its "..." button.
    TEditField scan = field("CertImageShown", "证照图片", TEditKind::Picked);
    scan.Pick = pickScan;
    d.Fields = {field("EmpName", "姓    名", TEditKind::ReadOnly),
                field("EmpCode", "档案号", TEditKind::ReadOnly),
                valuesField("CertName", "证照名称", [] { return TCertificateSet::CertNames(); }, "证件名称必须填写"),
                field("CertCode", "证照号码", TEditKind::Text, "证件号码必须填写"),
                field("CertOrgan", "发放机关", TEditKind::Text),
                field("ValidateFrom", "生效日期", TEditKind::Date),
                field("ValidateTo", "失效日期", TEditKind::OptionalDate),
                scan,
                field("Notes", "备注", TEditKind::Memo)};
    d.SaveRight = 43;
    return d;
}

class TCertificateOps : public IRecordListOps {
public:
    TDataSet *Rows() override { return m_set.DataSet(); }
    TCustomWhere *Where() override { return m_set.Where(); }
    int Search() override { return m_set.Search(); }
    // A separate set is searched so that the rows of the list stay as they are; each key of filter
    // must name a field of the where record, since FieldByName is used without a check.
    int CountWith(const QVariantMap &filter) override
    {
        TCertificateSet other;
        other.Where()->Clear();
        for (auto it = filter.cbegin(); it != filter.cend(); ++it)
            other.Where()->FieldByName(it.key())->SetValue(it.value());
        return other.Search();
    }
    void New(QWidget *owner) override
    {
        QVariantMap employee;
        // The certificate dialog opens only if an employee was picked; a cancelled pick does
        // nothing.
        if (pickEmployee(owner, employee))
            NewFor(owner, employee);
    }
    // Both validity dates start today.
    void NewFor(QWidget *owner, const QVariantMap &employee) override
    {
        RCertificate r;
        r.EmpId = employee.value(QStringLiteral("EmpId")).toInt();
        r.EmpCode = employee.value(QStringLiteral("EmpCode")).toString();
        r.EmpName = employee.value(QStringLiteral("EmpName")).toString();
        // Both dates get today at midnight; the user changes them in the dialog.
        r.ValidateFrom = r.ValidateTo = QDateTime(ClockToday(), QTime(0, 0));
        edit(owner, r);
    }
    void Edit(QWidget *owner) override
    {
        // With no rows there is nothing to edit, and the dialog does not open.
        if (m_set.DataSet()->IsEmpty())
            return;
        edit(owner, m_set.GetRecord());
    }
    bool Delete() override
    {
        // Nothing is deleted when the list is empty or the operator lacks the right; CheckRight is
        // called with false here.
        if (m_set.DataSet()->IsEmpty() || !gOperator.CheckRight(42, false))
            return false;
        // The prompt names the employee of the current certificate.
        if (!AskDelete(QStringLiteral("\r您确定要删除 %1 吗?\t").arg(m_set.GetRecord().EmpName)))
            return false;
        return m_set.RemoveCurrent();
    }
    bool PrintList() override { return PrintDataSets({m_set.DataSet(), m_set.Where()->DataSet()}, 22); }

private:
    void edit(QWidget *owner, const RCertificate &r)
    {
        QVariantMap v = toValues(r);
        // The save callback turns the edited map into a record and saves it; after a successful
        // save the map is rebuilt from rec, so whatever SaveCertificate wrote into rec reaches the
        // dialog, and a failed save returns false.
        TRecordDialog::Edit(certificateDialog(), v, [this](QVariantMap &values) {
            RCertificate rec = fromValues(values);
            if (!m_set.SaveCertificate(rec))
                return false;
            values = toValues(rec);
            return true;
        }, owner);
    }

    // The set behind the list: Rows, Where and Search all work on it, and edits and deletions
    // change its current record.
    TCertificateSet m_set;
};

} // namespace

IRecordListOps *RecordKinds::NewCertificateOps() { return new TCertificateOps; }

namespace RecordWindows {

TRecordListFrm *OpenCertificates(QWidget *owner, bool reminder)
{
    TRecordListDef d;
    // The reminder flag chooses the caption here and the preset validity filter below; both kinds
    // share the same definition otherwise.
    d.Caption = reminder ? S("证照提醒") : S("证照库");
    d.LayoutId = 25;
    d.OptionPages = 4;
    d.Filters = {text("关键字", "Keyword"),
                 values("证照名称", "CertName", [] { return TCertificateSet::CertNames(); }),
                 text("证照号码", "CertCode"),
                 text("发放机关", "CertOrgan"),
                 text("姓    名", "EmpName"),
                 dates("生效日期", "ValidateFrom1", "ValidateFrom2", "至"),
                 dates("失效日期", "ValidateTo1", "ValidateTo2", "至"),
                 text("备    注", "Notes"),
                 choice("有效期", "ValidHint", {S("失效"), S("有效"), S("永久有效"), S("提醒"), S("本周"), S("下周"), S("不限")})};
    // Each link gets its own function that returns a filter map with ValidHint set to that link's
    // choice; the captured pointer is a string literal, so it stays valid.
    auto hint = [](const char *choice) {
        return [choice] { return QVariantMap{{QStringLiteral("ValidHint"), S(choice)}}; };
    };
    d.Links = {link("到期提醒(%1)", hint("提醒")), link("失效(%1)", hint("失效")), link("本周到期(%1)", hint("本周")),
               link("下周到期(%1)", hint("下周"))};
    auto *frm = show(d, NewCertificateOps(), owner);
    // The reminder filter is set before the first query, so the window opens already limited to
    // certificates that need a reminder.
    if (reminder)
        frm->SetFilter(QStringLiteral("ValidHint"), S("提醒"));
    // The first query runs once, through RunCommand, as soon as the window is shown.
    RunCommand([frm] { frm->Query(); });
    return frm;
}

} // namespace RecordWindows
