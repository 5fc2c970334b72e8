/*
 * Expands composed-value patterns. parse makes one left-to-right pass that turns a pattern into
 * literal, field, counter and date pieces, and every public function parses the pattern again and
 * walks that list. ExpandPattern with a context fills each piece from the field callback, the card
 * index and the run's date, and gives up at the first date that cannot be read. The two-argument
 * form runs that expansion and, when it fails, builds the text again with fallbacks so a view
 * always gets text. PatternFields, PatternCounters and PatternError read the same parse, so what
 * they report matches what expansion does.
 */
#include "ValuePattern.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <limits>
#include <utility>
#include <vector>

namespace {

// Looks texts up under the "ValuePattern" context, so the messages below are translated under that
// name.
QString tr(const char *text)
{
    return QCoreApplication::translate("ValuePattern", text);
}

const QString kCounter = QStringLiteral("计数");
const QString kToday = QStringLiteral("今天");
const QString kDefaultDateFormat = QStringLiteral("yyyy-MM-dd");
// A date moved by more than this is a typing mistake, not a validity period.
constexpr int kMaxOffset = 9999;
// Beyond this a counter's values would no longer fit the number type.
constexpr qint64 kMaxCounterPart = 1'000'000'000'000'000LL;

enum class Kind { Literal, Field, Counter, Date };

// Only the members for its kind are used: a literal or field keeps its text, a counter its spec,
// and a date its field name, format, offset and unit.
struct Piece
{
    Kind kind = Kind::Literal;
    QString text;          // literal text, or the field name (a date's field; empty: today)
    CounterSpec counter;
    QString format;        // dates
    int offset = 0;        // dates: N of +N天|月|年
    QChar unit;            // 天, 月 or 年
};

struct Parsed
{
    std::vector<Piece> pieces;
    QString error;    // the first fault; its text is then kept as a literal
};

// "起始,步长,位数": three whole numbers, a start from 0, a step from 1 and up to 18 digits.
std::optional<CounterSpec> parseCounter(const QString &args)
{
    // Each part is trimmed before it is read, so "1, 1, 6" is accepted.
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3] = {};
    const qint64 start = parts.at(0).trimmed().toLongLong(&ok[0]);
    const qint64 step = parts.at(1).trimmed().toLongLong(&ok[1]);
    const int digits = parts.at(2).trimmed().toInt(&ok[2]);
    // "1,1" or "1,1,6,7" fails on the count of parts, and a start of -1, a step of 0 or 19 digits
    // fails the ranges.
    if (!ok[0] || !ok[1] || !ok[2] || start < 0 || start > kMaxCounterPart || step < 1 || step > kMaxCounterPart
        || digits < 0 || digits > 18)
        return std::nullopt;
    return CounterSpec{start, step, digits};
}

// The placeholder between its braces; a fault is said through error and the piece stays literal.
Piece parsePlaceholder(const QString &inner, QString &error)
{
    Piece p;
    // Only the first colon splits the name from its argument, so a date format may itself hold
    // colons, as in "HH:mm".
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    QString name = (colon < 0 ? inner : inner.left(colon)).trimmed();
    // A counter needs its colon: the counter word without one falls through and is read as an
    // ordinary field.
    if (name == kCounter && colon >= 0) {
        if (const std::optional<CounterSpec> c = parseCounter(inner.mid(colon + 1))) {
            p.kind = Kind::Counter;
            p.counter = *c;
        } else {
            error = tr("计数应写作 {计数:起始,步长,位数}：三个整数，起始不小于 0，步长不小于 1，位数 0 到 18，如 {计数:1,1,6}。");
        }
        return p;
    }
    // Splits an offset off the name: "入职日期 + 4 年" gives the name 入职日期, sign +, 4 and unit 年. The
    // lazy first group and the \s* allow blanks around each part, and at most nine digits keep the
    // number within the range check below.
    static const QRegularExpression offsetRe(QStringLiteral("^(.*?)\\s*([+-])\\s*(\\d{1,9})\\s*([天月年])$"));
    const QRegularExpressionMatch m = offsetRe.match(name);
    const bool moved = m.hasMatch();
    if (moved && m.captured(1).trimmed().isEmpty()) {
        error = tr("花括号里没有字段名。");
        return Piece();
    }
    // With neither a colon nor an offset the placeholder is a field, kept untrimmed as written;
    // the today word is read as a field here too, and names the run's date only with a format or
    // an offset.
    if (colon < 0 && !moved) {
        p.kind = Kind::Field;
        p.text = inner;
        return p;
    }
    p.kind = Kind::Date;
    // An offset without a colon writes yyyy-MM-dd; a colon followed only by blanks is an error and
    // does not fall back to that format.
    p.format = colon < 0 ? kDefaultDateFormat : inner.mid(colon + 1);
    if (p.format.trimmed().isEmpty()) {
        error = tr("“:”后面缺少日期格式，如 {入职日期+4年:yyyy年M月d日}。");
        return Piece();
    }
    if (moved) {
        const qint64 n = m.captured(3).toLongLong();
        // For example, +12000天 is rejected here.
        if (n > kMaxOffset) {
            error = tr("日期的偏移 %1 太大（最多 %2）。").arg(n).arg(kMaxOffset);
            return Piece();
        }
        p.offset = int(m.captured(2) == QLatin1String("-") ? -n : n);
        p.unit = m.captured(4).at(0);
        name = m.captured(1).trimmed();
    }
    if (name.isEmpty()) {
        error = tr("花括号里没有字段名。");
        return Piece();
    }
    // An empty text marks the run's date, so a Date piece names a field only when its text is not
    // empty.
    p.text = name == kToday ? QString() : name;
    return p;
}

