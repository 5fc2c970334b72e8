/*
 * Predicts and checks card printing. Fixture writes a two-page template (正面 and 背面), each page one
 * Code 128, and a table whose rows are keyed K01, K02 and so on. expected() works out, from a Run,
 * which cards each output page should hold and where in millimetres. readPdf and readReport find
 * what was actually produced by decoding barcodes. compare() matches the two and names the first
 * difference. Front codes carry the key, back codes "B" plus the key, so a reader can tell the
 * sides apart. The rest watches the PDF output folder and asks the print system for a job's name.
 */
#include "PrintOracle.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/Report.h"
#include "store/ClientDataSet.h"

#include <ZXing/ReadBarcode.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace oracle {
namespace {

constexpr int kDpi = 300;
constexpr int kCardPxW = 531;   // 45 mm at 300 dpi
constexpr int kCardPxH = 331;   // 28 mm

// Standard output of the tool, or an empty string on failure to start, a two-minute timeout, a
// crash or a non-zero exit.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page of the oracle's template: white, one Code 128 across the card bound to 工号 (the
// front) or made of "B" and 工号 (the back).
QByteArray pageContent(const QString &caption, bool back)
{
    TEditor_F page(caption, kCardPxW, kCardPxH, kDpi);
    page.Color = clWhite;
    auto code = std::make_unique<TBarCode>();
    code->setBounds(QRect(20, 40, kCardPxW - 40, 240));
    // The back's pattern puts "B" before the key, so a back decodes differently from its front.
    if (back)
        code->Pattern = QStringLiteral("B{工号}");
    else
        code->Hint = QStringLiteral("工号");
    code->BarType = barcode::bcCode128B;
    code->Modul = 6;
    code->Color = clWhite;
    code->BevelOuter = bvNone;
    // Modul 6 gives wide bars that survive rendering; the code spans the card less 20 px on each
    // side.
    code->SetBarCode(QStringLiteral("K00"));
    page.addObject(std::move(code));
    return page.SaveContent();
}

QSizeF paperMm(const Run &run)
{
    // A4 in millimetres, turned for landscape.
    return run.landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

QRectF slotMm(int slot)
{
    // Slots fill row by row, kCols to a row.
    const int col = slot % kCols;
    const int row = slot / kCols;
    return QRectF(kMargin + col * (kCardW + kGap), kMargin + row * (kCardH + kGap), kCardW, kCardH);
}

// Turned about its long edge a portrait sheet swaps left and right, a landscape one top and
// bottom; about the short edge the other way round.
QRectF backOf(const QRectF &front, const Run &run)
{
    const QSizeF paper = paperMm(run);
    // True when the back moves left-right. For a portrait sheet on the long edge, a front at x 10
    // mm and width W lands at x = 210 - (10 + W).
    const bool leftRight = !run.shortEdge != run.landscape;
    QRectF r = front;
    if (leftRight)
        r.moveLeft(paper.width() - front.right());
    else
        r.moveTop(paper.height() - front.bottom());
    return r;
}

// Every place a card of the run may land: the front slots and, on a two-sided run, where
// their backs go turned either way; all moved by the calibration.
std::vector<QRectF> places(const Run &run)
{
    std::vector<QRectF> out;
    // The copy keeps landscape and offset and only changes shortEdge, so both ways of turning are
    // listed. The reader does not know how the sheet was turned, so a two-sided run gives three
    // places per slot.
    Run other = run;
    for (int slot = 0; slot < kCols * run.layoutRows; ++slot) {
        const QRectF front = slotMm(slot);
        out.push_back(front);
        if (!run.back)
            continue;
        other.shortEdge = false;
        out.push_back(backOf(front, other));
        other.shortEdge = true;
        out.push_back(backOf(front, other));
    }
    for (QRectF &r : out)
        r.translate(run.offsetMm);
    return out;
}

QString decode(const QImage &image)
{
    // Grey so the bytes match ZXing's luminance format; an empty string when nothing is read.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    const ZXing::Result r = ZXing::ReadBarcode(
        {gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())}, hints);
    return r.isValid() ? QString::fromStdWString(r.text()) : QString();
}

