// Field names as the designer's field dialog accepts them, checked the same way wherever a
// field list enters from outside (the JSON import of the command line, the data editor's
// field-list argument). Each check returns the message for the user, empty when fine.
#pragma once

#include <QString>
#include <QStringList>

// The longest field name, in bytes of the old code page (a Chinese character takes two).
inline constexpr int kFieldNameBytes = 20;

// Not blank, at most kFieldNameBytes, and nothing that could turn into a path (a separator,
// "..", a control character).
QString FieldNameProblem(const QString &name);
// Every name as above, and no two equal without regard to letter case (tables and bindings
// find fields that way).
QString FieldNamesProblem(const QStringList &names);
