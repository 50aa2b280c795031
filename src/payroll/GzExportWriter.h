#pragma once
// Writes the rows of a salary sheet through an export profile
// (GzExportProfiles.h).
//
// Every value is taken as text where it is one: account and ID numbers are
// never turned into numbers (an 18- or 19-digit number loses its last
// digits), and .xlsx cells of the employee fields are text cells.  Amounts
// are written in the decimals of their item (2 for the net pay), as numbers
// in .xlsx.  The total line sums the amount columns as written.
//
// Text files end their lines in CR LF and are written in UTF-8 (CSV with a
// byte-order mark, for spreadsheet programs) or GBK.  In fixed-width text a
// width counts bytes in the file's encoding (a Chinese character is two
// bytes in GBK, three in UTF-8): texts are padded with blanks on the right,
// amounts on the left.  A value that does not fit, a separator inside a
// value of separated text, or a character that GBK cannot hold refuses the
// file.  A file is written completely or not at all: an existing file is
// left as it was when anything fails.

#include "payroll/GzExportProfiles.h"

#include <QByteArray>

class TgzAccountableSet;

namespace GzExportWriter {

// Writes the file; returns the number of employee rows written.  Throws
// EError naming the reason (an item missing from the account set, a value
// that does not fit, the file that cannot be written).
int Write(const RGzExportProfile &profile, TgzAccountableSet &sheet, const QString &path);

// The bytes of a text in an encoding; throws EError naming the character
// that the encoding cannot hold.
QByteArray Encode(const QString &text, TGzExportEncoding encoding);
// GBK through the C library's iconv, where the program's text codecs know no
// GBK; empty (and *ok false) when a character cannot be written or iconv is
// missing.
QByteArray GbkByIconv(const QString &text, bool *ok);

} // namespace GzExportWriter
