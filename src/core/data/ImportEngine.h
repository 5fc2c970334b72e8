// The import engine: records appended to a table's dataset from a folder of files (one
// record per matching file) or from a workbook sheet (one record per row). Pure functions
// over a ClientDataSet, shared by the import dialog and the command line.
#pragma once

#include "WorkbookReader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ClientDataSet;

// Progress of a long import. report gets the items done so far and the total (-1 while the
// total is not known, as in a folder walk); it runs on the calling thread every few items.
// Setting *cancel stops the import at the next item.
struct ImportProgress
{
    std::function<void(qint64 done, qint64 total)> report;
    const std::atomic<bool> *cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

struct ImportResult
{
    int added = 0;            // records appended (0 when cancelled)
    bool cancelled = false;
};

// The text cut at every separator, from the left; empty pieces are kept and nothing is
// trimmed. An empty text gives an empty list.
QStringList SplitText(const QString &text, const QString &separator);
// The accepted extensions of a filter text such as "JPG,JPEG,BMP": upper case, split at ",".
QStringList ImportExtensions(const QString &filterText);

struct FolderImport
{
    QString folder;
    QStringList extensions;   // upper case, without dot (ImportExtensions)
    QString fileNameField;    // receives the file name cut before its last "."; empty = none
    QString fullFileField;    // receives the file's full path; empty = none
    // When set, a file inside this folder gets its path relative to it (so that the program
    // folder can be moved); files elsewhere get their full path.
    QString programFolder;
    // Receives "是" when a face is found in the picture, "否" when none is, and stays empty
    // for a file that is not a readable picture; empty = none. Faces are searched only when
    // it is set, and the import is refused when they cannot be (no cascade file).
    QString faceField;
};

// The folder as a folder import stores it in paths: relative to programFolder when inside it
// ("" for the program folder itself), otherwise as given.
QString StoredImportFolder(const QString &folder, const QString &programFolder);

// One record per file of the folder and, recursively, its sub-folders, in the order the file
// system lists them, whose upper-case extension is one of the extensions. Names beginning
// with "." are passed over. A missing folder adds nothing.
ImportResult ImportFolder(ClientDataSet &target, const FolderImport &source,
                          const ImportProgress &progress = {});

// A sheet column (by name) and the table field that receives it.
struct SheetBinding
{
    QString column;   // sFieldName
    QString field;    // sBindField; empty = not imported

    bool operator==(const SheetBinding &) const = default;
};

// One record per data row of the sheet; each bound field takes its column's text, every
// other field stays empty. Unbound columns are not imported.
ImportResult ImportSheetRows(ClientDataSet &target, const WorkbookSheet &sheet,
                             const std::vector<SheetBinding> &bindings,
                             const ImportProgress &progress = {});

// The same a row at a time, for rows that arrive while they are read. sheet gives the name
// and columns (its rows are not used); rows are added by their place in the sheet, for the
// messages. Unless finish() is called the records added are taken back when it goes.
class SheetRowBinder
{
public:
    SheetRowBinder(ClientDataSet &target, const WorkbookSheet &sheet, const std::vector<SheetBinding> &bindings);
    ~SheetRowBinder();
    SheetRowBinder(const SheetRowBinder &) = delete;
    SheetRowBinder &operator=(const SheetRowBinder &) = delete;

    void add(const QStringList &row, int rowNumber);
    // The same, taking the texts out of row (it is left with empty ones).
    void take(QStringList &row, int rowNumber);
    ImportResult finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Both imports either append all their records or none: on an error (a bound field the table
// lacks, a text an integer field cannot take: the message names the field and the row or
// file) they throw KartovoError, and on cancel they return, with target as it was before.
// An empty value leaves an integer field null.
