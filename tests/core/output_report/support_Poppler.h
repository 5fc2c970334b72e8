// Reading a PDF back with poppler's command-line tools, so that printed sheets are checked by
// code nobody here wrote: pdfinfo for the page count, pdftoppm for the pixels of a page.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace poppler {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// -1 when the file is not a PDF poppler can read.
inline int pageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                         QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page `page` (1-based) rendered at dpi; a null image when poppler fails.
inline QImage renderPage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The colour at a point given in report units (5/18 mm) from the paper's corner, on a page
// rendered at dpi.
inline QRgb pixelAtUnits(const QImage &page, double xUnits, double yUnits, int dpi)
{
    const double pxPerUnit = dpi * 5.0 / 18.0 / 25.4;
    return page.pixel(int(xUnits * pxPerUnit), int(yUnits * pxPerUnit));
}

} // namespace poppler
