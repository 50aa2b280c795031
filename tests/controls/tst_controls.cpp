// The custom controls driven as a person would: keys typed into the input
// fields and the values read back, focus colours, the date picker's check
// box, Delete in a drop-down list, link labels, menus, fitting pictures into
// photos, the picture strip, the image dialog, lookup fields and drop-downs
// with their pickers, and the tree views.

#include "../toolkit/UiTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"
#include "toolkit/Uis.h"
#include "toolkit/qxCtrls.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// Records of the kinds whose data classes live elsewhere, with the fields the
// lookups read.
struct RTestEmployee {
    // Id becomes the field's Tag and EmployeeId and Name its text; Duty is only read back through
    // GetEmployee, which shows the field keeps the whole record it was handed.
    int Id = 0;
    QString Name;
    QString Duty;
};
// A product shows as ProductName and PartNo joined by one space, as "齿轮 G-20" in both the lookup
// field and the drop-down.
struct RTestProduct {
    int Id = 0;
    QString ProductName;
    QString PartNo;
};
// The field names are spelled as the account drop-down reads them: LoadAccounts lists AcountName
// and SelectAccount matches AcountId.
struct RTestAccount {
    int AcountId = 0;
    QString AcountName;
};

// Aqua is the base of a focused editable control, yellow that of a focused read-only one, and
// white the base a drop-down, picker or memo shows again once focus leaves it.
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// Format_RGB32 has no alpha channel, so the fill gives an opaque picture in which each pixel is
// the colour; pictureButton reads one pixel back and compares it exactly.
QImage solidImage(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Encodes in memory so the bytes can go straight to AddPhoto or LoadFromData; JPEG is lossy, so
// tests check the sizes of such pictures, never their colours.
QByteArray jpegBytes(int w, int h, const QColor &color)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    solidImage(w, h, color).save(&buffer, "jpg");
    return bytes;
}

// Runs a read through the command guard, as a window's action would, and
// returns what the operator was shown.
QString shownError(RecordingSink &sink, const std::function<void()> &read)
{
    // Cleared first so that lastText is empty when the read raises nothing, which readValues
    // compares with an empty string.
    sink.clear();
    // RunCommand catches what the read throws and the sink records its text; the expected texts
    // show it framed by a leading CR LF and a trailing tab.
    RunCommand(read);
    return sink.lastText();
}

// Types a text key by key.  QTest handles Latin-1 keys only; other
// characters arrive as key events carrying their text, as from an input method
// that commits one character at a time.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick, which gives them the key codes a keyboard would,
        // such as Qt::Key_Period for a point.
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        // Key code 0 with the character as text, so the control can judge the key by its text
        // alone; this is how the full-width digits in keys_data reach an etInteger field.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

