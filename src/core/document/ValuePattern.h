// Composed values: a text or barcode object may take its value from a pattern such as
// "{姓名}（{部门}）" instead of a single bound field. "{name}" is replaced by the text of the
// field of that name (matched as the record merge matches names, without regard to case);
// "{{" and "}}" stand for literal braces.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The text of a field by name; nullopt for a null value or a field the record does not have.
using PatternFieldText = std::function<std::optional<QString>(const QString &fieldName)>;

// The pattern with each placeholder replaced by its field's text; a null or missing field
// gives an empty text. A malformed part (a "{" without its "}", a lone "}", "{}") is kept as
// it is written, so a broken pattern still shows what was typed.
QString ExpandPattern(const QString &pattern, const PatternFieldText &value);

// The field names the placeholders name, in order of first use, each once (letter case of
// the first use kept).
QStringList PatternFields(const QString &pattern);

// Why the pattern is malformed, naming the character position (from 1); empty when it is
// well formed. An empty pattern is well formed.
QString PatternError(const QString &pattern);
