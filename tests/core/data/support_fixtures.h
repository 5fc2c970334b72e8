// Fixtures for the workbook and import tests: small python scripts that write workbooks with
// openpyxl / xlwt (files made by code nobody here wrote), and zip packages put together by
// hand for the cases those writers never produce.
#pragma once

#include "support/TestFiles.h"

class ClientDataSet;

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct WorkbookLimits;

// A python3 interpreter that can import every module of modules; empty when there is none.
// The interpreter on PATH comes first, then the system one (where Debian's python3-openpyxl
// and python3-xlwt live).
QString findPython(const QStringList &modules);

// Runs python with the script text and arguments; on failure returns false with the
// interpreter's output in error.
bool runPython(const QString &python, const QString &script, const QStringList &arguments, QString *error);

// Writes a zip with the entries in the given order (deflated). False on failure.
bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries);

// Opens path as a workbook and reads every sheet: the refusal's message, empty when it reads.
QString readError(const QString &path, const WorkbookLimits &limits);
QString readError(const QString &path);

// Every record of a table as its fields joined by "|" (null as "-"), in table order.
QStringList tableRows(const ClientDataSet &table);
