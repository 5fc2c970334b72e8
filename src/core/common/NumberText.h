// Numbers as a user types them into a box: read with the user's locale (a decimal comma where
// the locale writes one) or with a point, and checked against the range the box allows. The
// message names the box, so that a dialog with several boxes tells which one is wrong.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// What a box takes: its caption (as the user sees it, without a trailing colon), the smallest
// and largest value, whether only whole numbers are allowed, and whether the smallest value
// itself is refused (a size must be more than 0).
struct NumberBox
{
    QString caption;
    double min = 0;
    double max = 0;
    bool whole = false;
    bool aboveMin = false;
};

// The number in text: blanks around it are ignored; the locale's decimal separator and a point
// are both read as the decimal mark; a group separator, an exponent, an empty text or anything
// else that is not a plain finite number gives nothing.
std::optional<double> ReadTypedNumber(const QString &text, const QLocale &locale = QLocale());

// Empty when text is a number the box takes (written to *value when given); otherwise the
// message for the user, naming the box.
QString NumberProblem(const QString &text, const NumberBox &box, double *value = nullptr,
                      const QLocale &locale = QLocale());

// The largest millimetre value any box takes: a side of kMaxPagePixels at 72 dpi is about
// 10 583 mm, so no page or object can be larger.
inline constexpr double kMaxTypedMm = 10000;

// The common boxes.
NumberBox SizeMmBox(const QString &caption);       // a width or height: more than 0 .. kMaxTypedMm
NumberBox CountBox(const QString &caption, int max); // whole, 1 .. max
NumberBox PositionMmBox(const QString &caption);   // a left or top: -kMaxTypedMm .. kMaxTypedMm
NumberBox ResolutionBox(const QString &caption);   // whole dpi, 1 .. 65535
