/*
 * Keeps print choices for this machine in one INI file through QSettings: printer choices and
 * vector output per template page, and calibration per printer. Every key is made by keyOf, either
 * from a template path plus a page name or from a printer name, so any name becomes one hex token
 * under a fixed group. Readers also look under keys built from the absolute template path, and
 * writers remove that absolute-path key after writing the new one. Every writer creates the folder
 * and syncs, and throws KartovoError when the file cannot be written.
 */
#include "PrintSettings.h"

#include "common/Error.h"
#include "common/ProgramFolder.h"
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

// Template paths and printer names may hold "/", "\" or "=": they become one opaque key, so
// that no name can reach another group or key.
QString keyOf(const QString &text)
{
    // Percent-encoding and then hex leaves only the characters 0-9 and a-f: "a/b" becomes "a%2Fb",
    // then "6125324662".
    return QString::fromLatin1(QUrl::toPercentEncoding(text).toHex());
}

void sync(QSettings &s, const QString &path)
{
    // QSettings may hold writes back; sync forces them now, so that a failure shows in status()
    // and is thrown.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"。").arg(path));
}

// The key of "every page": no page name is empty.
const QString kAllPages;

} // namespace

PrintSettings::PrintSettings(const QString &programFolder)
    : m_programFolder(programFolder)
    , m_path(QDir(programFolder).filePath(QStringLiteral("cfg/Printing.ini")))
{
}

QString PrintSettings::pageKey(const QString &templatePath, const QString &pageName, bool legacy) const
{
    // The path is cleaned and made absolute, so two spellings of the same file give one key.
    const QString absolute = QDir::cleanPath(QFileInfo(templatePath).absoluteFilePath());
    const QString name = legacy || m_programFolder.isEmpty() ? absolute : paths::toStoredPath(absolute, m_programFolder);
    // A newline joins the template and the page name, so the pair becomes a single key.
    return keyOf(name + QLatin1Char('\n') + pageName);
}

std::optional<PrinterChoice> PrintSettings::printerFor(const QString &templatePath, const QString &pageName) const
{
    const QSettings s(m_path, QSettings::IniFormat);
    QString group;
    // Three keys are tried in order: this page under the stored path, this page under the absolute
    // path, then the template-wide entry. The first that has a paper value wins, so a per-page
    // choice hides the template-wide one.
    for (const QString &candidate : {QStringLiteral("printer/") + pageKey(templatePath, pageName),
                                     QStringLiteral("printer/") + pageKey(templatePath, pageName, true),
                                     QStringLiteral("printer/") + pageKey(templatePath, kAllPages)})
        if (group.isEmpty() && s.contains(candidate + QStringLiteral("/paper")))
            group = candidate;
    if (group.isEmpty())
        return std::nullopt;
    PrinterChoice c;
    c.printerName = s.value(group + QStringLiteral("/printer")).toString();
    c.paperId = s.value(group + QStringLiteral("/paper")).toString();
    c.landscape = s.value(group + QStringLiteral("/landscape"), false).toBool();
    c.paperSource = s.value(group + QStringLiteral("/tray"), -1).toInt();
    // A duplex value outside 0..2 in the file is clamped into range. A missing tray reads as -1,
    // which is the printer's default tray.
    c.duplex = std::clamp(s.value(group + QStringLiteral("/duplex"), 0).toInt(), 0, 2);
    c.pdfFile = s.value(group + QStringLiteral("/pdfFile")).toString();
    return c;
}

void PrintSettings::setPrinterFor(const QString &templatePath, const QString &pageName, const PrinterChoice &choice)
{
    // The cfg folder is created first so that QSettings has somewhere to write.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings s(m_path, QSettings::IniFormat);
    const QString group = QStringLiteral("printer/") + pageKey(templatePath, pageName);
    s.setValue(group + QStringLiteral("/printer"), choice.printerName);
    s.setValue(group + QStringLiteral("/paper"), choice.paperId);
    s.setValue(group + QStringLiteral("/landscape"), choice.landscape);
    s.setValue(group + QStringLiteral("/tray"), choice.paperSource);
    s.setValue(group + QStringLiteral("/duplex"), choice.duplex);
    s.setValue(group + QStringLiteral("/pdfFile"), choice.pdfFile);
    // An entry under the absolute path (earlier versions) no longer hides the template-wide one.
    s.remove(QStringLiteral("printer/") + pageKey(templatePath, pageName, true));
    sync(s, m_path);
}

void PrintSettings::setPrinterForAll(const QString &templatePath, const QStringList &pageNames, const PrinterChoice &choice)
{
    // The template-wide entry is written first, then each named page gets the same choice. Each
    // call syncs on its own, so a throw leaves the earlier entries written.
    setPrinterFor(templatePath, kAllPages, choice);
    for (const QString &page : pageNames)
        setPrinterFor(templatePath, page, choice);
}

std::optional<bool> PrintSettings::vectorFor(const QString &templatePath, const QString &pageName) const
{
    const QSettings s(m_path, QSettings::IniFormat);
    // The stored-path key is tried first, then the absolute-path key.
    for (bool legacy : {false, true}) {
        const QString key = QStringLiteral("vector/") + pageKey(templatePath, pageName, legacy);
        if (s.contains(key))
            return s.value(key).toBool();
    }
    return std::nullopt;
}

void PrintSettings::setVectorFor(const QString &templatePath, const QString &pageName, bool on)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(QStringLiteral("vector/") + pageKey(templatePath, pageName), on);
    s.remove(QStringLiteral("vector/") + pageKey(templatePath, pageName, true));
    sync(s, m_path);
}

Calibration PrintSettings::calibrationFor(const QString &printerName) const
{
    const QSettings s(m_path, QSettings::IniFormat);
    const QString group = QStringLiteral("calibration/") + keyOf(printerName);
    Calibration c;
    // Missing values read as no correction: offsets 0 and scales 100%. The values are then checked
    // as a whole.
    c.offsetXmm = s.value(group + QStringLiteral("/offsetX"), 0.0).toDouble();
    c.offsetYmm = s.value(group + QStringLiteral("/offsetY"), 0.0).toDouble();
    c.scaleXPercent = s.value(group + QStringLiteral("/scaleX"), 100.0).toDouble();
    c.scaleYPercent = s.value(group + QStringLiteral("/scaleY"), 100.0).toDouble();
    try {
        CheckCalibration(c);
    } catch (const KartovoError &) {
        return Calibration();   // a hand-edited value beyond reason corrects nothing
    }
    return c;
}

void PrintSettings::setCalibrationFor(const QString &printerName, const Calibration &c)
{
    // The calibration is checked before the file is opened, so a refused value throws and nothing
    // is written.
    CheckCalibration(c);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings s(m_path, QSettings::IniFormat);
    const QString group = QStringLiteral("calibration/") + keyOf(printerName);
    s.setValue(group + QStringLiteral("/offsetX"), c.offsetXmm);
    s.setValue(group + QStringLiteral("/offsetY"), c.offsetYmm);
    s.setValue(group + QStringLiteral("/scaleX"), c.scaleXPercent);
    s.setValue(group + QStringLiteral("/scaleY"), c.scaleYPercent);
    sync(s, m_path);
}
