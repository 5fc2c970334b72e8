/*
 * Draws reference images from bar layouts and matrix symbols, reads images back through ZXing or
 * the zbarimg tool, and turns symbols into strings that can be compared with the zint tool's dump.
 * The painters put black modules on a white grayscale image with a quiet zone, so the readers get
 * a clean symbol. zintRows and matrixRows both give one bit string per row with trailing light
 * modules cut off, so the two can be compared line for line. classesOfLayout and classesOfModules
 * reduce a layout or a row of modules to the same N/W/n/w alphabet of narrow and wide bars and
 * spaces.
 */
#include "support_BarcodeOracles.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace oracle {

namespace {

// Short bars are drawn at half height and aligned to the bottom edge; left shifts every bar by the
// quiet zone.
void drawBars(QPainter &p, const barcode::BarLayout &layout, int left, int height)
{
    for (const barcode::Bar &b : layout.bars) {
        const int h = b.kind == barcode::Bar::Short ? height / 2 : height;
        p.fillRect(left + b.x, height - h, b.width, h, Qt::black);
    }
}

// On a timeout the result is a marker string and exitCode is not set; only stdout is returned.
QString runTool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    if (exitCode)
        *exitCode = proc.exitCode();
    return QString::fromUtf8(proc.readAllStandardOutput());
}

} // namespace

QImage paint(const barcode::BarLayout &layout, int modul, int height)
{
    // Ten modules of quiet zone on each side: a layout 190 pixels wide at modul 2 gives an image
    // 230 pixels wide.
    const int quiet = 10 * modul;
    QImage image(layout.width + 2 * quiet, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    drawBars(p, layout, quiet, height);
    return image;
}

QImage paintMatrix(const barcode::MatrixSymbol &symbol, int modul)
{
    const int q = symbol.quietModules;
    // Rows may differ in height (rowHeights), so y moves down by each row's own height rather than
    // a fixed step.
    QImage image((symbol.columns + 2 * q) * modul, (symbol.heightModules() + 2 * q) * modul, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    int y = q * modul;
    for (int r = 0; r < symbol.rows; ++r) {
        const int h = symbol.rowHeights[size_t(r)] * modul;
        for (int c = 0; c < symbol.columns; ++c) {
            if (symbol.dark(r, c))
                p.fillRect((q + c) * modul, y, modul, h, Qt::black);
        }
        y += h;
    }
    return image;
}

QStringList matrixRows(const barcode::MatrixSymbol &symbol)
{
    QStringList rows;
    for (int r = 0; r < symbol.rows; ++r) {
        QString bits;
        for (int c = 0; c < symbol.columns; ++c)
            bits += symbol.dark(r, c) ? u'1' : u'0';
        // Trailing light modules are cut off, the same as in zintRows, so the two outputs compare
        // row by row.
        while (bits.endsWith(u'0'))
            bits.chop(1);
        rows << bits;
    }
    return rows;
}

QImage paintPair(const barcode::BarLayout &main, const barcode::BarLayout &addOn, int gap, int modul)
{
    const int quiet = 10 * modul;
    const int height = 60;
    // The add-on starts gap pixels after the main symbol; both are drawn at a fixed height of 60.
    QImage image(main.width + gap + addOn.width + 2 * quiet, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    drawBars(p, main, quiet, height);
    drawBars(p, addOn, quiet + main.width + gap, height);
    return image;
}

ZXingRead readZXing(const QImage &image, int zxingFormat, const ZXingOptions &options)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat(zxingFormat));
    hints.setTryCode39ExtendedMode(options.code39Extended);
    // Codabar start and stop characters are kept in the text.
    hints.setReturnCodabarStartEnd(true);
    if (options.requireAddOn)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    // The row stride is passed separately, because QImage pads each scanline to 32 bits and the
    // width alone would not locate the rows.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {QStringLiteral("<none>"), {}, {}, 0};
    return {QString::fromStdString(result.text()), QString::fromStdString(result.symbologyIdentifier()),
            QString::fromStdString(result.ecLevel()), result.orientation()};
}

QString readZbar(const QImage &image, const QString &decoders)
{
    // The temporary folder and its picture are removed when the function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    if (!image.save(file))
        return QStringLiteral("<cannot save>");
    // -Sdisable turns every decoder off; then each name in the comma-separated list is enabled
    // again.
    QStringList args{QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"),
                     QStringLiteral("-Sdisable")};
    for (const QString &d : decoders.split(u','))
        args << QStringLiteral("-S%1.enable").arg(d);
    args << file;
    const QString out = runTool(QStringLiteral("zbarimg"), args);
    if (out.isEmpty())
        return QStringLiteral("<none>");
    // zbarimg ends its output with a line break, and only that one is dropped.
    return out.endsWith(u'\n') ? out.chopped(1) : out;
}

QStringList zintRows(const QString &zintType, const QString &data, const QStringList &extra)
{
    QStringList args{QStringLiteral("-b"), zintType, QStringLiteral("--dump"), QStringLiteral("-d"), data};
    args += extra;
    int exitCode = -1;
    const QString out = runTool(QStringLiteral("zint"), args, &exitCode);
    QStringList rows;
    // A failing zint gives an empty list.
    if (exitCode != 0)
        return rows;
    // Each line is one row of modules in hex, four modules a digit; the blank-separated groups
    // carry no meaning. Trailing zero modules are padding (every symbol ends with a bar).
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        QString bits;
        for (QChar c : line) {
            bool ok = false;
            // Characters that are not hex digits, such as blanks, are skipped; each digit gives
            // four bits, so 'A' becomes 1010.
            const int v = QString(c).toInt(&ok, 16);
            if (ok)
                bits += QStringLiteral("%1").arg(v, 4, 2, QLatin1Char('0'));
        }
        while (bits.endsWith(u'0'))
            bits.chop(1);
        rows << bits;
    }
    return rows;
}

QString classesOfLayout(const barcode::BarLayout &layout, int narrow)
{
    QString s;
    for (size_t i = 0; i < layout.bars.size(); ++i) {
        const barcode::Bar &b = layout.bars[i];
        if (i > 0) {
            const barcode::Bar &prev = layout.bars[i - 1];
            // The space before a bar is 'n' when it equals narrow; any other width counts as wide
            // 'w', and the bars are classed the same way.
            s += b.x - (prev.x + prev.width) == narrow ? u'n' : u'w';
        }
        s += b.width == narrow ? u'N' : u'W';
    }
    return s;
}

QString classesOfModules(const QString &row)
{
    QString s;
    // Runs of equal modules: a run of one module is narrow and a longer run is wide, so 1101 gives
    // WnN.
    for (qsizetype i = 0; i < row.size();) {
        qsizetype j = i;
        while (j < row.size() && row.at(j) == row.at(i))
            ++j;
        const bool bar = row.at(i) == u'1';
        const bool narrow = j - i == 1;
        s += bar ? (narrow ? u'N' : u'W') : (narrow ? u'n' : u'w');
        i = j;
    }
    return s;
}

} // namespace oracle
