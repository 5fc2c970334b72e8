// Where a main window was, how large, and where its docks and toolbars lay, kept per user (the
// desktop's configuration folder), not in the program folder that several desks may share.
#pragma once

#include <QString>

class QMainWindow;

// Restores what saveWindowState kept under key; false when nothing was kept (first start).
bool restoreWindowState(QMainWindow *window, const QString &key);
void saveWindowState(const QMainWindow *window, const QString &key);
