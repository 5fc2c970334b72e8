// The template file: the dataset cdsTemplate with one record, holding the page list cdsPage
// and the field list cdsFieldList as nested datasets. One loader for the designer, the
// output engine and the command line.
#pragma once

#include "store/ClientDataSet.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Empty datasets (active, no records) with the exact field definitions, in order.
ClientDataSet CreateTemplateDataSet();   // cdsTemplate
ClientDataSet CreatePageDataSet();       // cdsPage
ClientDataSet CreateFieldListDataSet();  // cdsFieldList

// Field name limits in bytes of the old code page.
inline constexpr int kTemplateNameSize = 100;
inline constexpr int kPageNameSize = 20;
inline constexpr int kFieldNameSize = 20;

// One entry of the field list: the template keeps the list, the data editor gets it as a
// file and builds its tables' fields from it.
struct FieldEntry
{
    QString sName;
    std::int32_t iSize = 0;
    std::int32_t iControlType = 0; // 0 text, 1 picture file path, 2 number
    bool operator==(const FieldEntry &) const = default;
};
using FieldList = std::vector<FieldEntry>;

// One page record. The sheet layout fields are null until the layout dialog stores them;
// null reads as 0.
struct PageRecord
{
    QString sName;
    QByteArray bContext;           // content stream; empty for a page never saved
    std::int32_t iWidth = 0;
    std::int32_t iHeight = 0;
    std::optional<double> fMarginLeft;
    std::optional<double> fMarginRight;
    std::optional<std::int32_t> iRowCount;
    std::optional<std::int32_t> iColCount;
    std::optional<double> fReportWidth;
    std::optional<double> fReportHeight;
    std::optional<double> fMarginTop;
    std::optional<double> fMarginBottom;
    std::optional<double> fColumnGap;
    std::optional<double> fRowGap;
    bool operator==(const PageRecord &) const = default;
};

// The template record with its nested lists unpacked.
struct TemplateFile
{
    QString sName;
    QString sMemo;
    std::optional<double> fWidth;        // default page size, millimetres
    std::optional<double> fHeight;
    std::optional<std::int32_t> iResolution;
    bool hasFieldList = false;           // bDBStruct not empty
    std::vector<FieldEntry> fields;
    bool hasPageList = false;            // bPage not empty (it may still hold no records)
    std::vector<PageRecord> pages;

    // iResolution, 72 when empty or 0.
    std::int32_t resolution() const;
    bool operator==(const TemplateFile &) const = default;
};

// Whole file. Reading throws KartovoError when the file is missing or not a template file;
// writing goes through a temporary file, so a failed write leaves the old file as it was.
TemplateFile ReadTemplateFile(const QString &path);
void WriteTemplateFile(const QString &path, const TemplateFile &tpl);
TemplateFile TemplateFromBytes(const QByteArray &bytes, const QString &sourceName = QString());
QByteArray TemplateToBytes(const TemplateFile &tpl);

// The nested datasets as blobs (a complete saved dataset each).
std::vector<PageRecord> PagesFromBytes(const QByteArray &bytes);
QByteArray PagesToBytes(const std::vector<PageRecord> &pages);
std::vector<FieldEntry> FieldsFromBytes(const QByteArray &bytes);
QByteArray FieldsToBytes(const std::vector<FieldEntry> &fields);

// Between live datasets and the plain structs: the main window keeps the datasets.
// Reading walks all records (the cursor ends on the first); fields are found by name
// without regard to case, a missing field reads as null.
std::vector<PageRecord> ReadPageRecords(ClientDataSet &cdsPage);
void WritePageRecords(ClientDataSet &cdsPage, const std::vector<PageRecord> &pages); // replaces all
std::vector<FieldEntry> ReadFieldEntries(ClientDataSet &cdsFieldList);
void WriteFieldEntries(ClientDataSet &cdsFieldList, const std::vector<FieldEntry> &fields);
// The first record of cdsTemplate, nested blobs unpacked. Throws when there is none.
TemplateFile ReadTemplateRecord(ClientDataSet &cdsTemplate);
// Empties cdsTemplate and appends the one record made from tpl.
void WriteTemplateRecord(ClientDataSet &cdsTemplate, const TemplateFile &tpl);

// The table folder of a template file: its path relative to the program folder's "template"
// tree, with the file's extension removed, below the "table" tree (a template outside the tree
// keeps its tables in a folder beside it, named as the file without its extension); folder
// names below the program folder are looked up without regard to case. Ends with a separator.
// Throws KartovoError for a path whose table folder would lie outside the "table" tree.
QString TableFolderFor(const QString &templatePath, const QString &programFolder);
