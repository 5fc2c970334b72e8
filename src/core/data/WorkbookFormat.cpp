/*
 * Classifies Excel number formats as number, date, time or date-time, given either a built-in
 * format id or a custom format code. It also renders cell values as text: a double in Excel's
 * General style, or a serial day count as a yyyy-MM-dd date and/or an HH:mm:ss time. The kind
 * either classifier returns is the kind SerialDateText takes.
 */
#include "WorkbookFormat.h"

#include <QDate>
#include <QTime>

#include <cmath>

CellFormatKind BuiltInFormatKind(int id)
{
    // Any id outside the listed ranges, including ids not defined at all, is a number.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return CellFormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55
        || id == 56)
        return CellFormatKind::Time;
    if (id == 22)
        return CellFormatKind::DateTime;
    return CellFormatKind::Number;
}

CellFormatKind FormatCodeKind(const QString &code)
{
    // Only the first section (the one for positive numbers) decides.
    bool datePart = false;   // y or d
    bool timePart = false;   // h, s or an elapsed bracket
    bool month = false;      // m: minutes next to h or s, a month otherwise
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == QLatin1Char(';'))
            break;
        // Quoted text is literal and skipped. An unclosed quote ends the scan with what was seen
        // so far.
        if (ch == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;   // the next character is literal text or padding
        } else if (ch == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // A bracket counts as time only when it holds one of h, m or s repeated. Other
            // brackets, such as "[Red]", are ignored.
            if (!inner.isEmpty() && QStringLiteral("hms").contains(inner[0])
                && inner.count(inner[0]) == inner.size())
                timePart = true;   // [h], [mm], [ss]
            i = end;
        } else {
            // Letters count in either case wherever they appear outside quotes and brackets.
            switch (ch.toLower().unicode()) {
            case 'y':
            case 'd':
                datePart = true;
                break;
            case 'h':
            case 's':
                timePart = true;
                break;
            case 'm':
                month = true;
                break;
            default:
                break;
            }
        }
    }
    // An m counts as a month only when there is no h or s. "mm:ss" is Time, "mmm" is Date and
    // "yyyy-mm-dd hh:mm" is DateTime.
    if (datePart && timePart)
        return CellFormatKind::DateTime;
    if (datePart || (month && !timePart))
        return CellFormatKind::Date;
    if (timePart)
        return CellFormatKind::Time;
    return CellFormatKind::Number;
}

QString GeneralNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // Whole numbers below 1e15 are printed exactly through qint64, with no decimal point.
    if (magnitude < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    if (magnitude >= 1e-9 && magnitude < 1e15) {
        // Fixed notation with 15 significant digits, trailing zeros dropped.
        const int intDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
        int decimals = 15 - intDigits;
        if (magnitude < 1)
            decimals = 15 - int(std::floor(std::log10(magnitude))) - 1;
        // Bounded so a magnitude near 1e-9 cannot ask for more than 30 decimals.
        QString text = QString::number(value, 'f', qBound(0, decimals, 30));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text;
    }
    // Scientific: mantissa with up to 15 significant digits, Excel's "E+nn" exponent.
    QString text = QString::number(value, 'e', 14);
    const int e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    // Only leading zeros are removed after the sign, down to two digits: "e+20" becomes "E+20",
    // and 1.5e20 gives "1.5E+20".
    const QChar sign = exponent[0];
    exponent.remove(0, 1);
    while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + sign + exponent;
}

QString SerialDateText(double serial, CellFormatKind kind, bool date1904)
{
    // 9999-12-31 is Excel's last day in both systems.
    const double maxSerial = date1904 ? 2957003.0 : 2958465.0;
    // Negative, non-finite or too-late serials give an empty string.
    if (!std::isfinite(serial) || serial < 0 || serial >= maxSerial + 1)
        return QString();
    // The serial is rounded to the nearest second before it is split into days and seconds. So 1.5
    // gives day 1 at 12:00:00, and 0.99999999 rolls over to day 1 at 00:00:00.
    const qint64 totalSeconds = qint64(std::llround(serial * 86400.0));
    qint64 days = totalSeconds / 86400;
    const int seconds = int(totalSeconds % 86400);
    const QString timeText = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    if (kind == CellFormatKind::Time)
        return timeText;

    QString dateText;
    if (date1904) {
        dateText = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (days == 60) {
        dateText = QStringLiteral("1900-02-29");   // the day Excel keeps for Lotus' sake
    } else {
        // Serial 1 is 1900-01-01; from 61 on, the phantom 29 February is skipped.
        if (days > 60)
            --days;
        // Day 61 becomes 60 days after 1899-12-31, which is 1900-03-01. Day 0 gives 1899-12-31.
        dateText = QDate(1899, 12, 31).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (kind == CellFormatKind::Date)
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}
