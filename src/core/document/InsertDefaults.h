// The values a freshly inserted object gets from its insert command. Objects that come from
// pasting or from loading a page get none of these.
#pragma once

#include "CardObjects.h"

#include <QString>

void ApplyInsertDefaults(TBarCode &obj);
void ApplyInsertDefaults(TAALabel &obj);
void ApplyInsertDefaults(TShape &obj, int pendingShape);
void ApplyInsertDefaults(TLMDTechnicalLine &obj);
// Loads "default.jpg" of programFolder (name looked up without regard to case). When the file
// is missing or unreadable the object keeps an empty picture, the other defaults still apply,
// and false is returned with the reason in *error, so that the caller can tell the user once.
bool ApplyInsertDefaults(TRotateImage &obj, const QString &programFolder, QString *error = nullptr);