Parsed parse(const QString &pattern)
{
    Parsed out;
    QString literal;
    // Runs of literal characters, escaped braces included, collect in one Literal piece; flush
    // closes it before each placeholder and at the end.
    const auto flush = [&] {
        if (!literal.isEmpty())
            out.pieces.push_back({Kind::Literal, std::exchange(literal, QString())});
    };
    // Only the first fault is kept, placed from 1 at the offending brace; later faults still turn
    // their text into literal text but add no message.
    const auto fault = [&](qsizetype at, const QString &what) {
        if (out.error.isEmpty())
            out.error = tr("第 %1 个字符：%2").arg(at + 1).arg(what);
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == u'}') {
            // A doubled "}}" gives one literal brace; a lone "}" is a fault but is still copied,
            // so the result shows it.
            if (i + 1 < n && pattern.at(i + 1) == u'}') {
                literal += u'}';
                i += 2;
                continue;
            }
            fault(i, tr("“}”前面没有对应的“{”（字面的花括号写作“}}”）。"));
            literal += c;
            ++i;
            continue;
        }
        if (c != u'{') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && pattern.at(i + 1) == u'{') {
            literal += u'{';
            i += 2;
            continue;
        }
        qsizetype close = i + 1;
        // The search stops at a "{" as well as at a "}": in "{a{b}" the first brace finds no close
        // and becomes literal text together with "a", and "{b}" is then read as a placeholder.
        while (close < n && pattern.at(close) != u'}' && pattern.at(close) != u'{')
            ++close;
        if (close >= n || pattern.at(close) != u'}') {
            fault(i, tr("“{”没有对应的“}”（字面的花括号写作“{{”）。"));
            literal += c;
            ++i;
            continue;
        }
        const QString inner = pattern.mid(i + 1, close - i - 1);
        QString error;
        // A part holding only blanks is not parsed and counts as an empty placeholder; a
        // placeholder with an error is copied into the literal text braces and all.
        const Piece piece = inner.trimmed().isEmpty() ? Piece() : parsePlaceholder(inner, error);
        if (inner.trimmed().isEmpty())
            error = tr("花括号里没有字段名。");
        if (!error.isEmpty()) {
            fault(i, error);
            literal += pattern.mid(i, close - i + 1);
        } else {
            flush();
            out.pieces.push_back(piece);
        }
        i = close + 1;
    }
    flush();
    return out;
}

// Months and years go through QDate, which clamps to the month's last day: 2024-01-31 moved by +1月
// gives 2024-02-29. With any other unit, including the empty unit of an unmoved date, the date is
// returned unchanged.
QDate moved(const QDate &date, int offset, QChar unit)
{
    if (unit == u'天')
        return date.addDays(offset);
    if (unit == u'月')
        return date.addMonths(offset);
    if (unit == u'年')
        return date.addYears(offset);
    return date;
}

} // namespace

// Only start and step form the key, so {计数:1,1,6} and {计数:1,1,3} share one kept value and continue
// each other.
QString CounterSpec::key() const
{
    return QStringLiteral("%1,%2").arg(start).arg(step);
}

