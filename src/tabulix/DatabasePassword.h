// The password of a database connection, asked for when a run needs it and never stored.
#pragma once

#include "data/DatabaseConnection.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Nothing when the connection takes its password from the driver (or needs none), else
// the password typed; nullopt when the user cancels.
std::optional<QString> AskPasswordFor(QWidget *parent, const DatabaseConnection &connection);

// Replaces the input box (tests); the hook gets the connection's name. Empty restores it.
using PasswordHook = std::function<std::optional<QString>(const QString &connectionName)>;
void setPasswordHook(PasswordHook hook);
