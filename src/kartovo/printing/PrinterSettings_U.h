// "打印机设置...": the printer, paper, orientation, tray and duplex a page of a template prints
// with, kept between runs (output/PrintSettings.h), and "校准..." for the chosen printer: an
// offset and a scale that correct where it puts the cards, tried out on a test sheet.
#pragma once

#include "output/PrintSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QDoubleSpinBox;
class QPrinter;

// The choice applied to printer: a printer that is not there (any more) is left as it is.
void ApplyPrinterChoice(QPrinter &printer, const PrinterChoice &choice);
// What printer is set to now.
PrinterChoice PrinterChoiceOf(const QPrinter &printer);

class PrinterSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    PrinterSettingsDialog(const PrinterChoice &choice, PrintSettings &settings, const SheetLayout &layout,
                          QWidget *parent = nullptr);

    PrinterChoice choice() const;
    // Says which page of the template the choice is for and offers it for all pageCount pages.
    void setPageNames(const QString &page, int pageCount);
    // "用于模板的所有页面" is checked.
    bool allPages() const;

    QComboBox *printerBox() const { return m_printer; }
    QComboBox *paperBox() const { return m_paper; }
    QComboBox *orientationBox() const { return m_orientation; }
    QComboBox *trayBox() const { return m_tray; }
    QComboBox *duplexBox() const { return m_duplex; }
    QCheckBox *allPagesBox() const { return m_allPages; }

private:
    void fillPapers(const QString &keep);
    void calibrate();

    PrintSettings &m_settings;
    SheetLayout m_layout;
    QComboBox *m_printer = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QComboBox *m_tray = nullptr;
    QComboBox *m_duplex = nullptr;
    QLabel *m_pageLabel = nullptr;
    QCheckBox *m_allPages = nullptr;
};

class CalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    CalibrationDialog(const QString &printerName, const Calibration &calibration, const SheetLayout &layout,
                      QWidget *parent = nullptr);

    Calibration calibration() const;
    // The test sheet with the values shown now, on printer (which must be set up); false
    // when it could not be printed.
    bool printTestSheet(QPrinter &printer);

    QDoubleSpinBox *box(int i) const { return m_boxes[i]; }   // offset x, y; scale x, y

private:
    QString m_printerName;
    SheetLayout m_layout;
    QDoubleSpinBox *m_boxes[4] = {};
};
