// The check before a run: every record of the table is looked at the way the merge will use
// it, and what would come out wrong is listed (record, field, problem) before anything is
// printed or written. Nothing is painted, and a picture is only opened far enough to read its
// header, so the check costs a small part of the run it guards; only a photo that an object
// crops around a face is decoded, small, to search it (once per file, remembered for the run).
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

class CardTemplate;
class ClientDataSet;

struct PrintProblem
{
    int record = 0;    // 1-based record number; 0 when the problem concerns every record
    QString field;     // the field (or the pattern of a composed value)
    QString problem;
    bool operator==(const PrintProblem &) const = default;
};

struct PrintCheckRequest
{
    std::vector<const CardTemplate *> pages;  // every page the run makes cards of
    ClientDataSet *table = nullptr;
    std::vector<int> rows;                    // 0-based rows; empty: every record
    // Picture export: the field whose values name the files; two records with the same
    // value would write the same file. Empty for printing.
    QString fileNameField;
    // The field that gives each record's number of copies: values that are not whole numbers
    // from 0 up are listed. Empty: none.
    QString copiesField;
    // Where the cards go: the output resolution (dots per inch) and the size a card takes on
    // the sheet (mm). A code whose narrowest bar or module would come out under one device
    // pixel is listed as unreadable; 0: not looked at.
    double outputDpi = 0;
    double cardWidthMm = 0;
    double cardHeightMm = 0;
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;
};

// The problems in record order (then page, then object order). Empty when nothing is wrong.
// The table's cursor is put back where it was.
std::vector<PrintProblem> CheckPrintRecords(const PrintCheckRequest &request);

// The list as CSV (UTF-8, CRLF lines, quoted where needed) with the header 记录,字段,问题.
QByteArray PrintProblemsCsv(const std::vector<PrintProblem> &problems);
// The list as tab-separated text for the clipboard, with the same header.
QString PrintProblemsText(const std::vector<PrintProblem> &problems);