void activate(QWidget *w)
{
    // Focus and Enter only behave as for a person in an active window; if the wait fails, QVERIFY
    // records the failure and returns from this helper, and the calling test then goes on.
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// Each private slot is a test function; a slot ending in _data supplies named rows, and QTest runs
// the slot of the same name once per row with QFETCH reading the columns.
class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The tests below check shown texts and colours, so the toolkit is installed before any
        // control is made.
        InstallToolkit();   // the font substitution for the Chinese texts
        // No sink to start with; each test that reads messages creates its own RecordingSink.
        SetMessageSink(nullptr);
        // A fixed clock at 2024-05-06 09:30:15; the date picker tests compare today and now
        // against exactly these values.
        SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 30, 15)); });
    }
    // Clears the fixed clock set in initTestCase.
    void cleanupTestCase() { SetClock({}); }

    // ------------------------------------------------------------ TqxEdit keys

    void keys_data()
    {
        // Each row gives the edit type, the text set before typing, the keys typed one by one and
        // the text expected afterwards.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("number: second point refused") << int(etNumber) << "12.5" << "." << "12.5";
        QTest::newRow("number: point first refused") << int(etNumber) << "" << "." << "";
        // A lone 0 refuses another 0 under etNumber, while 10 takes one: the rule looks at the
        // whole text, not only at the key.
        QTest::newRow("number: 0 refuses another 0") << int(etNumber) << "0" << "0" << "0";
        QTest::newRow("number: 10 accepts 0") << int(etNumber) << "10" << "0" << "100";
        QTest::newRow("number: 0 accepts a point") << int(etNumber) << "0" << "." << "0.";
        QTest::newRow("number: zeros after the point") << int(etNumber) << "0." << "00" << "0.00";
        QTest::newRow("number: letters and signs dropped") << int(etNumber) << "" << "a1-b2+c,3 " << "123";
        QTest::newRow("number: typed from empty") << int(etNumber) << "" << "1024.75" << "1024.75";
        // From empty, 007 becomes 07: the first 0 is taken, the second is refused because the text
        // is a lone 0, and the 7 is accepted.
        QTest::newRow("number: leading zero then digit") << int(etNumber) << "" << "007" << "07";
        QTest::newRow("integer: digits only") << int(etInteger) << "" << "12a.3-4" << "1234";
        // etInteger has no lone-zero rule: 0 followed by 00 gives 000.
        QTest::newRow("integer: zeros accepted") << int(etInteger) << "0" << "00" << "000";
        // Full-width digits are not ASCII, so typeText sends them as text-only key events, and the
        // integer field drops them.
        QTest::newRow("integer: full-width digits dropped") << int(etInteger) << "5" << "１２" << "5";
        // etFree lets everything through, including Chinese text arriving as text-only events.
        QTest::newRow("free: everything") << int(etFree) << "" << "a.b-1 张三" << "a.b-1 张三";
    }
    void keys()
    {
        QFETCH(int, type);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        // A fresh edit for each row that is never shown: keyClick delivers straight to the widget,
        // so neither a window nor focus is needed.
        TqxEdit edit;
        edit.SetEditType(TEditType(type));
        // setText goes around the key filter, so the before text may hold anything; only the typed
        // keys are filtered.
        edit.setText(before);
        typeText(&edit, typed);
        QCOMPARE(edit.text(), after);
    }

    void keysLookAtTheWholeText()
    {
        TqxEdit edit;
        edit.SetEditType(etNumber);
        // Typed from empty, so the field already holds a point before the caret moves.
        typeText(&edit, "12.5");
        // Caret at the start: the text holds a point, so another is refused.
        QTest::keyClick(&edit, Qt::Key_Home);
        typeText(&edit, ".");
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
        // Backspace and Delete still edit.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("2.5"));
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("2"));
        // After both backspaces the text is 2 with no point, so ".75" is taken and the value reads
        // 2.75.
        typeText(&edit, ".75");
        QCOMPARE(edit.AsDouble(), 2.75);
    }

    void enterMovesTheFocus()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *first = new TqxEdit;
        auto *second = new TqxEdit;
        auto *third = new TqxComboBox;
        auto *fourth = new TqxEdit;
        // Only the fourth edit turns TabOnEnter off; the others keep the setting under which
        // Return and Enter move focus forward.
        fourth->SetTabOnEnter(false);
        third->addItems({"甲", "乙"});
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(third);
        layout->addWidget(fourth);
        activate(&w);
        first->setFocus();
        QCOMPARE(QApplication::focusWidget(), first);
        // Typing text, including non-ASCII characters, does not move focus; only Return or Enter
        // does.
        typeText(first, "张三");
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(first->text(), QStringLiteral("张三"));
        // Enter from the keypad behaves like Return.
        QTest::keyClick(second, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), third);
        // The drop-down, a TqxComboBox, takes part in Return navigation as the edits do.
        QTest::keyClick(third, Qt::Key_Return);   // the drop-down moves on too
        QCOMPARE(QApplication::focusWidget(), fourth);
        QTest::keyClick(fourth, Qt::Key_Return);  // TabOnEnter off: stays
        QCOMPARE(QApplication::focusWidget(), fourth);
        third->setFocus();
        // Shift with Return moves focus backwards: from the drop-down to the second edit, then
        // from there to the first.
        QTest::keyClick(third, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // ------------------------------------------------------------ TqxEdit values

    void readValues_data()
    {
        // accessor names the reading method; value is what it must return when error is empty, and
        // error is the message shown otherwise.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        // A default QVariant is null; rows expecting a failed read, or an empty date or variant,
        // expect it.
        const QVariant null;
        // Empty text reads as 0 for AsDouble and AsInteger but as null for AsDate, AsDateTime and
        // AsVariant.
        QTest::newRow("double: empty reads 0") << int(etFree) << "" << "AsDouble" << QVariant(0.0) << "";
        QTest::newRow("double") << int(etFree) << "12.5" << "AsDouble" << QVariant(12.5) << "";
        QTest::newRow("double: blanks around") << int(etFree) << " 3.25 " << "AsDouble" << QVariant(3.25) << "";
        // A trailing unit makes the whole text no number; nothing is read from the digits before
        // it.
        QTest::newRow("double: no number") << int(etFree) << "12元" << "AsDouble" << null
                                           << "\"12元\" 不是有效的数字.";
        QTest::newRow("double: two points") << int(etFree) << "1.2.3" << "AsDouble" << null
                                            << "\"1.2.3\" 不是有效的数字.";
        QTest::newRow("integer: empty reads 0") << int(etFree) << "" << "AsInteger" << QVariant(0) << "";
        QTest::newRow("integer") << int(etFree) << "42" << "AsInteger" << QVariant(42) << "";
        QTest::newRow("integer: a fraction") << int(etFree) << "4.2" << "AsInteger" << null
                                             << "\"4.2\" 不是有效的整数.";
        // 99999999999 exceeds the largest 32-bit int, 2147483647, and is refused with the same
        // message as a fraction.
        QTest::newRow("integer: too large") << int(etFree) << "99999999999" << "AsInteger" << null
                                            << "\"99999999999\" 不是有效的整数.";
        QTest::newRow("date: empty reads null") << int(etFree) << "" << "AsDate" << null << "";
        // AsDate gives a QDateTime at midnight, not a QDate, so the expected value is built that
        // way.
        QTest::newRow("date") << int(etFree) << "2024-03-05" << "AsDate"
                              << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "";
        QTest::newRow("date: one-digit month and day") << int(etFree) << "2024-3-5" << "AsDate"
                                                       << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "";
        // 2023 is not a leap year, so February 29 is refused.
        QTest::newRow("date: no such day") << int(etFree) << "2023-02-29" << "AsDate" << null
                                           << "\"2023-02-29\" 不是有效的日期.";
        QTest::newRow("date: other separator") << int(etFree) << "2024/03/05" << "AsDate" << null
                                               << "\"2024/03/05\" 不是有效的日期.";
        // AsDate takes only a date with hyphens, month and day of one or two digits; a slash or a
        // time part is refused.
        QTest::newRow("date: with a time") << int(etFree) << "2024-03-05 08:00" << "AsDate" << null
                                           << "\"2024-03-05 08:00\" 不是有效的日期.";
        QTest::newRow("date time") << int(etFree) << "2024-03-05 08:30:15" << "AsDateTime"
                                   << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15))) << "";
        // AsDateTime takes a one-digit hour and no seconds, and reads a date alone as midnight;
        // hour 25 is refused with the date message.
        QTest::newRow("date time: without seconds") << int(etFree) << "2024-03-05 8:30" << "AsDateTime"
                                                    << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30))) << "";
        QTest::newRow("date time: date only") << int(etFree) << "2024-03-05" << "AsDateTime"
                                              << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "";
        QTest::newRow("date time: empty reads null") << int(etFree) << "" << "AsDateTime" << null << "";
        QTest::newRow("date time: bad hour") << int(etFree) << "2024-03-05 25:00" << "AsDateTime" << null
                                             << "\"2024-03-05 25:00\" 不是有效的日期.";
        // AsVariant follows the edit type: etNumber gives a double, etInteger an int and etFree
        // the text, and empty text reads null under each.
        QTest::newRow("variant: empty number reads null") << int(etNumber) << "" << "AsVariant" << null << "";
        QTest::newRow("variant: number") << int(etNumber) << "3.25" << "AsVariant" << QVariant(3.25) << "";
        QTest::newRow("variant: integer") << int(etInteger) << "17" << "AsVariant" << QVariant(17) << "";
        QTest::newRow("variant: text") << int(etFree) << "文本 1" << "AsVariant" << QVariant(QStringLiteral("文本 1"))
                                       << "";
        QTest::newRow("variant: empty text reads null") << int(etFree) << "" << "AsVariant" << null << "";
    }
    void readValues()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, accessor);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        RecordingSink sink;
        TqxEdit edit;
        edit.SetEditType(TEditType(type));
        typeText(&edit, typed);
        // Confirms every typed character got through the edit type's filter, so a failure below
        // concerns reading, not typing.
        QCOMPARE(edit.text(), typed);
        QVariant read;
        // The read runs inside RunCommand, as a window's action would, so a thrown error becomes
        // the shown text.
        const QString shown = shownError(sink, [&] {
            if (accessor == "AsDouble")
                read = edit.AsDouble();
            else if (accessor == "AsInteger")
                read = edit.AsInteger();
            else if (accessor == "AsDate")
                read = edit.AsDate();
            else if (accessor == "AsDateTime")
                read = edit.AsDateTime();
            else
                read = edit.AsVariant();
        });
        if (error.isEmpty()) {
            QCOMPARE(shown, QString());
            // Null is compared on its own because a null QVariant and a zero could otherwise pass
            // as equal after conversion.
            QCOMPARE(read.isNull(), value.isNull());
            // The type is compared apart from the value because QVariant equality converts between
            // numeric types, so an int 17 would also equal 17.0.
            QCOMPARE(read.metaType(), value.metaType());
            QCOMPARE(read, value);
        } else {
            // The message arrives framed by a leading CR LF and a trailing tab, the framing the
            // sink records.
            QCOMPARE(shown, QStringLiteral("\r\n") + error + QStringLiteral("\t"));
            // read stays the default null variant because the assignment never happens when the
            // accessor throws.
            QVERIFY(read.isNull());
            // A failed read leaves the field's text untouched.
            QCOMPARE(edit.text(), typed);   // the field keeps its text
        }
    }

    void readErrorIsAnEError()
    {
        TqxEdit edit;
        edit.setText("abc");
        try {
            // Outside RunCommand the error reaches the caller as a thrown EError carrying the same
            // text readValues sees shown.
            edit.AsDouble();
            QFAIL("no error");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("\"abc\" 不是有效的数字."));
        }
    }

    void writeValues()
    {
        RecordingSink sink;
        TqxEdit edit;
        edit.setText("旧");
        // Zero is written as an empty field by SetAsDouble and SetAsInteger alike, whatever the
        // field held before.
        edit.SetAsDouble(0);
        QCOMPARE(edit.text(), QString());
        edit.SetAsDouble(12.5);
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
        // Written in the shortest form that reads back as the same double, here 17 significant
        // digits rather than 0.3.
        edit.SetAsDouble(0.1 + 0.2);
        QCOMPARE(edit.text(), QStringLiteral("0.30000000000000004"));
        // No exponent form: one million is written out in full.
        edit.SetAsDouble(1000000);
        QCOMPARE(edit.text(), QStringLiteral("1000000"));
        edit.SetAsDouble(-3.5);
        QCOMPARE(edit.text(), QStringLiteral("-3.5"));
        edit.SetAsInteger(0);
        QCOMPARE(edit.text(), QString());
        edit.SetAsInteger(-17);
        QCOMPARE(edit.text(), QStringLiteral("-17"));
        edit.SetAsDate(QVariant());
        QCOMPARE(edit.text(), QString());
        edit.SetAsDate(QDate(2024, 1, 2));
        QCOMPARE(edit.text(), QStringLiteral("2024-01-02"));
        // SetAsDate drops the time part of a date-time.
        edit.SetAsDate(QDateTime(QDate(2024, 1, 2), QTime(8, 5)));
        QCOMPARE(edit.text(), QStringLiteral("2024-01-02"));
        edit.SetAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(8, 5)));
        QCOMPARE(edit.text(), QStringLiteral("2024-01-02 08:05:00"));
        // A date-time at midnight is written as its date alone, a form AsDateTime reads back as
        // midnight.
        edit.SetAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        QCOMPARE(edit.text(), QStringLiteral("2024-01-02"));
        edit.SetAsDateTime(QVariant());
        QCOMPARE(edit.text(), QString());
        // A value that cannot be shown as a date.
        edit.setText("保留");
        QCOMPARE(shownError(sink, [&] { edit.SetAsDate(QStringLiteral("明天")); }),
                 QStringLiteral("\r\n\"明天\" 不是有效的日期.\t"));
        // A number is not taken as a date; the message quotes the value as text, 3.5.
        QCOMPARE(shownError(sink, [&] { edit.SetAsDateTime(QVariant(3.5)); }),
                 QStringLiteral("\r\n\"3.5\" 不是有效的日期.\t"));
        QCOMPARE(edit.text(), QStringLiteral("保留"));
        // Variants by edit type.
        edit.SetEditType(etNumber);
        edit.SetAsVariant(2.5);
        QCOMPARE(edit.text(), QStringLiteral("2.5"));
        // Under etNumber SetAsVariant writes zero as "0", unlike SetAsDouble(0), which empties the
        // field.
        edit.SetAsVariant(0);
        QCOMPARE(edit.text(), QStringLiteral("0"));
        edit.SetAsVariant(QVariant());
        QCOMPARE(edit.text(), QString());
        edit.SetEditType(etInteger);
        edit.SetAsVariant(7);
        QCOMPARE(edit.text(), QStringLiteral("7"));
        // Under etInteger a text that is no integer is refused with a shown message and the 7
        // stays.
        QVERIFY(!shownError(sink, [&] { edit.SetAsVariant(QStringLiteral("七")); }).isEmpty());
        QCOMPARE(edit.text(), QStringLiteral("7"));
        edit.SetEditType(etFree);
        edit.SetAsVariant(QStringLiteral("自由"));
        QCOMPARE(edit.text(), QStringLiteral("自由"));
        // Under etFree a date is written in the yyyy-MM-dd form SetAsDate uses.
        edit.SetAsVariant(QDate(2024, 2, 29));
        QCOMPARE(edit.text(), QStringLiteral("2024-02-29"));
        // Written values read back.
        edit.SetAsDouble(1234.0625);
        QCOMPARE(edit.AsDouble(), 1234.0625);
        edit.SetAsDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
        QCOMPARE(edit.AsDateTime(), QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))));
    }

    // ------------------------------------------------------------ colours

    void focusColours()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *plain = new TqxEdit;
        auto *readOnly = new TqxEdit;
        // The two read-only controls get yellow on focus instead of aqua.
        readOnly->SetReadOnly(true);
        auto *parentColoured = new TqxEdit;
        parentColoured->SetParentColor(true);
        auto *combo = new TqxComboBox;
        auto *picker = new TqxDateTimePicker;
        auto *memo = new TqxMemo;
        auto *readOnlyMemo = new TqxMemo;
        readOnlyMemo->SetReadOnly(true);
        auto *last = new QLineEdit;
        for (QWidget *c : std::initializer_list<QWidget *>{plain, readOnly, parentColoured, combo, picker, memo,
                                                           readOnlyMemo, last})
            layout->addWidget(c);
        // A colour of its own on the plain edit, so the test can see it come back when focus
        // leaves.
        plain->SetColor(QColor(250, 240, 230));
        activate(&w);

        // Drop-downs, pickers and memos are checked through their palette's Base colour; TqxEdit
        // also offers Color().
        auto base = [](QWidget *c) { return c->palette().color(QPalette::Base); };
        plain->setFocus();
        QCOMPARE(plain->Color(), kAqua);
        readOnly->setFocus();
        QCOMPARE(plain->Color(), QColor(250, 240, 230));   // its own colour back
        QCOMPARE(readOnly->Color(), kYellow);
        // With SetParentColor the edit keeps the parent's colour even while focused.
        const QColor before = base(parentColoured);
        parentColoured->setFocus();
        QCOMPARE(base(parentColoured), before);
        // Once focus leaves, the read-only edit shows the same base as the parent-coloured edit.
        QCOMPARE(readOnly->Color(), before);
        combo->setFocus();
        QCOMPARE(base(combo), kAqua);
        picker->setFocus();
        // The drop-down returns to white, not to the colour it showed before focus.
        QCOMPARE(base(combo), kWhite);
        QCOMPARE(base(picker), kAqua);
        memo->setFocus();
        QCOMPARE(base(picker), kWhite);
        QCOMPARE(base(memo), kAqua);
        readOnlyMemo->setFocus();
        QCOMPARE(base(memo), kWhite);
        QCOMPARE(base(readOnlyMemo), kYellow);
        // A plain QLineEdit takes the last focus, so the read-only memo has something to lose it
        // to.
        last->setFocus();
        QCOMPARE(base(readOnlyMemo), kWhite);

        // SetColorOnEnter replaces aqua as this edit's focus colour.
        plain->SetColorOnEnter(QColor(200, 255, 200));
        plain->setFocus();
        QCOMPARE(plain->Color(), QColor(200, 255, 200));
    }

    // ------------------------------------------------------------ date picker

    void datePickerStartsEmptyToday()
    {
        // Made without a window: it starts unchecked and shows the clock's day, 2024-05-06.
        TqxDateTimePicker picker;
        QVERIFY(!picker.Checked());
        QCOMPARE(picker.date(), QDate(2024, 5, 6));
        QCOMPARE(picker.displayFormat(), QStringLiteral("yyyy-MM-dd"));
        // Without a check box the picker always has a value.
        QCOMPARE(picker.AsDate(), QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0))));
        // AsDateTime keeps the clock's time and AsDate cuts it to midnight; AsTime gives the time
        // alone.
        QCOMPARE(picker.AsDateTime(), QVariant(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 15))));
        QCOMPARE(picker.AsTime(), QVariant(QTime(9, 30, 15)));
        // With the box shown and unchecked each reading is null, though date() still shows today.
        picker.SetShowCheckbox(true);
        QVERIFY(picker.AsDate().isNull());
        QVERIFY(picker.AsDateTime().isNull());
        QVERIFY(picker.AsTime().isNull());
    }

    void datePickerCheckBox()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *picker = new TqxDateTimePicker;
        picker->SetShowCheckbox(true);
        layout->addWidget(picker);
        activate(&w);
        // Counts checkedChanged: SetAsDate checks the box, then two clicks uncheck and recheck it,
        // three changes in all.
        QSignalSpy checked(picker, &TqxDateTimePicker::checkedChanged);

        picker->SetAsDate(QDate(2023, 11, 20));
        QVERIFY(picker->Checked());
        QCOMPARE(picker->AsDate(), QVariant(QDateTime(QDate(2023, 11, 20), QTime(0, 0))));
        // SetAsDate ticks the check box widget itself, not only the Checked state.
        QVERIFY(picker->CheckBox()->isChecked());

        // The operator unchecks the box: no date, whatever the picker shows.
        QTest::mouseClick(picker->CheckBox(), Qt::LeftButton);
        QVERIFY(!picker->Checked());
        // Unchecking keeps the shown date; only the readings become null.
        QCOMPARE(picker->date(), QDate(2023, 11, 20));
        QVERIFY(picker->AsDate().isNull());
        QVERIFY(picker->AsDateTime().isNull());
        // ... and checks it again.
        QTest::mouseClick(picker->CheckBox(), Qt::LeftButton);
        QCOMPARE(picker->AsDate(), QVariant(QDateTime(QDate(2023, 11, 20), QTime(0, 0))));
        QCOMPARE(checked.count(), 3);

        // Writing null unchecks it and shows now.
        picker->SetAsDateTime(QVariant());
        QVERIFY(!picker->Checked());
        // A null write moves the shown date to the clock's today as well as unchecking.
        QCOMPARE(picker->date(), QDate(2024, 5, 6));
        QVERIFY(picker->AsDate().isNull());

        // Space toggles the box from the keyboard.
        picker->setFocus();
        // Space sent to the picker itself toggles the check, without a click on the box.
        QTest::keyClick(picker, Qt::Key_Space);
        QVERIFY(picker->Checked());
        QTest::keyClick(picker, Qt::Key_Space);
        QVERIFY(!picker->Checked());

        // A date the operator steps to is a value.
        QTest::keyClick(picker, Qt::Key_Up);
        // Stepping a date section with Up checks the box, and the value read is whatever date the
        // picker now shows.
        QVERIFY(picker->Checked());
        QVERIFY(!picker->AsDate().isNull());
        QCOMPARE(picker->AsDate().toDateTime().date(), picker->date());

        // Writing a time shows it as present; writing a null time unchecks.
        picker->SetAsTime(QTime(14, 5, 0));
        // A time write checks the box; AsTime then reads exactly that time.
        QVERIFY(picker->Checked());
        QCOMPARE(picker->AsTime(), QVariant(QTime(14, 5, 0)));
        picker->SetAsTime(QVariant());
        QVERIFY(!picker->Checked());
        QVERIFY(picker->AsTime().isNull());

        // ClearValue: today, no value.
        picker->SetAsDate(QDate(2001, 1, 1));
        // ClearValue both unchecks and moves the shown date back to the clock's today.
        picker->ClearValue();
        QCOMPARE(picker->date(), QDate(2024, 5, 6));
        QVERIFY(picker->AsDate().isNull());
    }

    void datePickerWithoutBox()
    {
        TqxDateTimePicker picker;
        picker.SetAsDateTime(QDateTime(QDate(2020, 2, 2), QTime(10, 0)));
        QCOMPARE(picker.AsDateTime(), QVariant(QDateTime(QDate(2020, 2, 2), QTime(10, 0))));
        // Without a box a null write cannot uncheck, so the picker takes the clock's date and time
        // instead.
        picker.SetAsTime(QVariant());   // no box: shows now
        QCOMPARE(picker.AsDateTime(), QVariant(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 15))));
        picker.SetAsDateTime(QVariant());
        // AsDate reads the same moment cut to midnight.
        QCOMPARE(picker.AsDate(), QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0))));
        // dtkTime switches the display to HH:mm:ss; AsTime still reads the clock's time.
        picker.SetKind(dtkTime);
        QCOMPARE(picker.displayFormat(), QStringLiteral("HH:mm:ss"));
        QCOMPARE(picker.AsTime(), QVariant(QTime(9, 30, 15)));
    }

    // ------------------------------------------------------------ drop-down, memo, label

    void comboDeleteClearsTheChoice()
    {
        TqxComboBox combo;
        combo.addItems({"男", "女"});
        combo.setCurrentIndex(1);
        QCOMPARE(combo.SelectedText(), QStringLiteral("女"));
        // Both the toolkit's changed signal and Qt's currentIndexChanged are counted; each must
        // fire exactly once for one Delete.
        QSignalSpy changed(&combo, &TqxComboBox::changed);
        QSignalSpy indexChanged(&combo, &QComboBox::currentIndexChanged);
        // Delete in a list-only drop-down clears the choice to index -1 and SelectedText to empty.
        QTest::keyClick(&combo, Qt::Key_Delete);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.SelectedText(), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(indexChanged.count(), 1);
    }

    void comboTypedTextAndNoCompletion()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *combo = new TqxComboBox;
        // A drop-down that is not list-only gets a line edit, which is where typed text goes.
        combo->SetDropDownList(false);
        combo->addItems({"经理", "经济师"});
        layout->addWidget(combo);
        activate(&w);
        combo->setFocus();
        // No completer is set, so typing 经 is not widened to an item starting with it.
        QVERIFY(!combo->completer());
        // Cleared before the spy is made, so only the typed character counts as a change.
        combo->setEditText(QString());
        QSignalSpy changed(combo, &TqxComboBox::changed);
        typeText(combo->lineEdit(), "经");
        // No completion: the text is what was typed.
        QCOMPARE(combo->currentText(), QStringLiteral("经"));
        QCOMPARE(changed.count(), 1);
        // Delete on a drop-down with text edits the text.
        combo->lineEdit()->setCursorPosition(0);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        // With the caret at 0, Delete removes the character instead of clearing a choice as in a
        // list-only drop-down.
        QCOMPARE(combo->currentText(), QString());
        // A typed text that is no item: nothing selected.
        typeText(combo->lineEdit(), "会计");
        QCOMPARE(combo->currentText(), QStringLiteral("会计"));
    }

    void memoLines()
    {
        TqxMemo memo;
        // SetText splits on CR LF; Lines gives the lines without separators and Text joins them
        // again with CR LF.
        memo.SetText("汉族\r\n回族\r\n满族");
        QCOMPARE(memo.Lines(), (QStringList{"汉族", "回族", "满族"}));
        QCOMPARE(memo.Text(), QStringLiteral("汉族\r\n回族\r\n满族"));
        memo.moveCursor(QTextCursor::End);
        // Return in a memo starts a new line rather than moving focus, so the typed text becomes
        // the last line.
        QTest::keyClick(&memo, Qt::Key_Return);
        typeText(&memo, "壮族");
        QCOMPARE(memo.Lines().last(), QStringLiteral("壮族"));
        QVERIFY(memo.Text().endsWith(QStringLiteral("满族\r\n壮族")));
    }

    void linkLabel()
    {
        TqxLabel label("合同到期提醒");
        const QColor normal = label.TextColor();
        QSignalSpy clicked(&label, &TqxLabel::clicked);
        // Enter and leave events are sent straight to the label, so it needs no window and no real
        // pointer.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QEvent leave(QEvent::Leave);
        // Without link style nothing changes.
        QApplication::sendEvent(&label, &enter);
        QCOMPARE(label.TextColor(), normal);
        QVERIFY(!label.Underlined());
        // SetLink paints the text blue with a pointing hand; hovering turns it red and underlined,
        // and leaving restores blue without the underline.
        label.SetLink(true);
        QCOMPARE(label.TextColor(), QColor(0, 0, 255));
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QApplication::sendEvent(&label, &enter);
        QCOMPARE(label.TextColor(), QColor(255, 0, 0));
        QVERIFY(label.Underlined());
        QApplication::sendEvent(&label, &leave);
        QCOMPARE(label.TextColor(), QColor(0, 0, 255));
        QVERIFY(!label.Underlined());
        // Given a size so the click point lies inside the label.
        label.resize(100, 20);
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicked.count(), 1);
        // SetLink(false) brings back the colour read before link style and the arrow cursor.
        label.SetLink(false);
        QCOMPARE(label.TextColor(), normal);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
    }

    // ------------------------------------------------------------ menus

    void menuRoutines()
    {
        QMenu menu;
        QStringList ran;
        // The third argument puts an item at the top: 添加 is added last yet listed first.
        AddMenuItem(&menu, "修改", false, [&] { ran << "修改"; });
        AddMenuItem(&menu, "删除", false, [&] { ran << "删除"; });
        AddMenuItem(&menu, "添加", true, [&] { ran << "添加"; });
        // Position 1 places the separator just below 添加.
        AddSeparator(&menu, 1);
        QAction shared("刷新");
        // Position -1 appends, so 刷新 follows 删除.
        AddActionItem(&menu, &shared, -1);
        QMenu *sub = menu.addMenu("导出");
        QAction html("HTML");
        QAction text("文本");
        // A fourth argument sends the action into the submenu; position 0 there puts 文本 ahead of
        // HTML.
        AddActionItem(&menu, &html, -1, sub);
        AddActionItem(&menu, &text, 0, sub);
        AddSeparator(&menu, -1, sub);
        auto captions = [](QMenu *m) {
            QStringList out;
            for (QAction *a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return out;
        };
        QCOMPARE(captions(&menu), (QStringList{"添加", "-", "修改", "删除", "刷新", "导出"}));
        QCOMPARE(captions(sub), (QStringList{"文本", "HTML", "-"}));
        // Index 0 is 添加 and index 3 is 删除, by the captions above; their routines run in trigger
        // order.
        menu.actions().at(0)->trigger();
        menu.actions().at(3)->trigger();
        QCOMPARE(ran, (QStringList{"添加", "删除"}));
        QPointer<QMenu> subGuard(sub);
        // ClearMenu removes every action and deletes the submenu, which the QPointer then shows as
        // null, while an action living elsewhere keeps working.
        ClearMenu(&menu);
        QVERIFY(menu.actions().isEmpty());
        QVERIFY(subGuard.isNull());
        QCOMPARE(shared.text(), QStringLiteral("刷新"));   // a shared action stays with its owner
    }

    // ------------------------------------------------------------ pictures

    void roundHalfEven_data()
    {
        // Rounds num/den to the nearest integer with halves going to the even neighbour: 0.5 to 0,
        // 1.5 and 2.5 to 2, 9.5 to 10; negatives mirror this, -2.5 to -2 and -3.5 to -4.
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("rounded");
        QTest::newRow("0.5") << 1 << 2 << 0;
        QTest::newRow("1.5") << 3 << 2 << 2;
        QTest::newRow("2.5") << 5 << 2 << 2;
        QTest::newRow("9.5") << 19 << 2 << 10;
        QTest::newRow("2.4") << 12 << 5 << 2;
        QTest::newRow("2.6") << 13 << 5 << 3;
        QTest::newRow("-2.5") << -5 << 2 << -2;
        QTest::newRow("-3.5") << -7 << 2 << -4;
        QTest::newRow("-2.6") << -13 << 5 << -3;
    }
    void roundHalfEven()
    {
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(int, rounded);
        QCOMPARE(PictureFit::RoundHalfEven(num, den), rounded);
    }

    void photoFit_data()
    {
        // frame is the photo's size, picture the image's and placed the rectangle it is drawn in;
        // the expected values fit a picture area of the frame less 8 on each side, 104 x 84 in a
        // 120 x 100 frame.
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("placed");
        // 240 / 104 and 200 / 84 both round to 2: the height rule.
        QTest::newRow("240 x 200") << QSize(120, 100) << QSize(240, 200) << QRect(10, 8, 101, 84);
        // By width: 104 wide, 84 x 104 / 208 = 42 high, left (120 - 104) / 2 = 8, top (100 - 42) /
        // 2 = 29.
        QTest::newRow("wide 208 x 84: width rule") << QSize(120, 100) << QSize(208, 84) << QRect(8, 29, 104, 42);
        // By height: 84 high, 104 x 84 / 168 = 52 wide, left (120 - 52) / 2 = 34.
        QTest::newRow("tall 104 x 168: height rule") << QSize(120, 100) << QSize(104, 168) << QRect(34, 8, 52, 84);
        // 260 / 104 = 2.5 goes to 2 like 200 / 84: the height rule (a half
        // rounded up would have taken the width rule, 104 x 80).
        QTest::newRow("260 x 200: a half to even") << QSize(120, 100) << QSize(260, 200) << QRect(6, 8, 109, 84);
        // 85 x 104 / 208 = 42.5 goes to 42.
        QTest::newRow("208 x 85: height 42.5") << QSize(120, 100) << QSize(208, 85) << QRect(8, 29, 104, 42);
        // A smaller picture is scaled up to fill the 104 x 84 area rather than kept at its own
        // size.
        QTest::newRow("small 52 x 42 grows") << QSize(120, 100) << QSize(52, 42) << QRect(8, 8, 104, 84);
        // Both ratios round to 1 though the picture is 3.6 times as wide as
        // high: the height rule would make it 303 wide; the width rule fits.
        QTest::newRow("long 155 x 43 stays inside") << QSize(120, 100) << QSize(155, 43) << QRect(8, 36, 104, 29);
        // (200 - 179) / 2 = 10.5 goes to 10.
        QTest::newRow("larger frame") << QSize(200, 150) << QSize(640, 480) << QRect(10, 8, 179, 134);
        // An empty picture gives an empty QRect, and the widget half of photoFit is skipped for
        // it.
        QTest::newRow("empty picture") << QSize(120, 100) << QSize(0, 0) << QRect();
    }
    void photoFit()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, picture);
        QFETCH(QRect, placed);
        // The pure function and a live TqxPhoto of the same size holding the picture must agree on
        // the rectangle.
        QCOMPARE(PictureFit::InPhoto(frame, picture), placed);
        if (!picture.isEmpty()) {
            TqxPhoto photo;
            photo.SetSize(frame.width(), frame.height());
            photo.SetPicture(TPicture(solidImage(picture.width(), picture.height(), Qt::darkCyan)));
            QCOMPARE(photo.PictureRect(), placed);
        }
    }

    void photoParts()
    {
        TqxPhoto photo;
        // A new photo is 120 x 100, with the border 1 in from each edge and the caption as a
        // 17-row strip at the bottom.
        QCOMPARE(photo.size(), QSize(120, 100));
        QCOMPARE(photo.BorderRect(), QRect(1, 1, 118, 98));
        QCOMPARE(photo.CaptionRect(), QRect(1, 82, 119, 17));
        // With no picture the picture rect is the unscaled inner area, 5 in from each edge.
        QCOMPARE(photo.PictureRect(), QRect(5, 5, 110, 90));   // no picture: not scaled
        // SetLeft and SetTop move the widget itself, as pos shows.
        photo.SetLeft(40);
        photo.SetTop(7);
        QCOMPARE(photo.pos(), QPoint(40, 7));
    }

    void fitToParent_data()
    {
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("fitted");
        // The expected sizes match scaling the picture to the parent on its limiting side and then
        // taking 10 off each length: 600 x 300 in 300 x 200 scales to 300 x 150, giving 290 x 140.
        QTest::newRow("by width") << QSize(300, 200) << QSize(600, 300) << QSize(290, 140);
        // 300 x 400 scales by height to 150 x 200, giving 140 x 190.
        QTest::newRow("by height") << QSize(300, 200) << QSize(300, 400) << QSize(140, 190);
        // 3 x 100 / 7 = 42.9 rounds to 43, less 10 gives 33.
        QTest::newRow("rounded") << QSize(100, 100) << QSize(7, 3) << QSize(90, 33);
        QTest::newRow("half to even") << QSize(100, 100) << QSize(8, 3) << QSize(90, 28);   // 37.5 -> 38
        // An empty picture gives an invalid QSize: no fit at all.
        QTest::newRow("empty") << QSize(100, 100) << QSize(0, 0) << QSize();
    }
    void fitToParent()
    {
        QFETCH(QSize, parent);
        QFETCH(QSize, picture);
        QFETCH(QSize, fitted);
        QCOMPARE(PictureFit::ToParent(parent, picture), fitted);
        QWidget holder;
        holder.resize(parent);
        auto *image = new TqxImage(&holder);
        // Moved away from the corner so that a fit doing nothing shows: the image stays at (30,
        // 30).
        image->move(30, 30);
        // std::max keeps the made image at least 1 x 1; the empty case then replaces it with an
        // empty TPicture.
        image->SetPicture(TPicture(solidImage(std::max(1, picture.width()), std::max(1, picture.height()), Qt::red)));
        if (picture.isEmpty())
            image->SetPicture(TPicture());
        image->FitToParent();
        if (fitted.isValid()) {
            // A fit places the image at (2, 2) with the fitted size, turns Stretch on and AutoSize
            // off.
            QCOMPARE(image->geometry(), QRect(QPoint(2, 2), fitted));
            QVERIFY(image->Stretch());
            QVERIFY(!image->AutoSize());
        } else {
            QCOMPARE(image->pos(), QPoint(30, 30));   // nothing more happens
            // With nothing to fit, AutoSize stays on.
            QVERIFY(image->AutoSize());
        }
    }

    void pictureBytes()
    {
        TPicture picture;
        QString error;
        // Bytes that are no image: false, the picture stays empty and error holds the message.
        QVERIFY(!picture.LoadFromData("这不是图像", "jpg", &error));
        QVERIFY(picture.IsEmpty());
        QCOMPARE(error, QStringLiteral("数据不是可以识别的图像."));
        const QByteArray jpeg = jpegBytes(40, 30, Qt::blue);
        // The extension is given in upper case and stored in lower case.
        QVERIFY(picture.LoadFromData(jpeg, "JPG"));
        QCOMPARE(picture.Size(), QSize(40, 30));
        QCOMPARE(picture.Ext(), QStringLiteral("jpg"));
        // Data keeps the loaded bytes unchanged rather than a new encoding.
        QCOMPARE(picture.Data(), jpeg);   // the bytes as they came
        TPicture drawn(solidImage(10, 10, Qt::green), "bmp");
        // A picture made from an image is encoded in the given format, and a BMP file starts with
        // the bytes BM.
        QVERIFY(drawn.Data().startsWith("BM"));
    }

    void pictureButton()
    {
        TqxImgBtn button;
        const QImage normal = solidImage(40, 30, Qt::gray);
        const QImage hover = solidImage(40, 30, Qt::yellow);
        button.SetNormal(normal);
        button.SetHover(hover);
        // The size hint follows the normal picture.
        QCOMPARE(button.sizeHint(), QSize(40, 30));
        button.resize(40, 30);
        QSignalSpy entered(&button, &TqxImgBtn::mouseEntered);
        QSignalSpy left(&button, &TqxImgBtn::mouseLeft);
        QSignalSpy clicked(&button, &TqxImgBtn::clicked);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QEvent leave(QEvent::Leave);
        // Swapping is off at first: the normal picture stays.
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.Shown(), normal);
        QCOMPARE(entered.count(), 1);
        // This leave counts towards left even while swapping is off, so the later one makes two.
        QApplication::sendEvent(&button, &leave);
        button.SetSwap(true);
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.Shown(), hover);
        // grab paints the widget, proving the hover picture is what gets drawn and not only what
        // Shown reports.
        QCOMPARE(button.grab().toImage().pixelColor(20, 15), QColor(Qt::yellow));
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 15));
        QCOMPARE(clicked.count(), 1);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(button.Shown(), normal);
        QCOMPARE(left.count(), 2);
        QApplication::sendEvent(&button, &enter);
        // Restore shows the normal picture even while the pointer is still inside.
        button.Restore();
        QCOMPARE(button.Shown(), normal);
    }

    // ------------------------------------------------------------ picture strip

    void imageBoxArrangeAndRemove()
    {
        TqxImageBox box;
        box.resize(500, 160);
        QSignalSpy selection(&box, &TqxImageBox::selectionChanged);
        // AddPhoto takes raw bytes or a TPicture, with a caption, a tag and an extension.
        auto *a = box.AddPhoto(jpegBytes(240, 200, Qt::red), "身份证", 11, "jpg");
        auto *b = box.AddPhoto(TPicture(solidImage(200, 240, Qt::green)), "毕业证", 12, "bmp");
        auto *c = box.AddPhoto(jpegBytes(100, 100, Qt::blue), "合同", 13, "jpg");
        // New photos stay hidden, even relative to the box, until Arrange.
        QVERIFY(!a->isVisible() && !a->isVisibleTo(&box));   // hidden until arranged
        QCOMPARE(box.Count(), 3);
        QCOMPARE(a->Tag(), 11);
        QCOMPARE(b->Ext(), QStringLiteral("bmp"));
        QCOMPARE(c->Caption(), QStringLiteral("合同"));
        // Arrange lays the photos in one row from (10, 10), 140 apart: 10, 150, 290.
        box.Arrange();
        QCOMPARE(a->pos(), QPoint(10, 10));
        QCOMPARE(b->pos(), QPoint(150, 10));
        QCOMPARE(c->pos(), QPoint(290, 10));
        QVERIFY(a->isVisibleTo(&box) && c->isVisibleTo(&box));
        QVERIFY(!box.SelectedPhoto());

        // A press on a photo selects it alone.
        box.show();
        // Clicked at the picture's centre, because a press on the caption strip is not a press on
        // the photo.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->PictureRect().center());
        QVERIFY(b->Selected());
        QCOMPARE(box.SelectedPhoto(), b);
        QCOMPARE(selection.count(), 1);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->PictureRect().center());
        // Clicking the photo already selected emits no further selectionChanged.
        QCOMPARE(selection.count(), 1);   // already selected: no change
        // Removing the selected photo: the other two close up.
        QVERIFY(box.RemovePhoto(box.SelectedPhoto()));
        QCOMPARE(box.Count(), 2);
        QCOMPARE(a->pos(), QPoint(10, 10));
        QCOMPARE(c->pos(), QPoint(150, 10));
        QCOMPARE(selection.count(), 2);
        QVERIFY(!box.SelectedPhoto());
        TqxPhoto stranger;
        // A photo not in the box and a null pointer are both refused with false.
        QVERIFY(!box.RemovePhoto(&stranger));
        QVERIFY(!box.RemovePhoto(nullptr));

        box.SelectAllPhotos(true);
        // With several selected, SelectedPhoto gives the first in the row.
        QCOMPARE(box.SelectedPhoto(), a);
        QVERIFY(c->Selected());
        // A left press on empty space deselects all.
        selection.clear();
        // (480, 140) lies right of and below every photo, so the press lands on empty space.
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(480, 140));
        QVERIFY(!a->Selected() && !c->Selected());
        QCOMPARE(selection.count(), 1);
        // Any other button only reports.
        box.SelectAllPhotos(true);
        // A middle press emits selectionChanged but leaves the selection as it was.
        QTest::mouseClick(box.viewport(), Qt::MiddleButton, {}, QPoint(480, 140));
        QVERIFY(a->Selected());
        QCOMPARE(selection.count(), 2);

        QPointer<TqxPhoto> guard(a);
        // ClearPhotos deletes the photo widgets, as the QPointer shows, and reports one more
        // selection change.
        box.ClearPhotos();
        QCOMPARE(box.Count(), 0);
        QVERIFY(guard.isNull());
        QCOMPARE(selection.count(), 3);
    }

    void imageBoxMenusAndOpening()
    {
        TqxImageBox box;
        box.resize(400, 160);
        auto *a = box.AddPhoto(jpegBytes(120, 100, Qt::red), "一", 1, "jpg");
        auto *b = box.AddPhoto(jpegBytes(120, 100, Qt::gray), "二", 2, "jpg");
        box.Arrange();
        box.PhotoMenu()->addAction("打开");
        box.BoxMenu()->addAction("添加图像");
        box.show();
        // Waits for the window to appear because the right press opens a real popup whose screen
        // position is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy opened(&box, &TqxImageBox::openPhoto);
        QSignalSpy clicked(a, &TqxPhoto::clicked);

        QTest::mouseClick(a, Qt::LeftButton, {}, a->PictureRect().center());
        QCOMPARE(clicked.count(), 1);
        // A double click selects b alone and emits openPhoto with b as its argument.
        QTest::mouseDClick(b, Qt::LeftButton, {}, b->PictureRect().center());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<TqxPhoto *>(), b);
        QVERIFY(b->Selected() && !a->Selected());

        // A right press on a photo selects it and shows the photo menu beside the point.
        const QPoint at = a->PictureRect().center();
        // A press only: the menu opens on the press, and the release is sent after the menu is
        // hidden.
        QTest::mousePress(a, Qt::RightButton, {}, at);
        QVERIFY(a->Selected() && !b->Selected());
        // QTRY_VERIFY polls, since the menu can become visible after the press returns.
        QTRY_VERIFY(box.PhotoMenu()->isVisible());
        // The menu's top left is 10 right of and 15 below the pressed point, in screen
        // coordinates.
        QCOMPARE(box.PhotoMenu()->pos(), a->mapToGlobal(at) + QPoint(10, 15));
        box.PhotoMenu()->hide();
        // A press on a photo shows the photo menu, not the box menu.
        QVERIFY(!box.BoxMenu()->isVisible());
        QTest::mouseRelease(a, Qt::RightButton, {}, at);

        // A press on the caption strip is no press on the photo.
        QSignalSpy pressed(b, &TqxPhoto::mousePressed);
        // The caption strip lies outside the picture area: no mousePressed, and b stays
        // unselected.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->CaptionRect().center());
        QCOMPARE(pressed.count(), 0);
        QVERIFY(!b->Selected());
    }

    void imageBoxShowsTheIconForNoPicture()
    {
        TqxImageBox box;
        // A GIF header followed by text cannot be decoded as an image.
        auto *bad = box.AddPhoto(QByteArray("GIF89a 残缺的文件"), "坏图", 5, "gif");
        auto *good = box.AddPhoto(jpegBytes(64, 48, Qt::yellow), "好图", 6, "jpg");
        box.Arrange();
        // A photo whose bytes fail to decode holds StandInPicture instead, so its picture is not
        // empty while PictureMissing reports the failure.
        QVERIFY(bad->PictureMissing());
        QVERIFY(!bad->Picture().IsEmpty());
        QCOMPARE(bad->Picture().Image(), TqxImageBox::StandInPicture());
        QVERIFY(!good->PictureMissing());
        QCOMPARE(good->Picture().Size(), QSize(64, 48));
        box.resize(300, 150);
        // Painting must work with a StandInPicture photo among the real ones.
        QVERIFY(!box.grab().isNull());   // paints without trouble
    }

    // ------------------------------------------------------------ image dialog

    void imageDialog()
    {
        RecordingSink sink;
        QTemporaryDir dir;
        // A .jpg name over plain text, for the refusal of bytes that are no image.
        const QString notPicture = dir.filePath("简历.jpg");
        {
            QFile f(notPicture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("这是一段文字, 不是图像");
        }
        // An upper-case extension, to check the dialog keeps it in lower case.
        const QString photoFile = dir.filePath("Photo.JPG");
        {
            QFile f(photoFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpegBytes(500, 400, QColor(30, 120, 200)));
        }
        QString askedFilter;
        QString answer;
        // The Shell file prompts are function variables; they are replaced with lambdas that
        // record the filter and answer with answer, and put back at the end of the test.
        const auto oldOpen = Shell::AskOpenFileName;
        const auto oldSave = Shell::AskSaveFileName;
        // An empty answer is what a cancelled prompt returns.
        Shell::AskOpenFileName = [&](QWidget *, const QString &, const QString &filter, const QString &) {
            askedFilter = filter;
            return answer;
        };
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &filter, const QString &,
                                     const QString &) {
            askedFilter = filter;
            return answer;
        };

        TImageDlgFrm dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("图像"));
        QStringList captions;
        // Separators are skipped so only the button captions are compared.
        for (QAction *a : dlg.ToolBar1->actions()) {
            if (!a->isSeparator())
                captions << a->text();
        }
        QCOMPARE(captions, (QStringList{"载入", "输出", "清除", "取消", "确定"}));
        // An 80 x 60 starting picture, to see it survive a failed load.
        dlg.ShowPicture(TPicture(solidImage(80, 60, Qt::red), "jpg"));
        // open() shows the dialog without blocking, so the test goes on pressing its buttons.
        dlg.open();
        const QSize start = dlg.size();

        // A file that is no picture: a clear message, the picture stays.
        answer = notPicture;
        dlg.LoadBtn1->trigger();
        // The open prompt gets a pipe-separated filter listing .jpg and .jpeg.
        QCOMPARE(askedFilter, QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
        // The message names the file with native separators, and nothing else is shown.
        QCOMPARE(sink.texts(), (QStringList{QStringLiteral("\r\n文件 \"%1\" 不是可以识别的图像.\t")
                                                .arg(QDir::toNativeSeparators(notPicture))}));
        QCOMPARE(dlg.Picture().Size(), QSize(80, 60));
        // A real picture: shown, its extension in lower case, the window grows.
        answer = photoFile;
        dlg.LoadBtn1->trigger();
        QCOMPARE(dlg.Picture().Size(), QSize(500, 400));
        QCOMPARE(dlg.Ext(), QStringLiteral("jpg"));
        // The window grows to at least 530 x 500 for a 500 x 400 picture, keeping any side that
        // was already larger.
        QCOMPARE(dlg.size(), QSize(std::max(start.width(), 530), std::max(start.height(), 500)));
        QCoreApplication::processEvents();
        SaveScreenshot(&dlg, "image-dialog");
        // Cancelled dialogs change nothing.
        answer.clear();
        dlg.LoadBtn1->trigger();
        QCOMPARE(dlg.Picture().Size(), QSize(500, 400));

        // "输出" writes the picture.
        answer = dir.filePath("out.jpg");
        // Export writes to the save prompt's answer, and the file loads back at the picture's
        // size.
        dlg.ExportBtn1->trigger();
        TPicture back;
        QVERIFY(back.LoadFromFile(answer));
        QCOMPARE(back.Size(), QSize(500, 400));

        // "确定" with a save step that refuses stays open.
        int steps = 0;
        // SaveStep runs when OK is pressed with the current picture; returning false keeps the
        // dialog open.
        dlg.SaveStep = [&](const TPicture &p) {
            ++steps;
            if (p.IsEmpty()) {
                ShowInfo("\r请选择图像.");
                return false;
            }
            return true;
        };
        // Clearing also disables export, as there is nothing to write.
        dlg.ClearBtn1->trigger();
        QVERIFY(dlg.Picture().IsEmpty());
        QVERIFY(!dlg.ExportBtn1->isEnabled());
        // Refused by the step: it ran once, the dialog is still visible and the step's message was
        // shown.
        dlg.OkBtn1->trigger();
        QCOMPARE(steps, 1);
        QVERIFY(dlg.isVisible());
        // The step's own CR stays inside the sink's framing.
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n\r请选择图像.\t"));
        answer = photoFile;
        dlg.LoadBtn1->trigger();
        // With a picture loaded again the step agrees and the dialog closes as accepted.
        dlg.OkBtn1->trigger();
        QCOMPARE(steps, 2);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());

        TImageDlgFrm cancelled;
        cancelled.open();
        cancelled.CancelBtn1->trigger();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));

        // Without a SaveStep, OK accepts at once.
        TImageDlgFrm noStep;
        noStep.open();
        noStep.OkBtn1->trigger();
        QCOMPARE(noStep.result(), int(QDialog::Accepted));

        Shell::AskOpenFileName = oldOpen;
        Shell::AskSaveFileName = oldSave;
    }

    // ------------------------------------------------------------ lookup fields

    void employeeLookupField()
    {
        TEdit edit;
        edit.SetLookupKind(TLookupKind::Employee);
        // A lookup field is read-only; its value comes from the setters and pickers.
        QVERIFY(edit.isReadOnly());
        QSignalSpy changed(&edit, &TEdit::recordChanged);
        // A null id leaves the field empty although a name is given.
        edit.SetEmployeeById(QVariant(), "无名");
        QCOMPARE(edit.text(), QString());
        QVERIFY(!edit.HasRecord());
        QVERIFY(edit.EmployeeId().isNull());
        // GetEmployee on an empty field gives a default record with Id 0.
        QCOMPARE(edit.GetEmployee<RTestEmployee>().Id, 0);

        // Set by id and name only, the held record has those two fields and an empty Duty.
        edit.SetEmployeeById(7, "张三");
        QCOMPARE(edit.text(), QStringLiteral("张三"));
        QCOMPARE(edit.Tag(), 7);
        QCOMPARE(edit.EmployeeId(), QVariant(7));
        const RTestEmployee held = edit.GetEmployee<RTestEmployee>();
        QCOMPARE(held.Id, 7);
        QCOMPARE(held.Name, QStringLiteral("张三"));
        QCOMPARE(held.Duty, QString());

        // A whole record is held as a copy.
        RTestEmployee li{9, "李四", "会计"};
        // SetEmployee keeps a copy, so the later change to li does not reach the field.
        QVERIFY(edit.SetEmployee(li));
        li.Duty = "出纳";
        QCOMPARE(edit.GetEmployee<RTestEmployee>().Duty, QStringLiteral("会计"));
        QCOMPARE(edit.Tag(), 9);
        // The field holds no department.
        QVERIFY(edit.DepartmentId().isNull());
        QCOMPARE(edit.GetDepartment().Code, QString());

        edit.Clear();
        QCOMPARE(edit.text(), QString());
        QVERIFY(edit.EmployeeId().isNull());
        QCOMPARE(edit.Tag(), 0);
        // Three recordChanged signals in all, counted over the four setter and Clear calls above.
        QCOMPARE(changed.count(), 3);
    }

    void departmentLookupField()
    {
        TEdit edit;
        edit.SetLookupKind(TLookupKind::Department);
        // The code goes to Hint and the name to the text.
        edit.SetDepartmentById(3, "0102", "人事部");
        QCOMPARE(edit.text(), QStringLiteral("人事部"));
        QCOMPARE(edit.Hint(), QStringLiteral("0102"));
        QCOMPARE(edit.DepartmentId(), QVariant(3));
        RDepartment d = edit.GetDepartment();
        QCOMPARE(d.Id, 3);
        QCOMPARE(d.Code, QStringLiteral("0102"));
        QCOMPARE(d.Name, QStringLiteral("人事部"));

        RDepartment sales;
        sales.Id = 5;
        sales.Code = "03";
        sales.Name = "销售部";
        sales.Tel = "010-1234";
        // SetDepartment keeps the whole record, so Tel can be read back.
        QVERIFY(edit.SetDepartment(sales));
        QCOMPARE(edit.GetDepartment().Tel, QStringLiteral("010-1234"));
        QCOMPARE(edit.Hint(), QStringLiteral("03"));
        // "不选" hands an empty department: the field is cleared.
        QVERIFY(edit.SetDepartment(RDepartment()));
        QCOMPARE(edit.text(), QString());
        QVERIFY(edit.DepartmentId().isNull());
        QCOMPARE(edit.Hint(), QString());
        // A null id leaves the field without a record despite the code and name.
        edit.SetDepartmentById(QVariant(), "01", "总部");
        QVERIFY(!edit.HasRecord());
    }

    void otherLookupKinds()
    {
        TEdit tool;
        // No SetLookupKind is called here; the setters work on a plain TEdit.
        tool.SetToolById(4, "笔记本电脑");
        QCOMPARE(tool.text(), QStringLiteral("笔记本电脑"));
        QCOMPARE(tool.ToolId(), QVariant(4));
        QCOMPARE(tool.Tag(), 0);   // an item sets no tag
        QVERIFY(tool.BeneItemId().isNull());

        TEdit bene;
        // The benefit item's Id becomes both BeneItemId and the tag.
        QVERIFY(bene.SetBeneItem(RTestEmployee{12, "中秋福利", {}}));
        QCOMPARE(bene.BeneItemId(), QVariant(12));
        QCOMPARE(bene.Tag(), 12);
        bene.Clear();
        // After Clear the item read back is a default record with Id 0.
        QCOMPARE(bene.GetBeneItem<RTestEmployee>().Id, 0);

        TEdit step;
        // A step's Id becomes the tag and its Name the text.
        QVERIFY(step.SetGongxu(RTestEmployee{3, "焊接", {}}));
        QCOMPARE(step.Tag(), 3);
        QCOMPARE(step.text(), QStringLiteral("焊接"));

        TEdit product;
        QVERIFY(product.SetFacture(RTestProduct{8, "齿轮", "G-20"}));
        // A product shows as name and part number, like an item of the product drop-down.
        QCOMPARE(product.text(), QStringLiteral("齿轮 G-20"));
        QCOMPARE(product.GetFacture<RTestProduct>().PartNo, QStringLiteral("G-20"));
    }

    void lookupFieldPickers()
    {
        QWidget w;
        auto *layout = new QHBoxLayout(&w);
        auto *dept = new TEdit;
        dept->SetLookupKind(TLookupKind::Department);
        auto *emp = new TEdit;
        emp->SetLookupKind(TLookupKind::Employee);
        layout->addWidget(dept);
        layout->addWidget(emp);
        // Empty pickers for both kinds so that nothing installed elsewhere is in place.
        LookupPickers::Install(TLookupKind::Department, {});
        LookupPickers::Install(TLookupKind::Employee, {});
        w.show();
        // No picker installed: the button is disabled and picking does nothing.
        QVERIFY(!dept->PickAction()->isEnabled());
        QVERIFY(!dept->PickDepartment());
        QCOMPARE(dept->text(), QString());

        // A department picker: preselects the held code, hands a department.
        QStringList preselected;
        // The picker gets the owner window, the held record and a pick callback; it returns what
        // pick returns, so a wrong owner makes the pick fail.
        LookupPickers::Install(TLookupKind::Department,
                               [&](QWidget *owner, const TLookupRecord &held, const TLookupPick &pick) {
                                   preselected << held.Code;
                                   RDepartment d;
                                   d.Id = 2;
                                   d.Code = "0101";
                                   d.Name = "财务部";
                                   return owner == &w && pick(Lookup::Department(d));
                               });
        w.hide();
        w.show();
        QVERIFY(dept->PickAction()->isEnabled());
        // Only the department kind has a picker, so the employee button stays disabled.
        QVERIFY(!emp->PickAction()->isEnabled());
        dept->SetDepartmentById(1, "01", "总部");
        dept->PickAction()->trigger();   // the operator presses the button
        // The picker was handed the held code 01.
        QCOMPARE(preselected, QStringList{"01"});
        QCOMPARE(dept->text(), QStringLiteral("财务部"));
        QCOMPARE(dept->Hint(), QStringLiteral("0101"));
        QCOMPARE(dept->DepartmentId(), QVariant(2));

        // An employee picker that is cancelled changes nothing; one that
        // picks hands the employee with the held id preselected.
        QVariant preselectedId;
        bool cancel = true;
        LookupPickers::Install(TLookupKind::Employee,
                               [&](QWidget *, const TLookupRecord &held, const TLookupPick &pick) {
                                   preselectedId = held.Id;
                                   if (cancel)
                                       return false;
                                   return pick(Lookup::Employee(RTestEmployee{21, "王五", "经理"}));
                               });
        emp->SetEmployeeById(7, "张三");
        // A cancelled picker: PickEmployee returns false, the held id 7 was still offered, and the
        // text is unchanged.
        QVERIFY(!emp->PickEmployee());
        QCOMPARE(preselectedId, QVariant(7));
        QCOMPARE(emp->text(), QStringLiteral("张三"));
        cancel = false;
        // A picker that picks: the field takes the new employee's name, id as tag, and whole
        // record.
        QVERIFY(emp->PickEmployee());
        QCOMPARE(emp->text(), QStringLiteral("王五"));
        QCOMPARE(emp->Tag(), 21);
        QCOMPARE(emp->GetEmployee<RTestEmployee>().Duty, QStringLiteral("经理"));
        SaveScreenshot(&w, "lookup-fields");
        // Pickers are installed globally, so both are removed again before the next test.
        LookupPickers::Install(TLookupKind::Department, {});
        LookupPickers::Install(TLookupKind::Employee, {});
    }

    // ------------------------------------------------------------ lookup drop-downs

    void comboAccounts()
    {
        TComboBox combo;
        // LoadAccounts fills the items from the records and selects the first.
        combo.LoadAccounts(QList<RTestAccount>{{1, "管理人员"}, {4, "生产工人"}, {6, "临时工"}});
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(1), QStringLiteral("生产工人"));
        QCOMPARE(combo.currentIndex(), 0);
        QVERIFY(combo.SelectAccount(4));
        QCOMPARE(combo.currentIndex(), 1);
        QCOMPARE(combo.SelectedAccount<RTestAccount>().AcountName, QStringLiteral("生产工人"));
        // A qlonglong 6 matches the int id; a text "4" and a double 4.0 below do not.
        QVERIFY(combo.SelectAccount(QVariant(qlonglong(6))));
        QCOMPARE(combo.currentIndex(), 2);
        // An unknown id clears the choice to -1, and SelectedAccount then gives a record with
        // AcountId -1.
        QVERIFY(!combo.SelectAccount(99));
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.SelectedAccount<RTestAccount>().AcountId, -1);
        RTestAccount out{77, "不变"};
        // With nothing chosen, the out-parameter form returns false and leaves its argument as it
        // was.
        QVERIFY(!combo.SelectedAccount(out));
        QCOMPARE(out.AcountId, 77);
        QVERIFY(combo.SelectAccount(1));
        // A null id also clears the choice.
        QVERIFY(!combo.SelectAccount(QVariant()));
        QCOMPARE(combo.currentIndex(), -1);
        QVERIFY(combo.SelectAccount(1));
        QVERIFY(!combo.SelectAccount(QStringLiteral("4")));
        QCOMPARE(combo.currentIndex(), -1);
        QVERIFY(!combo.SelectAccount(4.0));
        // Reloading frees the old items.
        combo.LoadAccounts(QList<RTestAccount>{{9, "新账套"}});
        QCOMPARE(combo.count(), 1);
        QVERIFY(!combo.SelectAccount(4));
        // FreeItems empties the list.
        combo.FreeItems();
        QCOMPARE(combo.count(), 0);
    }

    void comboPickProduct()
    {
        TComboBox combo;
        combo.LoadProducts(QList<RTestProduct>{{1, "齿轮", "G-20"}, {2, "轴承", "B-7"}});
        QCOMPARE(combo.itemText(0), QStringLiteral("齿轮 G-20"));
        QSignalSpy changed(&combo, &TqxComboBox::changed);
        QSignalSpy selected(&combo, &QComboBox::activated);
        // Without a product picker, PickProduct fails and emits nothing.
        QVERIFY(!combo.PickProduct());   // no product list installed yet
        QCOMPARE(changed.count(), 0);

        RTestProduct chosen{2, "轴承", "B-7A"};
        // A product picker that hands back chosen each time.
        LookupPickers::Install(TLookupKind::Facture, [&](QWidget *, const TLookupRecord &, const TLookupPick &pick) {
            return pick(Lookup::Facture(chosen));
        });
        // Product 2 is already listed as B-7, so the pick updates that item in place to B-7A
        // instead of adding one.
        QVERIFY(combo.PickProduct());
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.currentIndex(), 1);
        QCOMPARE(combo.currentText(), QStringLiteral("轴承 B-7A"));
        QCOMPARE(combo.SelectedProduct<RTestProduct>().PartNo, QStringLiteral("B-7A"));
        // Each pick emits both changed and activated once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(selected.count(), 1);
        chosen = {3, "螺母", "N-1"};
        // Product 3 is not listed yet, so it is added as a third item and selected.
        QVERIFY(combo.PickProduct());
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentIndex(), 2);
        QCOMPARE(combo.SelectedProduct<RTestProduct>().ProductName, QStringLiteral("螺母"));
        QCOMPARE(changed.count(), 2);
        LookupPickers::Install(TLookupKind::Facture, {});
    }

    void comboPickList()
    {
        // The pick lists are read from a database, so a fresh SQLite one is opened first.
        TestDb::openFreshSqlite();
        gPickLists.OpenLists(true);
        if (gPickLists.Count() < 29)
            gPickLists.SetCount(29);
        // Lines separated by CR LF become the drop-down's items.
        gPickLists.SetList(plDuty, "经理\r\n主管\r\n职员", true);
        TComboBox combo;
        combo.SetDropDownList(false);
        combo.LoadPickList(plDuty);
        QCOMPARE(combo.PickListId(), int(plDuty));
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        QCOMPARE(items, (QStringList{"经理", "主管", "职员"}));
        // The operator types a duty that is not in the list.
        combo.setEditText(QString());
        typeText(combo.lineEdit(), "顾问");
        // The pick lists change: the list is reloaded, the typed text stays.
        gPickLists.SetList(plDuty, "总监\r\n经理", true);
        // ReloadPickList rereads the list chosen by LoadPickList and keeps the edit text as typed.
        combo.ReloadPickList();
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("总监"));
        QCOMPARE(combo.currentText(), QStringLiteral("顾问"));
        // A list that does not exist: the error reaches the operator.
        RecordingSink sink;
        // List 500 does not exist; the error passes through RunCommand and reaches the sink once.
        RunCommand([&] { combo.LoadPickList(500); });
        QCOMPARE(sink.texts().size(), 1);
        // The lists and the database are closed so the next test that opens one starts fresh.
        gPickLists.Close();
        gDatabase->Close();
    }

    // ------------------------------------------------------------ trees

    void treeViewRunsTheRoutine()
    {
        QWidget window;
        auto *tree = new TTreeView(&window);
        tree->resize(200, 200);
        // Icons are chosen by the index given to AddPage; index -1 gives none.
        tree->SetImages({QApplication::style()->standardIcon(QStyle::SP_DirIcon),
                         QApplication::style()->standardIcon(QStyle::SP_FileIcon)});
        QList<QPair<QWidget *, QString>> ran;
        auto routine = [&](QWidget *w, QTreeWidgetItem *node) { ran << qMakePair(w, node->text(0)); };
        // AddPage takes the parent node, caption, icon index, routine and the window handed to the
        // routine.
        QTreeWidgetItem *basic = tree->AddPage(nullptr, "基本资料", 0, routine, &window);
        QTreeWidgetItem *family = tree->AddPage(basic, "家庭成员", 1, routine, &window);
        QTreeWidgetItem *edu = tree->AddPage(basic, "教育经历", 1, routine, &window);
        QCOMPARE(basic->childCount(), 2);
        QVERIFY(!family->icon(0).isNull());
        QCOMPARE(tree->NodeWindow(edu), &window);
        tree->expandAll();
        // Making a node current runs its routine, even while the window is hidden.
        tree->setCurrentItem(basic);
        QCOMPARE(ran.size(), 1);
        QCOMPARE(ran.last().second, QStringLiteral("基本资料"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ran.clear();
        // The operator clicks a page.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(edu).center());
        // A click on edu runs its routine once, with the window it was added with.
        QCOMPARE(ran.size(), 1);
        QCOMPARE(ran.last().first, &window);
        QCOMPARE(ran.last().second, QStringLiteral("教育经历"));
        // Up from 教育经历 moves to 家庭成员, and that node's routine runs too.
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(ran.last().second, QStringLiteral("家庭成员"));
        // A routine that fails shows its message; the tree goes on.
        RecordingSink sink;
        // A routine that throws: the tree passes the EError text to the sink with the usual
        // framing.
        QTreeWidgetItem *bad = tree->AddPage(nullptr, "照片", -1,
                                             [](QWidget *, QTreeWidgetItem *) { throw EError("照片读取失败"); },
                                             &window);
        tree->setCurrentItem(bad);
        QCOMPARE(sink.texts(), QStringList{"\r\n照片读取失败\t"});
        // Icon index -1 leaves the node without an icon.
        QVERIFY(bad->icon(0).isNull());
    }

    void treeView2CarriesValues()
    {
        // token is captured by the routine, so its use count shows whether the stored routine
        // still exists.
        auto token = std::make_shared<int>(0);
        QWidget window;
        auto *tree = new TTreeView2(&window);
        int runs = 0;
        // AddNode takes two values after the window, read back by NodeValue1 and NodeValue2.
        QTreeWidgetItem *root = tree->AddNode(nullptr, "所在部门", -1, [&runs, token](QWidget *, QTreeWidgetItem *) {
            ++runs;
        }, &window, 1, QStringLiteral("DeptCode"));
        QTreeWidgetItem *child = tree->AddNode(root, "人事部", -1, {}, &window, 2, QStringLiteral("0102"));
        // Two uses: the local token and the copy inside root's stored routine.
        QCOMPARE(token.use_count(), 2);
        QCOMPARE(tree->NodeValue1(root), QVariant(1));
        QCOMPARE(tree->NodeValue2(child), QVariant(QStringLiteral("0102")));
        QCOMPARE(tree->NodeWindow(child), &window);
        tree->setCurrentItem(root);
        QCOMPARE(runs, 0);   // the owner decides
        // RunNode is the explicit way to run a node's routine.
        tree->RunNode(root);
        QCOMPARE(runs, 1);
        tree->RunNode(child);   // no routine: nothing
        delete tree;
        // Deleting the tree drops the stored copy, so only the local token is left.
        QCOMPARE(token.use_count(), 1);   // payloads freed with the nodes
    }

    // ------------------------------------------------------------ a gallery

    void gallery()
    {
        QWidget w;
        w.setWindowTitle("控件");
        // A fixed font so the screenshot is laid out the same from run to run.
        QFont font(QStringLiteral("宋体"), 9);
        w.setFont(font);
        auto *outer = new QVBoxLayout(&w);
        auto *form = new QFormLayout;
        outer->addLayout(form);
        auto *number = new TqxEdit;
        number->SetEditType(etNumber);
        number->SetAlignment(Qt::AlignRight);
        // Typed rather than set, so the number passes through the field's filter.
        typeText(number, "3250.50");
        form->addRow("基本工资", number);
        auto *focused = new TqxEdit;
        focused->setText("正在输入");
        form->addRow("姓名", focused);
        auto *readOnly = new TqxEdit;
        readOnly->SetReadOnly(true);
        readOnly->setText("只读");
        form->addRow("工号", readOnly);
        auto *dept = new TEdit;
        dept->SetLookupKind(TLookupKind::Department);
        dept->SetDepartmentById(2, "0101", "财务部");
        form->addRow("部门", dept);
        auto *joined = new TqxDateTimePicker;
        joined->SetShowCheckbox(true);
        joined->SetAsDate(QDate(2019, 7, 1));
        form->addRow("入职日期", joined);
        auto *left = new TqxDateTimePicker;
        left->SetShowCheckbox(true);
        form->addRow("离职日期", left);
        auto *sex = new TqxComboBox;
        sex->addItems({"男", "女"});
        form->addRow("性别", sex);
        auto *memo = new TqxMemo;
        memo->SetText("汉族\r\n回族\r\n满族");
        memo->setFixedHeight(60);
        form->addRow("民族", memo);
        auto *link = new TqxLabel("合同到期提醒(3)");
        link->SetLink(true);
        form->addRow("", link);
        auto *box = new TqxImageBox;
        box->setMinimumHeight(140);
        box->AddPhoto(jpegBytes(240, 200, QColor(70, 130, 180)), "身份证", 1, "jpg");
        box->AddPhoto(jpegBytes(150, 220, QColor(60, 160, 90)), "毕业证书", 2, "jpg");
        // Bytes that are no image show StandInPicture in the screenshot.
        box->AddPhoto(QByteArray("不是图像"), "损坏的文件", 3, "jpg");
        box->Arrange();
        // The second photo is selected to show the selection look.
        box->Photos().at(1)->SetSelected(true);
        outer->addWidget(box);
        auto *tree = new TTreeView;
        tree->SetImages({QApplication::style()->standardIcon(QStyle::SP_DirIcon)});
        QTreeWidgetItem *root = tree->AddPage(nullptr, "基本资料", 0, {}, &w);
        tree->AddPage(root, "家庭成员", 0, {}, &w);
        tree->AddPage(root, "工作经历", 0, {}, &w);
        tree->expandAll();
        tree->setFixedHeight(80);
        outer->addWidget(tree);
        w.resize(480, 560);
        activate(&w);
        focused->setFocus();
        // SaveScreenshot returns the path of the file it wrote.
        const QString path = SaveScreenshot(&w, "controls-gallery");
        QVERIFY(QFile::exists(path));
        // The screenshot shows the focused edit in aqua.
        QCOMPARE(focused->Color(), kAqua);
    }
};

// QTEST_MAIN creates the application object and runs each private slot of TestControls as a test.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
