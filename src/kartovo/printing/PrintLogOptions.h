// What "打印选项" takes from the print log: the choices for a table on a page of a template,
// read from the log of the program folder.
#pragma once

#include "PrintRunOptions_U.h"

class ClientDataSet;
class PrintLog;

// The table's fields and key, its records not printed yet on page, and the last run of the
// page on the table when it stopped with cards still to go. templatePath and tableFile are
// full paths (templatePath empty for a template never saved).
PrintLogChoices PrintLogChoicesFor(PrintLog &log, const QString &templatePath, const QString &page,
                                   const QString &tableFile, const ClientDataSet &table);
