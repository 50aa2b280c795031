// Filter expressions and sort strings of cached data sets: any text is
// compiled and applied, or refused with EError.  The first line is the
// filter, the second the sort string.

#include "FuzzMain.h"

#include "data/Errors.h"
#include "data/RecordSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once and shared by every input: four rows with Qty -2, -0.5, 1 and 2.5; the third row
    // has a null Name, and the other names include a quote and the characters _ and %; Day is set
    // only on the first and third rows.
    static TQxClientDataSet *set = [] {
        auto *c = new TQxClientDataSet;
        TField *id = c->AddField(TIntegerField, QStringLiteral("Id"), true, QStringLiteral("编号"));
        TField *name = c->AddField(TWideStringField, QStringLiteral("Name"), true, QStringLiteral("姓名"));
        TField *qty = c->AddField(TFloatField, QStringLiteral("Qty"), true, QStringLiteral("数量"));
        TField *day = c->AddField(TDateTimeField, QStringLiteral("Day"), true, QStringLiteral("日期"));
        c->CreateDataSet();
        const QStringList names{QStringLiteral("张三"), QStringLiteral("O'Brien"), QString(), QStringLiteral("a_%b")};
        for (int i = 0; i < 4; ++i) {
            c->DataSet()->Append();
            id->SetAsInteger(i + 1);
            if (!names.at(i).isNull())
                name->SetAsString(names.at(i));
            qty->SetAsFloat(i * 1.5 - 2);
            if (i % 2 == 0)
                day->SetAsDateTime(QDateTime(QDate(2013, 3, 12 + i), QTime(9, 30)));
            c->DataSet()->Post();
        }
        return c;
    }();
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    TDataSet *ds = set->DataSet();
    try {
        // Text without a newline leaves the second section empty, so the sort string is then empty
        // too.
        ds->SetFilterText(text.section(QLatin1Char('\n'), 0, 0));
        ds->SetFiltered(true);
        ds->RecordCount();
    } catch (const EError &) {
    }
    try {
        ds->SetSortString(text.section(QLatin1Char('\n'), 1, 1));
        ds->RecordCount();
    } catch (const EError &) {
    }
    // Because the set is shared, the filter and the sort are cleared before the next input;
    // clearing must not throw, and the trap turns a throw into a crash that the fuzzer reports.
    ds->SetFiltered(false);
    try {
        ds->SetFilterText(QString());
        ds->SetSortString(QString());
    } catch (const EError &) {
        __builtin_trap();
    }
    return 0;
}
