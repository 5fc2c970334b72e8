// The two small input boxes of the data editor window: a table name and a whole number.
#pragma once

#include <QString>

class QWidget;

// Asks for a table name, starting with name; true on OK with name set to the typed text.
bool AskTableName(QWidget *parent, const QString &title, QString &name);
// Asks for a whole number within [min, max], starting with value; true on OK with value set.
bool AskNumber(QWidget *parent, const QString &title, const QString &prompt, int min, int max, int &value);
