/*
 * Moves printer settings between a QPrinter, a saved PrinterChoice and two dialogs.
 * ApplyPrinterChoice puts a choice onto a printer and PrinterChoiceOf reads one back, with the
 * same duplex and tray encoding. PrinterSettingsDialog edits the printer, paper, orientation, tray
 * and duplex and returns them through choice(); the paper list follows the chosen printer. Its
 * "校准..." button opens CalibrationDialog for that printer and stores the accepted offsets and
 * scales in the PrintSettings it holds by reference. CalibrationDialog can print a test sheet with
 * the values as they stand.
 */
#include "PrinterSettings_U.h"

#include "widgets/DialogButtons.h"
#include "widgets/Dialogs.h"

#include "common/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tray names are only marked for translation here and are translated when the dialog adds
// them; the list is built once, on first use.
const QList<QPair<QPrinter::PaperSource, const char *>> &trays()
{
    // Each entry pairs a QPrinter paper source with its name; the dialog stores the source as an
    // int in each tray item.
    static const QList<QPair<QPrinter::PaperSource, const char *>> list{
        {QPrinter::Auto, QT_TRANSLATE_NOOP("PrinterSettingsDialog", "自动选择")},
        {QPrinter::Manual, QT_TRANSLATE_NOOP("PrinterSettingsDialog", "手动送纸")},
        {QPrinter::Upper, QT_TRANSLATE_NOOP("PrinterSettingsDialog", "上纸盒")},
        {QPrinter::Middle, QT_TRANSLATE_NOOP("PrinterSettingsDialog", "中纸盒")},
        {QPrinter::Lower, QT_TRANSLATE_NOOP("PrinterSettingsDialog", "下纸盒")},
        {QPrinter::LargeCapacity, QT_TRANSLATE_NOOP("PrinterSettingsDialog", "大容量纸盒")}};
    return list;
}

// An empty name means the default printer. An unknown printer, or one that reports no sizes, gets
// a fixed list of six common sizes, so the paper list is never empty.
QList<QPageSize> papersOf(const QString &printerName)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    if (sizes.isEmpty())
        for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5, QPageSize::Letter, QPageSize::Legal})
            sizes << QPageSize(id);
    return sizes;
}

} // namespace

