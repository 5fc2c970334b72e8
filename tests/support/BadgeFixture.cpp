/*
 * Builds a badge test fixture and checks the PDFs printed from it. The fixture designs one card
 * page (a colour band, a name, a counter as text and as a Code 128, an expiry date and a visitor
 * stamp), writes it into a template with a 2 x 2 layout, and writes a table of people in a
 * temporary program folder. The pdf* functions read a printed PDF back with the poppler
 * command-line tools and ZXing. They find each card by its slot rectangle, which repeats the
 * margins, gaps and card size stored in the page record, so the two must change together.
 */
#include "BadgeFixture.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace badge {
namespace {

// Card size, gap and margin in millimetres; the page record stores the same values, and slotPixels
// turns them into pixels.
constexpr double kCardW = 85.6;
constexpr double kCardH = 54;
constexpr double kGap = 5;
constexpr double kMargin = 10;

// Returns the tool's standard output, or an empty string when it cannot start, runs past two
// minutes, crashes or exits non-zero; callers cannot tell a failure from empty output.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With -singlefile, pdftoppm writes exactly prefix.png with no page suffix. The image is loaded
// before the temporary folder is removed on return; a failed run gives a null QImage.
QImage renderPage(const QString &pdf, int page)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-r"), QString::number(kDpi),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The slot's card on a page rendered at 300 dpi, in pixels.
QRect slotPixels(int slot)
{
    // Pixels per millimetre at 300 dpi, about 11.81. Slots fill row by row, two to a row. Slot 3
    // is column 1, row 1: x = int((10 + 90.6) * 11.81) = 1188, y = int(69 * 11.81) = 814. The size
    // is 1011 x 637, since int() truncates 637.8.
    const double px = kDpi / 25.4;
    const int col = slot % 2;
    const int row = slot / 2;
    return QRect(int((kMargin + col * (kCardW + kGap)) * px), int((kMargin + row * (kCardH + kGap)) * px),
                 int(kCardW * px), int(kCardH * px));
}

// Makes a fixed-size label (AutoSize off, so it keeps the given box) in black, transparent over
// the band; callers add the name and content.
std::unique_ptr<TAALabel> text(const QRect &box, int size)
{
    auto t = std::make_unique<TAALabel>();
    t->setBounds(box);
    t->AutoSize = false;
    t->Effect.Transparent = true;
    t->Font.Name = QStringLiteral("Noto Sans CJK SC");
    t->Font.Size = size;
    t->Font.Color = clBlack;
    return t;
}

} // namespace

void addObjects(TEditor_F &page)
{
    page.Color = clWhite;
    auto band = std::make_unique<TShape>();
    band->Name = QStringLiteral("色带");
    band->setBounds(kBand);
    band->Brush.Color = kDesignedBand;
    band->Pen.Width = 0;
    // The band takes its colour from the row's 部门 value through this map; Brush.Color is the
    // colour the page is designed with.
    band->ColorMap = {QStringLiteral("部门"), {{QStringLiteral("行政部"), clRed}, {QStringLiteral("研发部"), clBlue}}};
    page.addObject(std::move(band));

    // Starts at 24 pt and may shrink to 8 pt and wrap to two lines, so long names stay inside
    // kNameBox.
    auto name = text(kNameBox, 24);
    name->Name = QStringLiteral("姓名");
    name->Hint = QStringLiteral("姓名");
    name->Caption = QStringLiteral("姓名");
    name->ShrinkToFit = true;
    name->MinFontSize = 8;
    name->MaxLines = 2;
    page.addObject(std::move(name));

    // Digits in a run of CJK text: the PDF engine maps their glyphs back to text.
    auto number = text(QRect(40, 290, 520, 90), 12);
    number->Name = QStringLiteral("编号");
    // Uses the same counter placeholder as the barcode's pattern, so each card's printed number
    // and decoded code can be compared.
    number->Pattern = QStringLiteral("编号 {计数:1,1,6}");
    page.addObject(std::move(number));

    auto expiry = text(QRect(40, 390, 560, 80), 10);
    expiry->Name = QStringLiteral("有效期");
    // The date is 入职日期 moved on four years and written in the given format.
    expiry->Pattern = QStringLiteral("有效期至 {入职日期+4年:yyyy年M月d日}");
    expiry->Caption = QStringLiteral("有效期至");
    page.addObject(std::move(expiry));

    auto stamp = text(QRect(700, 270, 280, 140), 20);
    stamp->Name = QStringLiteral("访客章");
    stamp->Caption = QStringLiteral("访客");
    stamp->Font.Color = clRed;
    // The stamp is drawn only when the row's 类别 equals 访客.
    stamp->ShowWhen = {QStringLiteral("类别"), ShowOp::Equal, QStringLiteral("访客")};
    page.addObject(std::move(stamp));

    auto code = std::make_unique<TBarCode>();
    code->Name = QStringLiteral("条码");
    code->setBounds(kCode);
    code->BarType = barcode::bcCode128B;
    code->Modul = 3;
    code->Color = clWhite;
    code->BevelOuter = bvNone;
    code->Pattern = QStringLiteral("{计数:1,1,6}");
    // The pattern repeats the counter of the 编号 text, so pdfCodes can be checked against
    // pdfCardText for the same card.
    code->SetBarCode(QStringLiteral("000000"));
    page.addObject(std::move(code));
}

