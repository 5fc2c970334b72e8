// What a run prints on, kept between runs on this machine: the printer, paper, orientation,
// tray and duplex chosen for each page of each template, and each printer's calibration. They
// live in the program's settings ("cfg/Printing.ini"), not in the template: printer names and
// a printer's error belong to the machine, and a template copied to another office must not
// carry a printer that is not there.
#pragma once

#include "SheetPlacement.h"

#include <QString>
#include <QStringList>

#include <optional>

struct PrinterChoice
{
    QString printerName;     // empty: the system's default printer
    QString paperId;         // QPageSize::key() of the paper ("A4"); empty: the printer's default
    bool landscape = false;
    int paperSource = -1;    // QPrinter::PaperSource; -1: the printer's default tray
    int duplex = 0;          // 0 one-sided, 1 long edge, 2 short edge
    // The PDF file the last print went to when it was printed to a file ("print to file" in
    // the print dialog); empty: to the printer.
    QString pdfFile;
    bool operator==(const PrinterChoice &) const = default;
};

class PrintSettings
{
public:
    // The settings file below the program folder.
    explicit PrintSettings(const QString &programFolder);

    const QString &path() const { return m_path; }

    // Templates are named by their path relative to the program folder (absolute only outside
    // it), so that a moved or shared program folder keeps its choices; choices kept under an
    // absolute path by earlier versions are still found.

    // The choice kept for a page of a template, else the one kept for all its pages; nullopt
    // when none was kept.
    std::optional<PrinterChoice> printerFor(const QString &templatePath, const QString &pageName) const;
    // Keeps a choice for one page. Throws KartovoError naming the file when it cannot be written.
    void setPrinterFor(const QString &templatePath, const QString &pageName, const PrinterChoice &choice);
    // Keeps a choice for every page of a template: for the pages named, and for pages added later.
    void setPrinterForAll(const QString &templatePath, const QStringList &pageNames, const PrinterChoice &choice);

    // "矢量输出" kept for a page of a template; nullopt when none was kept.
    std::optional<bool> vectorFor(const QString &templatePath, const QString &pageName) const;
    void setVectorFor(const QString &templatePath, const QString &pageName, bool on);

    // A printer's calibration; no correction when none was kept.
    Calibration calibrationFor(const QString &printerName) const;
    void setCalibrationFor(const QString &printerName, const Calibration &calibration);

private:
    QString pageKey(const QString &templatePath, const QString &pageName, bool legacy = false) const;
    QString m_programFolder;
    QString m_path;
};