void ApplyPrinterChoice(QPrinter &printer, const PrinterChoice &choice)
{
    // The checks run in order: a file first, then a named printer that exists now, then a
    // fall-back to the default printer only while the output is still PDF; otherwise the printer
    // keeps its target.
    if (!choice.pdfFile.isEmpty()) {
        // The last print went to a file: the print dialog starts on "print to file" there.
        printer.setOutputFileName(choice.pdfFile);
    } else if (!choice.printerName.isEmpty() && !QPrinterInfo::printerInfo(choice.printerName).isNull()) {
        // A file name left from printing to a file would send the printer's output there.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(choice.printerName);
    } else if (printer.outputFormat() == QPrinter::PdfFormat && !QPrinterInfo::defaultPrinter().isNull()) {
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    }
    QPageLayout layout = printer.pageLayout();
    // The paper is matched by key among the sizes papersOf gives for the chosen printer; a key
    // that matches none leaves the layout's current size.
    if (!choice.paperId.isEmpty()) {
        for (const QPageSize &size : papersOf(choice.printerName))
            if (size.key() == choice.paperId)
                layout.setPageSize(size);
    }
    layout.setOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageLayout(layout);
    // -1 is the dialog's "打印机默认" item and leaves the printer's tray alone.
    if (choice.paperSource >= 0)
        printer.setPaperSource(QPrinter::PaperSource(choice.paperSource));
    // Duplex is encoded as 0 for none, 1 for the long edge and 2 for the short edge; any other
    // value means none.
    printer.setDuplex(choice.duplex == 1 ? QPrinter::DuplexLongSide
                      : choice.duplex == 2 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
}

PrinterChoice PrinterChoiceOf(const QPrinter &printer)
{
    PrinterChoice c;
    // The printer name is kept only for native output; for PDF output the file name is kept
    // instead, so ApplyPrinterChoice returns to "print to file".
    c.printerName = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        c.pdfFile = printer.outputFileName();
    c.paperId = printer.pageLayout().pageSize().key();
    c.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    c.paperSource = int(printer.paperSource());
    c.duplex = printer.duplex() == QPrinter::DuplexLongSide ? 1 : printer.duplex() == QPrinter::DuplexShortSide ? 2 : 0;
    return c;
}

PrinterSettingsDialog::PrinterSettingsDialog(const PrinterChoice &choice, PrintSettings &settings,
                                             const SheetLayout &layout, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_layout(layout)
{
    setObjectName(QStringLiteral("PrinterSettingsDialog"));
    setWindowTitle(tr("打印机设置"));
    auto *form = new QFormLayout;
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    form->addRow(tr("页面："), m_pageLabel);
    m_allPages = new QCheckBox(tr("用于模板的所有页面"), this);
    m_allPages->setObjectName(QStringLiteral("allPages"));
    form->addRow(QString(), m_allPages);
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("printer"));
    m_printer->addItem(tr("（默认打印机）"), QString());
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        m_printer->addItem(name, name);
    // A saved printer that is no longer installed is kept as an extra item marked unavailable; its
    // data is still the name, so choice() returns it unchanged.
    if (!choice.printerName.isEmpty() && m_printer->findData(choice.printerName) < 0)
        m_printer->addItem(tr("%1（不可用）").arg(choice.printerName), choice.printerName);
    // If the name is not found, findData gives -1, which is clamped to 0, the default-printer
    // item.
    m_printer->setCurrentIndex(std::max(0, m_printer->findData(choice.printerName)));
    form->addRow(tr("打印机："), m_printer);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    form->addRow(tr("纸张："), m_paper);
    // Without a saved paper, A4 is chosen.
    fillPapers(choice.paperId.isEmpty() ? QPageSize(QPageSize::A4).key() : choice.paperId);
    m_orientation = new QComboBox(this);
    m_orientation->addItems({tr("纵向"), tr("横向")});
    m_orientation->setCurrentIndex(choice.landscape ? 1 : 0);
    form->addRow(tr("方向："), m_orientation);
    m_tray = new QComboBox(this);
    m_tray->addItem(tr("打印机默认"), -1);
    for (const auto &t : trays())
        m_tray->addItem(tr(t.second), int(t.first));
    // A tray value that is not listed falls back to index 0, the printer default.
    m_tray->setCurrentIndex(std::max(0, m_tray->findData(choice.paperSource)));
    form->addRow(tr("纸盒："), m_tray);
    m_duplex = new QComboBox(this);
    m_duplex->addItems({tr("单面"), tr("双面，沿长边翻"), tr("双面，沿短边翻")});
    m_duplex->setCurrentIndex(std::clamp(choice.duplex, 0, 2));
    form->addRow(tr("双面："), m_duplex);
    // This is connected only after the first selection, so setting the printer above does not
    // refill the papers a second time; later the current paper is kept if the new printer has it.
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this] { fillPapers(m_paper->currentData().toString()); });

    auto *calibrate = new QPushButton(tr("校准..."), this);
    calibrate->setObjectName(QStringLiteral("calibrate"));
    connect(calibrate, &QPushButton::clicked, this, &PrinterSettingsDialog::calibrate);
    form->addRow(QString(), calibrate);

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(form);
    const OkCancelButtons buttons = makeOkCancelButtons(this, "ok", "cancel");
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layoutBox->addLayout(buttons.row);
}

void PrinterSettingsDialog::setPageNames(const QString &page, int pageCount)
{
    m_pageLabel->setText(page.isEmpty() ? tr("（无）") : page);
    m_allPages->setText(tr("用于模板的所有页面（%1 页）").arg(pageCount));
    // "All pages" is offered only when the template has more than one page.
    m_allPages->setEnabled(pageCount > 1);
}

bool PrinterSettingsDialog::allPages() const
{
    return m_allPages->isChecked();
}

