// How spreadsheet numbers become text: the General format for plain numbers, ISO text for
// values whose number format makes them dates or times.
#pragma once

#include <QString>

enum class CellFormatKind { Number, Date, Time, DateTime };

// Kind of a built-in number format id (14-22 and 45-47, plus the date and time ids that
// Chinese, Japanese and Korean versions of Excel use: 27-36 and 50-58).
CellFormatKind BuiltInFormatKind(int numFmtId);
// Kind of a format code: a date when it holds y, d or a month m, a time when it holds h, s or
// an elapsed-time bracket; quoted text, escapes and [colour]/[$-locale] brackets do not count.
CellFormatKind FormatCodeKind(const QString &code);

// A number as Excel's General format shows it: up to 15 significant digits, no trailing
// zeros or ".0", an exponent ("1.5E+20") only for very large or small magnitudes.
QString GeneralNumberText(double value);

// A date serial as "yyyy-MM-dd", "HH:mm:ss" or "yyyy-MM-dd HH:mm:ss" (by kind, which must not
// be Number). Serial 60 of the 1900 system is Excel's 29 February 1900. Returns an empty
// string for serials outside Excel's date range; callers then show the number.
QString SerialDateText(double serial, CellFormatKind kind, bool date1904);
