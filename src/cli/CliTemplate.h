// The template a command works on, with its program folder and table folder.
#pragma once

#include "Cli.h"

#include "document/TemplateFile.h"

#include <cstdio>
#include <vector>

struct OpenedTemplate
{
    QString path;
    QString programFolder;
    QString tableFolder;
    TemplateFile file;

    // The table's file in the table folder (any letter case of ".DBF"); UsageError-free:
    // KartovoError naming the table and listing the ones there are when it does not exist,
    // and for a name that could leave the folder ("../x", "a/b"), as import refuses it.
    QString existingTablePath(const QString &tableName) const;
    // The saved page of that name (the first page when name is empty); KartovoError listing
    // the pages there are when it has none, or when the page has no saved content.
    const PageRecord &savedPage(const QString &name) const;
};

// Objects the merge left as designed (a photo that cannot be read, a value a barcode
// refuses): the cards are still made, and the reasons go to standard error at the end, the
// first few in full.
class MergeWarnings
{
public:
    void add(int row, const QString &message);
    void print() const;

private:
    QStringList m_lines;
    int m_count = 0;
};

// --template and --program-folder of a command line.
OpenedTemplate OpenTemplateFromCommandLine(const CommandLine &cl);

class QPageLayout;
// --paper KEY (A4, A5, Letter ...; A4 when not given) and --landscape: the paper a run prints on.
QPageLayout PaperFromCommandLine(const CommandLine &cl);

struct PrintProblem;
// The pre-print check's list on stream as CSV.
void WriteProblemsCsv(FILE *stream, const std::vector<PrintProblem> &problems);
// Exit code of check, and of print and export with --strict, when the check found problems.
inline constexpr int kExitProblems = 3;
