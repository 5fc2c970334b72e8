// Picture export: one picture file per record and chosen page, written on a pool of worker
// threads. Used by the "生成图片" dialog and the command line alike; no widgets here.
#pragma once

#include "RunCards.h"

#include "document/TemplateFile.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// The folder, relative to the export folder, that rebuilds where a picture lay below the
// import root: the folder part of fullPath after root, every component cleaned so that it
// stays below the export folder ("/" and "\" both separate). Empty when the card goes into
// the export folder itself: no root, a path not below root, or a picture directly in root.
QString ExportSubFolder(const QString &fullPath, const QString &root);
// The file name of a card without extension: value, with "_" and the page name appended
// when several pages are exported, cleaned into one safe file name. An empty value with a
// single page stays empty (the file is then named by its extension alone).
QString ExportFileName(const QString &value, const QString &pageName, bool withPageName);

// A picture the export is about to write: its record (0-based), page and file.
struct ExportedCard
{
    int row = 0;
    QString page;
    QString path;
};

struct PictureExportRequest
{
    std::vector<PageRecord> pages;   // the template's page records, in stored order
    QStringList checkedPages;        // names of the pages to write
    QString tableFolder;             // the template's table folder
    // Relative picture paths and import roots are taken against it; empty: the current one.
    QString programFolder;
    QString tableName;               // a table of that folder (file tableName + ".DBF")
    QString exportFolder;            // created with its parents when missing
    bool asBitmap = false;           // BMP instead of JPEG
    QString fileNameField;           // the field whose value names the files
    std::vector<int> rows;           // the records to write (0-based, stored order); empty: all
    // The field whose value gives each record's number of pictures (0 leaves the record out);
    // the second and later copies are named with "_2", "_3" ... after the name. Empty: one.
    QString copiesField;
    // "接续上次编号": the pages' counters start after the last values written for templatePath
    // and each page, and go on after the pictures this export really writes.
    bool continueCount = false;
    QString templatePath;
    int threads = 0;                 // 0: one per core
    // Records done so far, on the calling thread after each record and about every 50 ms.
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;   // no new card is started once it is set
    // On the calling thread, for each object the merge left as designed (a picture that cannot
    // be read, a value the barcode refuses): the table's row and the reason.
    std::function<void(int row, const QString &message)> mergeProblem;
    // On the calling thread, before the first file is written: every picture the export will
    // write, in the order it writes them. An exception from it stops the export there.
    std::function<void(const std::vector<ExportedCard> &cards)> beforeWriting;
    // On the calling thread, in order: the first `written` of those pictures are on disk.
    std::function<void(int written)> cardsWritten;
};

struct PictureExportResult
{
    int records = 0;        // records of the table (0: nothing was done)
    int cardsWritten = 0;   // files written
    bool cancelled = false;
    // The cards of the run with at least one picture file written, in run order.
    std::vector<RunCard> written;
};

// Loads the table and writes a picture for every record and checked page, named by
// ExportFileName and placed by ExportSubFolder when the table came from a picture folder
// (iType 0 with sPath and fullFileField set). When two cards get the same path, the later
// record's card is the one written. Cards are independent, so the files and their bytes do
// not depend on the number of threads. Throws KartovoError for a table that cannot be
// loaded, a damaged page, a page whose picture cannot be made (before any file is written) or
// a file or folder that cannot be written (naming it); the files written until then stay, and
// a file that was not made whole is never left under its name.
PictureExportResult ExportPictures(const PictureExportRequest &request);