bool samePlace(const QRectF &a, const QRectF &b)
{
    // Places match when x, y, width and height each differ by less than 1 mm.
    return std::abs(a.x() - b.x()) < 1.0 && std::abs(a.y() - b.y()) < 1.0 && std::abs(a.width() - b.width()) < 1.0
        && std::abs(a.height() - b.height()) < 1.0;
}

QString describe(const Card &c)
{
    // For example, "K03 at (12.0, 45.5) mm", or "nothing" for an unread card.
    return QStringLiteral("%1 at (%2, %3) mm").arg(c.text.isEmpty() ? QStringLiteral("nothing") : c.text)
        .arg(c.mm.x(), 0, 'f', 1).arg(c.mm.y(), 0, 'f', 1);
}

} // namespace

// Both pages share the layout of layoutRows rows by kCols columns. Rows get key(i) and the name
// 持卡人 followed by i + 1. Validity rests only on both files existing, because the write calls are
// not checked.
Fixture::Fixture(int records, int layoutRows)
    : m_records(records)
{
    if (!m_dir.isValid())
        return;
    TemplateFile tpl;
    tpl.sName = QStringLiteral("卡");
    tpl.iResolution = kDpi;
    tpl.hasFieldList = true;
    tpl.fields = {{QStringLiteral("工号"), 20, 0}, {QStringLiteral("姓名"), 20, 0}};
    tpl.hasPageList = true;
    for (const QString &name : {QStringLiteral("正面"), QStringLiteral("背面")}) {
        PageRecord rec;
        rec.sName = name;
        rec.bContext = pageContent(name, name == QStringLiteral("背面"));
        rec.iWidth = kCardPxW;
        rec.iHeight = kCardPxH;
        rec.iRowCount = layoutRows;
        rec.iColCount = kCols;
        rec.fReportWidth = kCardW;
        rec.fReportHeight = kCardH;
        rec.fColumnGap = kGap;
        rec.fRowGap = kGap;
        rec.fMarginLeft = kMargin;
        rec.fMarginTop = kMargin;
        tpl.pages.push_back(rec);
    }
    QDir().mkpath(QFileInfo(templatePath()).absolutePath());
    WriteTemplateFile(templatePath(), tpl);
    QDir().mkpath(tableFolder());
    QDir().mkpath(m_dir.filePath(QStringLiteral("cfg")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));

    ClientDataSet table;
    table.addFieldDef(QStringLiteral("工号"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.createDataSet();
    for (int i = 0; i < records; ++i)
        table.appendRow({key(i), QStringLiteral("持卡人%1").arg(i + 1)});
    table.saveToFile(tablePath());
    m_valid = QFileInfo::exists(tablePath()) && QFileInfo::exists(templatePath());
}

QString Fixture::programFolder() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString Fixture::templatePath() const
{
    return m_dir.filePath(QStringLiteral("template/证件/卡.tml"));
}

QString Fixture::tableFolder() const
{
    return m_dir.filePath(QStringLiteral("table/证件/卡/"));
}

QString Fixture::tablePath() const
{
    return tableFolder() + QStringLiteral("人员.DBF");
}

QString Fixture::key(int record)
{
    // Zero-padded to at least two digits: record 0 gives K01, 9 gives K10, 99 gives K100.
    return QStringLiteral("K%1").arg(record + 1, 2, 10, QLatin1Char('0'));
}

std::vector<Page> expected(const Run &run)
{
    // Order and repeats in run.rows do not matter, because the list is sorted and de-duplicated;
    // an empty list means every record.
    std::vector<int> list = run.rows;
    if (list.empty())
        for (int r = 0; r < run.records; ++r)
            list.push_back(r);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    const int perSheet = kCols * run.layoutRows;
    const int n = int(list.size());
    // Cards take consecutive places from startSlot, and sheets rounds up. With 6 cards a sheet,
    // startSlot 2 and 5 records, (2 + 5 + 5) / 6 = 2 sheets, and place 6 is slot 0 of sheet 1. No
    // records and startSlot 0 give no pages.
    const int sheets = (run.startSlot + n + perSheet - 1) / perSheet;
    const int sides = run.back ? 2 : 1;

    auto sidePage = [&](int sheet, int side) {
        Page page;
        for (int k = 0; k < n; ++k) {
            const int place = run.startSlot + k;
            if (place / perSheet != sheet)
                continue;
            const QRectF front = slotMm(place % perSheet);
            Card c;
            c.mm = (side == 0 ? front : backOf(front, run)).translated(run.offsetMm);
            const int record = list[size_t(k)];
            // With run.keys set, a record's text is its entry there, and a record past the end
            // gets an empty string from value().
            c.text = (side == 0 ? QString() : QStringLiteral("B"))
                   + (run.keys.isEmpty() ? Fixture::key(record) : run.keys.value(record));
            page.push_back(c);
        }
        return page;
    };
    auto wanted = [&](int sheet, int side) {
        // Sides are numbered as printed within one copy: on a two-sided run, the back of sheet 1
        // is 1 * 2 + 1 + 1 = 4. A firstSide or lastSide of 0 or less means no limit, and every
        // copy gets the same range.
        const int number = sheet * sides + side + 1;
        return (run.firstSide <= 0 || number >= run.firstSide) && (run.lastSide <= 0 || number <= run.lastSide);
    };
    std::vector<Page> pages;
    // Copies below 1 count as one. Collated output repeats the whole set for each copy; otherwise
    // each sheet, both sides together, is repeated before the next.
    const int copies = std::max(1, run.copies);
    if (run.collate) {
        for (int c = 0; c < copies; ++c)
            for (int s = 0; s < sheets; ++s)
                for (int side = 0; side < sides; ++side)
                    if (wanted(s, side))
                        pages.push_back(sidePage(s, side));
    } else {
        for (int s = 0; s < sheets; ++s)
            for (int c = 0; c < copies; ++c)
                for (int side = 0; side < sides; ++side)
                    if (wanted(s, side))
                        pages.push_back(sidePage(s, side));
    }
    return pages;
}

int pdfPageCount(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                          .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage renderPdfPage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

std::vector<Page> readPdf(const QString &pdf, const Run &run)
{
    std::vector<Page> pages;
    // A page count of -1 from an unreadable PDF leaves the loop out and gives no pages.
    const int count = pdfPageCount(pdf);
    const double px = kDpi / 25.4;
    for (int p = 1; p <= count; ++p) {
        const QImage image = renderPdfPage(pdf, p, kDpi);
        Page page;
        for (const QRectF &place : places(run)) {
            // Each candidate place is cropped with a 2 mm (about 24 px) border around it and
            // clipped to the page image. A card is recorded at the place itself, not where its
            // bars were found, so compare() works with predicted positions.
            const QRect crop = QRectF((place.x() - 2) * px, (place.y() - 2) * px, (place.width() + 4) * px,
                                      (place.height() + 4) * px).toRect().intersected(image.rect());
            if (crop.isEmpty())
                continue;
            const QString text = decode(image.copy(crop));
            if (!text.isEmpty())
                page.push_back({place, text});
        }
        // Pages with nothing read are kept, so the page count still compares.
        pages.push_back(page);
    }
    return pages;
}

std::vector<Page> readReport(const Report &report)
{
    std::vector<Page> pages;
    // Converts the report's bounds units at 5/18 mm each; 180 units is 50 mm.
    constexpr double mmPerUnit = 5.0 / 18.0;
    for (int i = 0; i < report.pageCount(); ++i) {
        Page page;
        for (const ReportPicture &picture : report.page(i).pictures) {
            // The preview's pictures are small: enlarged smoothly before they are read.
            const QImage big = picture.picture.scaled(picture.picture.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // A 20 px white margin around the bars, which a Code 128 reader needs to find the
            // code's start and end when the picture's bars touch its edges.
            QImage framed(big.width() + 40, big.height() + 40, QImage::Format_RGB32);
            framed.fill(Qt::white);
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x)
                    framed.setPixel(x + 20, y + 20, big.pixel(x, y));
            const QRectF mm(picture.bounds.x() * mmPerUnit, picture.bounds.y() * mmPerUnit,
                            picture.bounds.width() * mmPerUnit, picture.bounds.height() * mmPerUnit);
            // Every picture is recorded, including one that does not decode; compare() ignores
            // leftover cards with empty text.
            page.push_back({mm, decode(framed)});
        }
        pages.push_back(page);
    }
    return pages;
}

QString compare(const std::vector<Page> &read, const std::vector<Page> &expect)
{
    // Needs the same number of pages. Each expected card must pair with an unpaired read card
    // within 1 mm that has the same text; any read card left over with text also fails. Returns
    // the first difference, or an empty string when everything matches.
    if (read.size() != expect.size())
        return QStringLiteral("%1 pages read, %2 expected").arg(read.size()).arg(expect.size());
    for (size_t p = 0; p < read.size(); ++p) {
        std::vector<bool> matched(read[p].size(), false);
        for (const Card &want : expect[p]) {
            bool found = false;
            for (size_t i = 0; i < read[p].size() && !found; ++i)
                if (!matched[i] && samePlace(read[p][i].mm, want.mm)) {
                    if (read[p][i].text != want.text)
                        return QStringLiteral("page %1: %2 read where %3 belongs").arg(p + 1).arg(describe(read[p][i]), describe(want));
                    matched[i] = found = true;
                }
            if (!found)
                return QStringLiteral("page %1: %2 missing").arg(p + 1).arg(describe(want));
        }
        for (size_t i = 0; i < read[p].size(); ++i)
            if (!matched[i] && !read[p][i].text.isEmpty())
                return QStringLiteral("page %1: %2 not expected").arg(p + 1).arg(describe(read[p][i]));
    }
    return QString();
}

namespace {

QString queueFolder()
{
    const passwd *user = getpwuid(getuid());
    // Uses the home folder from the user database rather than $HOME; with no entry the folder
    // becomes "/PDF".
    return QString::fromLocal8Bit(user ? user->pw_dir : "") + QStringLiteral("/PDF");
}

} // namespace

QStringList queuedPdfs()
{
    QStringList files;
    // Absolute paths, so a later listing can be compared with one taken before printing.
    for (const QFileInfo &info : QDir(queueFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        files << info.absoluteFilePath();
    return files;
}

namespace {

// Waits while this thread's events go on: a print in progress may need them.
void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Runs events in slices of at most 20 ms with 10 ms sleeps until the time is up.
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

QString waitForQueuedPdf(const QStringList &before, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // A file counts only if it was not in before, a list the caller takes with queuedPdfs()
        // before printing. Its size must also stay the same over 300 ms while pdfinfo still reads
        // its pages. Returns an empty string on timeout.
        for (const QString &file : queuedPdfs())
            if (!before.contains(file) && pdfPageCount(file) > 0) {
                // Written whole: its size stays the same for a moment.
                const qint64 size = QFileInfo(file).size();
                pause(300);
                if (QFileInfo(file).size() == size && pdfPageCount(file) > 0)
                    return file;
            }
        pause(200);
    }
    return QString();
}

QString queuedJobName(const QString &pdf)
{
    // cups-pdf ends the file's name with "-job_N"; the print system is asked for job N's name.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-job_(\\d+)\\.pdf$")).match(pdf);
    if (!m.hasMatch())
        return QString();
    QTemporaryDir dir;
    QFile test(dir.filePath(QStringLiteral("job-name.test")));
    if (!test.open(QIODevice::WriteOnly))
        return QString();
    // An ipptool test that asks for the job's attributes and shows only job-name; $uri comes from
    // the job address on ipptool's command line.
    test.write("{\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
               " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
               " ATTR uri job-uri $uri\n ATTR name requesting-user-name $user\n DISPLAY job-name\n}\n");
    // Closed so the test is flushed to disk before ipptool reads it.
    test.close();
    // Empty on any failure, because runTool returns nothing and fewer than three lines remain.
    const QStringList lines = runTool(QStringLiteral("ipptool"), {QStringLiteral("ipp://localhost/jobs/") + m.captured(1),
                                                                   test.fileName()})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header, a rule, the value.
    return lines.size() >= 3 ? lines.at(2).trimmed() : QString();
}

QString checkPdf(const QString &pdf, const Run &run)
{
    // An empty result means the PDF holds exactly the expected cards; otherwise the result
    // describes the first difference.
    if (!QFileInfo::exists(pdf))
        return QStringLiteral("no PDF written at %1").arg(pdf);
    return compare(readPdf(pdf, run), expected(run));
}

} // namespace oracle