qint64 CounterSpec::valueAt(std::int64_t index, const CounterValues *continued) const
{
    qint64 first = start;
    if (continued) {
        const auto it = continued->constFind(key());
        // A kept value is continued only while it is at most half the qint64 range; above that the
        // counter starts again at start. With start 1, step 1 and a kept value of 41, index 0
        // gives 42 and index 2 gives 44.
        if (it != continued->constEnd() && *it <= std::numeric_limits<qint64>::max() / 2)
            first = *it + step;
    }
    return first + index * step;
}

QString CounterSpec::text(qint64 value) const
{
    // Pads with zeros to at least digits characters; a longer number is written in full, and 0
    // digits means no padding.
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

std::optional<QString> ExpandPattern(const QString &pattern, const PatternFieldText &value,
                                     const PatternContext &context, QString *problem)
{
    QString out;
    // parse has already turned malformed parts into literal text, so expansion fails only on a
    // date field, never on the pattern's syntax.
    for (const Piece &p : parse(pattern).pieces) {
        switch (p.kind) {
        case Kind::Literal:
            out += p.text;
            break;
        case Kind::Field:
            // A field without a value adds nothing, and the rest of the pattern is still expanded.
            if (const std::optional<QString> text = value(p.text))
                out += *text;
            break;
        case Kind::Counter:
            out += p.counter.text(p.counter.valueAt(context.cardIndex, context.continued));
            break;
        case Kind::Date: {
            QDate date;
            if (p.text.isEmpty()) {
                date = context.today.isValid() ? context.today : QDate::currentDate();
            } else {
                const std::optional<QString> text = value(p.text);
                // The first date field that cannot be read ends the expansion with nullopt, even
                // when text was already built; problem tells a null or blank field apart from text
                // that is not a date.
                const std::optional<QDate> read = text ? DateFromText(*text) : std::nullopt;
                if (!read) {
                    if (problem)
                        *problem = text && !text->trimmed().isEmpty()
                                       ? tr("字段“%1”的值“%2”不是日期（证件保留设计时的内容）").arg(p.text, *text)
                                       : tr("字段“%1”没有日期（证件保留设计时的内容）").arg(p.text);
                    return std::nullopt;
                }
                date = *read;
            }
            out += moved(date, p.offset, p.unit).toString(p.format);
            break;
        }
        }
    }
    return out;
}

QString ExpandPattern(const QString &pattern, const PatternFieldText &value)
{
    // A date that cannot be read shows its field's own text, so that a view still shows
    // what the record holds.
    if (const std::optional<QString> out = ExpandPattern(pattern, value, PatternContext()))
        return *out;
    // Fallback after the strict expansion failed: a counter shows its start value, as the first
    // card would without continuation, and the run's date is the current date.
    QString out;
    for (const Piece &p : parse(pattern).pieces) {
        if (p.kind == Kind::Literal) {
            out += p.text;
        } else if (p.kind == Kind::Counter) {
            out += p.counter.text(p.counter.start);
        } else if (p.kind == Kind::Date && p.text.isEmpty()) {
            out += moved(QDate::currentDate(), p.offset, p.unit).toString(p.format);
        } else if (const std::optional<QString> text = value(p.text)) {
            const std::optional<QDate> date = p.kind == Kind::Date ? DateFromText(*text) : std::nullopt;
            out += date ? moved(*date, p.offset, p.unit).toString(p.format) : *text;
        }
    }
    return out;
}

QStringList PatternFields(const QString &pattern)
{
    QStringList names;
    for (const Piece &p : parse(pattern).pieces) {
        // A date piece with empty text is the run's date and is left out.
        const bool field = p.kind == Kind::Field || (p.kind == Kind::Date && !p.text.isEmpty());
        if (field && !names.contains(p.text, Qt::CaseInsensitive))
            names << p.text;
    }
    return names;
}

QList<CounterSpec> PatternCounters(const QString &pattern)
{
    QList<CounterSpec> counters;
    for (const Piece &p : parse(pattern).pieces)
        if (p.kind == Kind::Counter && !counters.contains(p.counter))
            counters << p.counter;
    return counters;
}

QString PatternError(const QString &pattern)
{
    return parse(pattern).error;
}

std::optional<QDate> DateFromText(const QString &text)
{
    // Separators may be mixed, as in 2024/2.29, and the closing 日 is optional; anything after a
    // blank or T is ignored, so "2024-02-29 08:30" reads as that day.
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T].*)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // QDate checks the numbers, so 2023-02-29 and 20241340 give nullopt.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}
