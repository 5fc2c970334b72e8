/*
 * Keeps a main window's geometry and its dock and toolbar state as byte arrays in one INI file in
 * the user's settings, grouped under key. Both functions open that file with the same names, so
 * restore reads what save wrote under the same key.
 */
#include "WindowState.h"

#include <QMainWindow>
#include <QSettings>

bool restoreWindowState(QMainWindow *window, const QString &key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kartovo"), QStringLiteral("windows"));
    settings.beginGroup(key);
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    const QByteArray state = settings.value(QStringLiteral("state")).toByteArray();
    // When only one of the two values is stored, that one is still applied.
    if (geometry.isEmpty() && state.isEmpty())
        return false;
    // A damaged entry leaves the window as it was built.
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
    if (!state.isEmpty())
        window->restoreState(state);
    return true;
}

void saveWindowState(const QMainWindow *window, const QString &key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kartovo"), QStringLiteral("windows"));
    settings.beginGroup(key);
    settings.setValue(QStringLiteral("geometry"), window->saveGeometry());
    settings.setValue(QStringLiteral("state"), window->saveState());
}
