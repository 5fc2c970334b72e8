// The print log on the command line: the program folder it lives in, the records still to go
// of a stopped run (print --resume) and the records not printed yet (print --unprinted).
#pragma once

#include "Cli.h"

#include "printlog/PrintedRecords.h"

#include <optional>
#include <vector>

class ClientDataSet;

// --program-folder, else the folder of --template's library, else KARTOVO_HOME. UsageError
// when none names one.
QString LogProgramFolder(const CommandLine &cl);

// print --resume RUN: the run as the log holds it, refused when it prints still or is not a
// print. The command line's --template is filled in from the run when it was not given.
LoggedRun ResumableRun(CommandLine &cl);

// The rows of table not printed yet on page (the log's key for the table).
std::vector<int> UnprintedRowsFor(const QString &programFolder, const QString &tableFile, const ClientDataSet &table,
                                  const QString &page);
