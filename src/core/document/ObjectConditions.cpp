/*
 * Evaluates and checks the choices a record makes for an object: its show condition, its picture
 * and colour maps, and colours written as text. Every value comparison goes through
 * RecordValuesEqual, which compares numeric texts by value and other texts trimmed and without
 * regard to case. Each *Problem function returns a translated message for the first thing that
 * makes a condition or map unusable. ObjectDataProblem runs these checks in a fixed order and puts
 * the object's name in front of the message.
 */
#include "ObjectConditions.h"

#include "CardObjects.h"
#include "ValuePattern.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ObjectConditions", text);
}

struct OpName
{
    ShowOp op;
    const char *text;
};
// This one table serves both ShowOpText and ShowOpFromText, so stored texts and operators map one
// to one. A text not in the table reads as nullopt.
constexpr std::array<OpName, 6> kOps{{{ShowOp::Equal, "="},
                                      {ShowOp::NotEqual, "!="},
                                      {ShowOp::Contains, "contains"},
                                      {ShowOp::Empty, "empty"},
                                      {ShowOp::NotEmpty, "notempty"},
                                      {ShowOp::In, "in"}}};

// Blanks around the text are ignored. A parse that yields NaN or infinity counts as no number, so
// such a text is compared as text.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Only text, shape and line objects have their colour map read or checked here.
bool usesColorMap(ObjectKind kind)
{
    return kind == ObjectKind::Text || kind == ObjectKind::Shape || kind == ObjectKind::Line;
}

} // namespace

QString ShowOpText(ShowOp op)
{
    for (const OpName &o : kOps)
        if (o.op == op)
            return QLatin1String(o.text);
    return QString();
}

std::optional<ShowOp> ShowOpFromText(const QString &text)
{
    for (const OpName &o : kOps)
        if (text == QLatin1String(o.text))
            return o.op;
    return std::nullopt;
}

bool ShowOpTakesValue(ShowOp op)
{
    return op != ShowOp::Empty && op != ShowOp::NotEmpty;
}

