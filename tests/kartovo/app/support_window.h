// Helpers for the main window tests beside the shared stand-ins: a sample template written
// as the designer writes one.
#pragma once

#include "support/TestSupport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QDialog;
class TMain_F;

using MessageLog = MessageRecorder;

// Writes a template file with the given page names, each holding one text object whose
// caption is the page name, at 72 dpi; returns its path.
QString writeSampleTemplate(const QString &folder, const QString &name, const QStringList &pages);