void PrinterSettingsDialog::fillPapers(const QString &keep)
{
    m_paper->clear();
    for (const QPageSize &size : papersOf(m_printer->currentData().toString()))
        m_paper->addItem(size.name(), size.key());
    // If the kept paper is missing, the first size is chosen.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(keep)));
}

// pdfFile stays empty, because this dialog picks printers only; paperSource is -1 for the printer
// default.
PrinterChoice PrinterSettingsDialog::choice() const
{
    PrinterChoice c;
    c.printerName = m_printer->currentData().toString();
    c.paperId = m_paper->currentData().toString();
    c.landscape = m_orientation->currentIndex() == 1;
    c.paperSource = m_tray->currentData().toInt();
    c.duplex = m_duplex->currentIndex();
    return c;
}

void PrinterSettingsDialog::calibrate()
{
    // The default-printer item is resolved to the actual default printer's name, so the
    // calibration is stored under a real name; with no printers installed the name is empty.
    const QString name = m_printer->currentData().toString().isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                                        : m_printer->currentData().toString();
    CalibrationDialog dialog(name, m_settings.calibrationFor(name), m_layout, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A KartovoError from storing is shown, and the settings dialog stays open.
    try {
        m_settings.setCalibrationFor(name, dialog.calibration());
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
    }
}

CalibrationDialog::CalibrationDialog(const QString &printerName, const Calibration &c, const SheetLayout &layout,
                                     QWidget *parent)
    : QDialog(parent), m_printerName(printerName), m_layout(layout)
{
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(tr("打印机校准 - %1").arg(printerName.isEmpty() ? tr("（没有打印机）") : printerName));
    auto *form = new QFormLayout;
    // The values, labels and boxes share one order (right offset, down offset, horizontal scale,
    // vertical scale), and calibration() reads them back in that same order.
    const double values[4] = {c.offsetXmm, c.offsetYmm, c.scaleXPercent, c.scaleYPercent};
    const char *labels[4] = {QT_TRANSLATE_NOOP("CalibrationDialog", "向右偏移（毫米）："),
                             QT_TRANSLATE_NOOP("CalibrationDialog", "向下偏移（毫米）："),
                             QT_TRANSLATE_NOOP("CalibrationDialog", "横向比例（%）："),
                             QT_TRANSLATE_NOOP("CalibrationDialog", "纵向比例（%）：")};
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QDoubleSpinBox(this);
        m_boxes[i]->setDecimals(2);
        m_boxes[i]->setSingleStep(0.1);
        // Offsets range from -50 to 50 mm and scales from 50 to 200 %; a stored value outside this
        // range is clamped when it is set.
        m_boxes[i]->setRange(i < 2 ? -50 : 50, i < 2 ? 50 : 200);
        m_boxes[i]->setValue(values[i]);
        form->addRow(tr(labels[i]), m_boxes[i]);
    }
    auto *test = new QPushButton(tr("打印测试页"), this);
    test->setObjectName(QStringLiteral("testSheet"));
    test->setEnabled(!printerName.isEmpty());
    connect(test, &QPushButton::clicked, this, [this] {
        // The test sheet uses the values now in the boxes, before OK, and not the stored
        // calibration.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(m_printerName);
        if (!printTestSheet(printer))
            Dialogs::error(this, tr("无法在打印机 \"%1\" 上打印测试页。").arg(m_printerName));
    });
    form->addRow(QString(), test);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    const OkCancelButtons buttons = makeOkCancelButtons(this, "ok", "cancel");
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    box->addLayout(buttons.row);
}

Calibration CalibrationDialog::calibration() const
{
    return {m_boxes[0]->value(), m_boxes[1]->value(), m_boxes[2]->value(), m_boxes[3]->value()};
}

bool CalibrationDialog::printTestSheet(QPrinter &printer)
{
    // With the full page set, drawing starts at the paper's corner instead of at the printable
    // area.
    printer.setFullPage(true);
    printer.setDocName(tr("校准测试页"));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PaintCalibrationSheet(painter, printer, m_layout, calibration(), m_printerName,
                          QDate::currentDate().toString(Qt::ISODate));
    // The result of end is returned, so a job that fails when it finishes also counts as a
    // failure.
    return painter.end();
}