// Numbers are tried first, so " 1 " and "1.0" are equal. Only when either side is not a number are
// the trimmed texts compared without case, so "abc" equals "ABC ", but "01" and "1" also match
// because both parse as 1.
bool RecordValuesEqual(const QString &a, const QString &b)
{
    const std::optional<double> x = numberOf(a);
    const std::optional<double> y = numberOf(b);
    if (x && y)
        return *x == *y;
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool ShowConditionHolds(const ShowCondition &condition, const std::optional<QString> &value)
{
    if (!condition.isSet())
        return true;
    // A null or missing field reads as empty text. So "empty" holds, and "=" with an empty Value
    // holds as well.
    const QString text = value.value_or(QString());
    switch (condition.Op) {
    case ShowOp::Equal:
        return RecordValuesEqual(text, condition.Value);
    case ShowOp::NotEqual:
        return !RecordValuesEqual(text, condition.Value);
    case ShowOp::Contains:
        // Only the condition's value is trimmed; the record text is searched as it is.
        return text.contains(condition.Value.trimmed(), Qt::CaseInsensitive);
    case ShowOp::Empty:
        return text.trimmed().isEmpty();
    case ShowOp::NotEmpty:
        return !text.trimmed().isEmpty();
    // Each "|"-separated entry is compared on its own, so "1|2" matches a field holding "2.0".
    case ShowOp::In:
        for (const QString &entry : condition.Value.split(QLatin1Char('|')))
            if (RecordValuesEqual(text, entry))
                return true;
        return false;
    }
    // Reached only for an Op outside the enumerators; the condition then holds.
    return true;
}

QString ShowConditionProblem(const ShowCondition &condition)
{
    if (!condition.isSet()) {
        // With no field the condition is unset. A leftover value is the only thing reported.
        if (!condition.Value.isEmpty())
            return tr("显示条件有值“%1”，但没有字段").arg(condition.Value);
        return QString();
    }
    if (!ShowOpTakesValue(condition.Op))
        return QString();
    // Equal and NotEqual may compare against an empty value, which tests the field for empty or
    // not empty. The other comparisons that take a value may not.
    if (condition.Value.trimmed().isEmpty() && condition.Op != ShowOp::Equal && condition.Op != ShowOp::NotEqual)
        return tr("显示条件“%1 %2”缺少比较的值").arg(condition.Field, ShowOpText(condition.Op));
    if (condition.Op == ShowOp::In) {
        // An empty entry, as in "a||b" or a trailing "|", is refused, because it would match an
        // empty field.
        for (const QString &entry : condition.Value.split(QLatin1Char('|')))
            if (entry.trimmed().isEmpty())
                return tr("显示条件“in”的值“%1”中有空的一项（各值用“|”分开）").arg(condition.Value);
    }
    return QString();
}

QString PictureMapProblem(const PictureValueMap &map)
{
    if (!map.isSet())
        return map.Map.isEmpty() ? QString() : tr("图片映射有条目，但没有字段");
    if (map.Map.isEmpty())
        return tr("图片映射（字段“%1”）没有条目").arg(map.Field);
    // The first entry whose file name is blank is the one named in the message.
    for (auto it = map.Map.constBegin(); it != map.Map.constEnd(); ++it)
        if (it.value().trimmed().isEmpty())
            return tr("图片映射中值“%1”没有图片文件").arg(it.key());
    return QString();
}

QString ColorMapProblem(const ColorValueMap &map)
{
    // Colour entries are not checked one by one. Only a field without entries, or entries without
    // a field, is reported.
    if (!map.isSet())
        return map.Map.isEmpty() ? QString() : tr("颜色映射有条目，但没有字段");
    if (map.Map.isEmpty())
        return tr("颜色映射（字段“%1”）没有条目").arg(map.Field);
    return QString();
}

QString ObjectDataProblem(const CardObject &obj)
{
    QString problem;
    // Checking stops at the first problem, in this order: pattern (text and barcode), show
    // condition, picture map (image), colour map (text, shape, line), then the text's minimum font
    // size and line count, each within 0..1000.
    if (obj.kind() == ObjectKind::Text || obj.kind() == ObjectKind::BarCode)
        if (const QString e = PatternError(obj.Pattern); !e.isEmpty())
            problem = tr("组合内容：%1").arg(e);
    if (problem.isEmpty())
        problem = ShowConditionProblem(obj.ShowWhen);
    if (problem.isEmpty() && obj.kind() == ObjectKind::Image)
        problem = PictureMapProblem(static_cast<const TRotateImage &>(obj).PictureMap);
    if (problem.isEmpty() && usesColorMap(obj.kind()))
        problem = ColorMapProblem(obj.ColorMap);
    if (problem.isEmpty() && obj.kind() == ObjectKind::Text) {
        const auto &text = static_cast<const TAALabel &>(obj);
        if (text.MinFontSize < 0 || text.MinFontSize > 1000)
            problem = tr("最小字号 %1 不在 0 到 1000 之间").arg(text.MinFontSize);
        else if (text.MaxLines < 0 || text.MaxLines > 1000)
            problem = tr("最多行数 %1 不在 0 到 1000 之间").arg(text.MaxLines);
    }
    return problem.isEmpty() ? QString() : tr("对象“%1”：%2").arg(obj.Name, problem);
}

QStringList ConditionFieldsOf(const CardObject &obj)
{
    QStringList names;
    const auto add = [&names](const QString &field) {
        // Names are compared without regard to case, so "Name" and "NAME" count once and the first
        // spelling is kept. Empty fields are skipped.
        if (!field.isEmpty() && !names.contains(field, Qt::CaseInsensitive))
            names << field;
    };
    add(obj.ShowWhen.Field);
    if (obj.kind() == ObjectKind::Image)
        add(static_cast<const TRotateImage &>(obj).PictureMap.Field);
    if (usesColorMap(obj.kind()))
        add(obj.ColorMap.Field);
    return names;
}

std::optional<TColor> ColorFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        // Only "#" followed by six hexadecimal digits is accepted. Any other length, or a non-hex
        // digit, gives nullopt.
        if (t.size() != 7)
            return std::nullopt;
        bool ok = false;
        const uint rgb = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return RGBColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
    }
    bool ok = false;
    // Any other text must be a whole number from 0 to 0xFFFFFFFF, taken as the stored colour
    // value. This is how ColorText's numeric output reads back in.
    const qint64 stored = t.toLongLong(&ok);
    if (!ok || stored < 0 || stored > 0xFFFFFFFFll)
        return std::nullopt;
    return TColor(stored);
}

QString ColorText(TColor color)
{
    // System colours and values above 0xFFFFFF have no "#RRGGBB" form, so they are written as the
    // stored number. All other colours are written as upper-case "#RRGGBB".
    if (IsSystemColor(color) || color > 0xFFFFFFu)
        return QString::number(color);
    return QColor(ToQColor(color)).name().toUpper();
}
