// The values a freshly inserted object gets from its insert command. Objects that come from
// pasting or from loading a page get none of these.
#pragma once

#include "CardObjects.h"

#include <QString>

// A barcode has the same printed size on every page: its default box and module width (made
// for 72 dpi) grow with the page's resolution, so that its bars stay readable and its digits fit.
// It is of barType with a sample value that type encodes; a two-dimensional code shows no
// text beside its symbol.
void ApplyInsertDefaults(TBarCode &obj, int resolution = 72, int barType = barcode::bcCode39);
// A short value of digits that the type can encode ("12345678" where it can).
QString SampleBarcodeValue(int barType);
void ApplyInsertDefaults(TAALabel &obj);
void ApplyInsertDefaults(TShape &obj, int pendingShape);
void ApplyInsertDefaults(TLMDTechnicalLine &obj);
// Loads "default.jpg" of programFolder (name looked up without regard to case). When the file
// is missing or unreadable the object keeps an empty picture, the other defaults still apply,
// and false is returned with the reason in *error, so that the caller can tell the user once.
bool ApplyInsertDefaults(TRotateImage &obj, const QString &programFolder, QString *error = nullptr);