// Leaves m_valid false when the temporary folder could not be made. The return values of
// WriteTemplateFile and saveToFile are not checked; validity rests only on both files existing at
// the end.
Fixture::Fixture(const std::vector<Person> &people)
{
    if (!m_dir.isValid())
        return;
    TEditor_F page(QStringLiteral("正面"), kWidth, kHeight, kDpi);
    addObjects(page);
    TemplateFile tpl;
    tpl.sName = QStringLiteral("徽章");
    tpl.iResolution = kDpi;
    tpl.hasFieldList = true;
    // These field names must match the table's columns defined below and the order of values in
    // appendRow.
    for (const char *f : {"姓名", "部门", "类别", "入职日期", "数量"})
        tpl.fields.push_back({QString::fromUtf8(f), 40, 0});
    tpl.hasPageList = true;
    PageRecord rec;
    rec.sName = QStringLiteral("正面");
    rec.bContext = page.SaveContent();
    rec.iWidth = kWidth;
    rec.iHeight = kHeight;
    // Two rows and two columns of 85.6 x 54 mm cards with 5 mm gaps and 10 mm margins, the
    // geometry slotPixels assumes.
    rec.iRowCount = 2;
    rec.iColCount = 2;
    rec.fReportWidth = kCardW;
    rec.fReportHeight = kCardH;
    rec.fColumnGap = kGap;
    rec.fRowGap = kGap;
    rec.fMarginLeft = kMargin;
    rec.fMarginTop = kMargin;
    tpl.pages.push_back(rec);
    QDir().mkpath(QFileInfo(templatePath()).absolutePath());
    WriteTemplateFile(templatePath(), tpl);
    QDir().mkpath(tableFolder());
    QDir().mkpath(m_dir.filePath(QStringLiteral("cfg")));

    ClientDataSet table;
    for (const char *f : {"姓名", "部门", "类别", "入职日期", "数量"})
        table.addFieldDef(QString::fromUtf8(f), FieldType::ftString, 255);
    table.createDataSet();
    for (const Person &p : people)
        table.appendRow({p.name, p.department, p.kind, p.joined, p.copies});
    table.saveToFile(tablePath());
    m_valid = QFileInfo::exists(tablePath()) && QFileInfo::exists(templatePath());
}

bool popplerAvailable()
{
    // All three poppler tools must be found on PATH; pdfCodes and pdfBandColor need pdftoppm,
    // pdfCardText pdftotext, and pdfPages pdfinfo.
    for (const char *tool : {"pdftotext", "pdftoppm", "pdfinfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

QString pdfCardText(const QString &pdf, int page, int slot)
{
    // pdftotext crops in pixels at its resolution: 72 dpi, points.
    const QRect card = slotPixels(slot);
    // Crop values are in points, so pixels are scaled by 72/300 = 0.24. Slot 0 at x 118 px, width
    // 1011 px becomes -x 28 -W 242. The trailing "-" sends the text to standard output.
    const double toPoints = 72.0 / kDpi;
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    QStringLiteral("-x"), QString::number(int(card.x() * toPoints)), QStringLiteral("-y"),
                    QString::number(int(card.y() * toPoints)), QStringLiteral("-W"), QString::number(int(card.width() * toPoints)),
                    QStringLiteral("-H"), QString::number(int(card.height() * toPoints)), pdf, QStringLiteral("-")});
}

int pdfPages(const QString &pdf)
{
    // Matches the "Pages: N" line anywhere in pdfinfo's output; -1 when the tool fails or prints
    // no such line.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                         QRegularExpression::MultilineOption)
                                          .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfCodes(const QString &pdf, int page)
{
    // Eight-bit grey so the raw bytes can go to ZXing as luminance, with bytesPerLine as the row
    // stride. A failed render stays null and yields an empty list.
    const QImage sheet = renderPage(pdf, page).convertToFormat(QImage::Format_Grayscale8);
    QStringList codes;
    if (sheet.isNull())
        return codes;
    // Slots are read in order 0 to 3, but a slot with no readable code adds nothing, so after a
    // miss a list index no longer matches a slot.
    for (int slot = 0; slot < 4; ++slot) {
        const QImage card = sheet.copy(slotPixels(slot));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        const ZXing::Result r = ZXing::ReadBarcode(
            {card.constBits(), card.width(), card.height(), ZXing::ImageFormat::Lum, int(card.bytesPerLine())}, hints);
        if (r.isValid())
            codes << QString::fromStdWString(r.text());
    }
    return codes;
}

QColor pdfBandColor(const QString &pdf, int page, int slot)
{
    const QImage sheet = renderPage(pdf, page);
    if (sheet.isNull())
        return QColor();
    const QRect card = slotPixels(slot);
    // The middle of the band: 3 mm down, a third across.
    return sheet.pixelColor(card.x() + card.width() / 3, card.y() + int(3 * kDpi / 25.4));
}

} // namespace badge
