// The concrete workbook readers behind OpenWorkbook(); each throws KartovoError when
// the file cannot be read as its kind.
#pragma once

#include "WorkbookReader.h"

std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QString &path, const WorkbookLimits &limits);
std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString &path, const WorkbookLimits &limits);
std::unique_ptr<WorkbookReader> OpenCsvWorkbook(const QString &path, const WorkbookLimits &limits);
// .ods, and .fods (the flat XML form) by its extension.
std::unique_ptr<WorkbookReader> OpenOdsWorkbook(const QString &path, const WorkbookLimits &limits);
