// What a run prints on, kept between runs on this machine: the printer, paper, orientation,
// tray and duplex chosen for each page of each template, and each printer's calibration. They
// live in the program's settings ("cfg/Printing.ini"), not in the template: printer names and
// a printer's error belong to the machine, and a template copied to another office must not
// carry a printer that is not there.
#pragma once

#include "SheetPlacement.h"

#include <QString>

#include <optional>

struct PrinterChoice
{
    QString printerName;     // empty: the system's default printer
    QString paperId;         // QPageSize::key() of the paper ("A4"); empty: the printer's default
    bool landscape = false;
    int paperSource = -1;    // QPrinter::PaperSource; -1: the printer's default tray
    int duplex = 0;          // 0 one-sided, 1 long edge, 2 short edge
    bool operator==(const PrinterChoice &) const = default;
};

class PrintSettings
{
public:
    // The settings file below the program folder.
    explicit PrintSettings(const QString &programFolder);

    const QString &path() const { return m_path; }

    // The choice kept for a page of a template (the template file's path, as given); nullopt
    // when none was kept.
    std::optional<PrinterChoice> printerFor(const QString &templatePath, const QString &pageName) const;
    // Keeps a choice. Throws KartovoError naming the file when it cannot be written.
    void setPrinterFor(const QString &templatePath, const QString &pageName, const PrinterChoice &choice);

    // A printer's calibration; no correction when none was kept.
    Calibration calibrationFor(const QString &printerName) const;
    void setCalibrationFor(const QString &printerName, const Calibration &calibration);

private:
    QString m_path;
};
