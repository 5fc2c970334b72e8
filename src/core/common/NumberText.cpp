#include "NumberText.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("NumberText", text);
}

QString shown(double v)
{
    // Ten significant digits in 'g' form, so 10000 shows as "10000" and not in exponent form.
    return QString::number(v, 'g', 10);
}

} // namespace

std::optional<double> ReadTypedNumber(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits, one sign in front and one decimal mark: "1e3", "1,000" and "0x10" are not
    // what a user means by a size, and a group separator turns "85,6" into 856 in a locale
    // that writes a decimal point.
    const QString decimal = locale.decimalPoint();
    // In a locale with a decimal comma, "85,6" becomes "85.6"; a typed point is kept as it is, so
    // both marks are read.
    if (decimal != QLatin1String("."))
        t.replace(decimal, QLatin1String("."));
    int marks = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A point anywhere counts as a mark; a sign is allowed only at index 0, so "1-2" and "--1"
        // fail.
        if (c == QLatin1Char('.'))
            ++marks;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            continue;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    if (marks > 1)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString NumberProblem(const QString &text, const NumberBox &box, double *value, const QLocale &locale)
{
    const std::optional<double> v = ReadTypedNumber(text, locale);
    if (!v) {
        if (text.trimmed().isEmpty())
            return tr("“%1”不能为空，请输入一个数值！").arg(box.caption);
        return tr("“%1”不是有效的数值：“%2”，请重新输入！").arg(box.caption, text.trimmed());
    }
    // floor equals the value only for whole numbers: "2.0" passes and "2.5" fails.
    if (box.whole && std::floor(*v) != *v)
        return tr("“%1”必须是整数，请重新输入！").arg(box.caption);
    // aboveMin makes the lower bound exclusive: a size box refuses 0 but takes 0.001. max is
    // always inclusive.
    const bool low = box.aboveMin ? *v <= box.min : *v < box.min;
    if (low || *v > box.max) {
        if (box.aboveMin)
            return tr("“%1”必须大于 %2 且不大于 %3，请重新输入！").arg(box.caption, shown(box.min), shown(box.max));
        return tr("“%1”必须在 %2 到 %3 之间，请重新输入！").arg(box.caption, shown(box.min), shown(box.max));
    }
    // *value is written only when every check has passed.
    if (value)
        *value = *v;
    return QString();
}

NumberBox SizeMmBox(const QString &caption)
{
    // Fields in order: caption, min, max, whole, aboveMin.
    return {caption, 0, kMaxTypedMm, false, true};
}

NumberBox PositionMmBox(const QString &caption)
{
    return {caption, -kMaxTypedMm, kMaxTypedMm, false, false};
}

NumberBox ResolutionBox(const QString &caption)
{
    return {caption, 1, 65535, true, false};
}

NumberBox CountBox(const QString &caption, int max)
{
    return {caption, 1, double(max), true, false};
}
