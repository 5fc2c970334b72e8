// Choices a record makes for an object: whether it is drawn at all (ShowWhen), which picture an
// image shows (PictureMap) and the main colour of a text, shape or line (ColorMap). Each names
// one field of the record; an object without them looks the same on every card.
#pragma once

#include "Color.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class CardObject;

// The comparisons of ShowWhen, stored by their texts "=", "!=", "contains", "empty",
// "notempty" and "in".
enum class ShowOp { Equal, NotEqual, Contains, Empty, NotEmpty, In };

QString ShowOpText(ShowOp op);
// nullopt for a text that names no comparison.
std::optional<ShowOp> ShowOpFromText(const QString &text);
// Whether the comparison looks at Value (empty and notempty do not).
bool ShowOpTakesValue(ShowOp op);

// The object is drawn only when the record's Field compares to Value as Op says. For "in",
// Value lists the values separated by "|".
struct ShowCondition
{
    QString Field;          // empty: no condition, the object is always drawn
    ShowOp Op = ShowOp::Equal;
    QString Value;

    bool isSet() const { return !Field.isEmpty(); }
    bool operator==(const ShowCondition &) const = default;
};

// A field's value chooses an entry of Map; a value that is not in the map leaves the object
// as designed.
template<class T>
struct FieldValueMap
{
    QString Field;          // empty: none
    QMap<QString, T> Map;   // kept sorted, so that equal maps are stored as equal bytes

    bool isSet() const { return !Field.isEmpty(); }
    bool operator==(const FieldValueMap &) const = default;
};

// value -> picture file (relative to the program folder when it lies inside it).
using PictureValueMap = FieldValueMap<QString>;
// value -> colour, as Color is stored.
using ColorValueMap = FieldValueMap<TColor>;

// Two record values compare equal when both are numbers of equal value ("1" = "1.0"), or else
// when their texts are equal with blanks around them removed and without regard to letter case.
bool RecordValuesEqual(const QString &a, const QString &b);

// Whether an object with this condition is drawn for a record whose field has value (nullopt:
// the field is null or the table lacks it, read as empty). An unset condition always holds.
bool ShowConditionHolds(const ShowCondition &condition, const std::optional<QString> &value);

// The map's entry for value (compared as RecordValuesEqual does); nullopt when there is none.
template<class T>
std::optional<T> MapEntryFor(const FieldValueMap<T> &map, const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const auto exact = map.Map.constFind(*value);
    if (exact != map.Map.constEnd())
        return *exact;
    for (auto it = map.Map.constBegin(); it != map.Map.constEnd(); ++it)
        if (RecordValuesEqual(it.key(), *value))
            return it.value();
    return std::nullopt;
}

// Why the condition cannot be used (a value missing for a comparison that needs one, an "in"
// list with an empty entry); empty when it can. An unset condition is fine.
QString ShowConditionProblem(const ShowCondition &condition);
// Why a map cannot be used: a field without entries, entries without a field, an empty
// picture file name. Empty when it can.
QString PictureMapProblem(const PictureValueMap &map);
QString ColorMapProblem(const ColorValueMap &map);

// Everything an object takes from the data, checked as where it is typed: its pattern is well
// formed and its condition and maps can be used. The message names the object; empty when fine.
QString ObjectDataProblem(const CardObject &obj);

// The fields an object's condition and maps read (not its binding or pattern), each once.
QStringList ConditionFieldsOf(const CardObject &obj);

// Colours as a person types them in a map: "#RRGGBB" or the stored number. nullopt otherwise.
std::optional<TColor> ColorFromText(const QString &text);
QString ColorText(TColor color);
