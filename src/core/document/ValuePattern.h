// Composed values: a text or barcode object may take its value from a pattern such as
// "{姓名}（{部门}）" instead of a single bound field. "{name}" is replaced by the text of the
// field of that name (matched as the record merge matches names, without regard to case);
// "{{" and "}}" stand for literal braces. Besides fields a placeholder may be
//   {计数:起始,步长,位数}   a counter: the n-th card of a run gets 起始 + n × 步长 (n from 0),
//                           with leading zeros to 位数 digits ("NO.{计数:1,1,6}" -> NO.000001);
//   {今天:格式}             the date of the run in a Qt date format ("yyyy年M月d日");
//   {字段:格式}             a date field in a Qt date format;
//   {字段+N天|月|年:格式}    a date field moved by N days, months or years ("-N" moves back);
//                           without ":格式" the date is written yyyy-MM-dd.
// A field whose value is no date leaves the whole object as designed.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The text of a field by name; nullopt for a null value or a field the record does not have.
using PatternFieldText = std::function<std::optional<QString>(const QString &fieldName)>;

// The last value each counter wrote in an earlier run, by CounterSpec::key().
using CounterValues = QHash<QString, qint64>;

// What a pattern takes from its run besides the record.
struct PatternContext
{
    std::int64_t cardIndex = 0;   // the card's place in its run, from 0 (copies counted)
    QDate today;                  // the run's date; invalid: the current date
    // Counters that go on after an earlier run: a counter found here starts one step after
    // the value kept for it; the others start at their start value.
    const CounterValues *continued = nullptr;
};

struct CounterSpec
{
    qint64 start = 1;
    qint64 step = 1;
    int digits = 0;

    // Counters with the same start and step continue each other's numbers ("1,1").
    QString key() const;
    // The value of the card at index (0-based) of a run, continuing after *continued when given.
    qint64 valueAt(std::int64_t index, const CounterValues *continued = nullptr) const;
    QString text(qint64 value) const;
    bool operator==(const CounterSpec &) const = default;
};

// The pattern with each placeholder replaced by its value; a null or missing field gives an
// empty text. A malformed part (a "{" without its "}", a lone "}", "{}", a counter without its
// three numbers) is kept as it is written, so a broken pattern still shows what was typed.
// A date placeholder whose field holds no date makes the result nullopt (the object is left as
// designed) and says why in *problem.
std::optional<QString> ExpandPattern(const QString &pattern, const PatternFieldText &value,
                                     const PatternContext &context, QString *problem = nullptr);
// The same for a view that shows a value whatever the data: the current date, the first card,
// and a field that holds no date shown with its own text.
QString ExpandPattern(const QString &pattern, const PatternFieldText &value);

// The field names the placeholders name, in order of first use, each once (letter case of
// the first use kept). The date fields are among them; counters and the run's date are not.
QStringList PatternFields(const QString &pattern);
// The counters of a pattern, in order, each once.
QList<CounterSpec> PatternCounters(const QString &pattern);

// Why the pattern is malformed, naming the character position (from 1); empty when it is
// well formed. An empty pattern is well formed.
QString PatternError(const QString &pattern);

// A date as tables hold it: 2024-02-29, 2024/2/29, 2024.2.29, 2024年2月29日 or 20240229, a time
// after a blank or "T" ignored. nullopt when the text is no such date.
std::optional<QDate> DateFromText(const QString &text);
