// The print commands of the main window: preview of the first table, print with a chosen table
// and page, printer setup and the card print style. They take what they need of the open
// template explicitly, so that the main window only hands it over.
#pragma once

#include "PrintRunOptions_U.h"

#include "document/TemplateFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

struct PrintSource
{
    QWidget *parent = nullptr;            // the main window
    QString programFolder;                // "tmp" is made below it for the card pictures
    QString tableFolder;                  // the open template's table folder
    QString templatePath;                 // the template file (empty when never saved): the
                                          // printer kept for its pages is found by it
    std::vector<PageRecord> pageRecords;  // the saved pages, for their sheet layouts
    QStringList pageCaptions;             // the page tabs' captions, in tab order
    int pageOnView = -1;                  // index of the tab on view
    // The content stream of the page in a tab (TEditor_F::SaveContent), so that unsaved
    // changes show in the preview and the print.
    std::function<QByteArray(int tab)> pageContent;
    // Says on the main window's status bar where a print went.
    std::function<void(const QString &text)> showStatus;
};

// "预览": the first table of the table folder on the page on view; "没有数据，不能预览！" when
// the folder holds no table.
void PreviewFirstTable(const PrintSource &source);
// What a print started from the data editor brings along: the table to offer first and the
// records (1-based numbers and ranges, "3,5-7") to fill in.
struct PrintPreset
{
    QString table;
    QString records;
    QString page;     // the page to offer first (a reprint from the print log); empty: as last time
    QString reason;   // why the cards are printed again, for the print log
};

// "打印...": table and page chosen in "选择打印数据", the records, start slot, back page and
// "矢量输出" in "打印选项", then the preview. A preset chooses the table and fills in the
// records; the person still confirms both.
void ChooseAndPrint(const PrintSource &source, const PrintPreset &preset = {});
// The preview of tableFile on the page named pageName and, when the person presses "打印",
// the print dialog and the printing. Every record the run takes is checked first; when the
// check finds problems they are listed, and the run goes on only on "仍然打印". The printer
// kept for the page ("打印机设置...") and its calibration are used, and "矢量输出" as run says
// (or as it was kept for the page); what the print took is kept for the page.
void ShowTablePreview(const PrintSource &source, const QString &tableFile, const QString &pageName,
                      const PrintRunOptions &options = {});
// "打印机设置...": printer, paper, orientation, tray and duplex for the page on view, kept for
// it in the program's settings, and the printer's calibration.
void PrinterSetup(const PrintSource &source);
