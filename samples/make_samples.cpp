// Writes the sample library into a program folder: an employee badge (front and back) with a
// bound photo, name, department and a Code 128 employee number; a table of fifty card holders
// with photos drawn here (no real people), sorted into department folders, and the import
// settings a photo import leaves; the picture new image objects start with; and a recent list
// that opens the sample first. Paths are stored relative to the program folder.
// Files that already exist are left alone, so a user's changes survive a rebuild.
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "settings/CrypIni.h"
#include "render/PagePainter.h"
#include "settings/RecentList.h"
#include "store/ClientDataSet.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Units.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Pixels per inch for both pages; designedContent passes it to the auto-size step, and MmToPixels
// uses it to turn the 85.6 by 54.0 mm card into page pixels.
const int kDpi = 300;

QImage portrait(int index)
{
    // Each card holder gets a background by index % 6 and hair and shirt by index % 4, so the look
    // repeats every 12 people; index 7 takes background 1, hair 3 and shirt 3.
    static const QColor backgrounds[] = {QColor(0x9fc5e8), QColor(0xb6d7a8), QColor(0xf9cb9c),
                                         QColor(0xd5a6bd), QColor(0xa2c4c9), QColor(0xffe599)};
    static const QColor hair[] = {QColor(0x2b1d0e), QColor(0x4a3020), QColor(0x111111), QColor(0x6b4423)};
    static const QColor shirts[] = {QColor(0x1f4e79), QColor(0x38761d), QColor(0x990000), QColor(0x444444)};
    QImage img(300, 400, QImage::Format_RGB32);
    img.fill(backgrounds[index % 6]);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(shirts[index % 4]);
    // The shirt ellipse runs past the 400-pixel bottom edge, so only the shoulders show; neck and
    // face are painted after it so they cover its top.
    p.drawEllipse(QRectF(30, 290, 240, 220));
    p.setBrush(QColor(0xf1c27d));
    p.drawRect(QRectF(125, 230, 50, 70));
    p.drawEllipse(QRectF(85, 95, 130, 160));
    p.setBrush(hair[index % 4]);
    QPainterPath top;
    top.moveTo(80, 170);
    top.cubicTo(70, 70, 230, 60, 222, 170);
    // Two curves make a cap over the top of the face ellipse: out along a high arc, back along a
    // lower one.
    top.cubicTo(200, 120, 110, 120, 80, 170);
    p.drawPath(top);
    p.setBrush(QColor(0x222222));
    p.drawEllipse(QRectF(117, 165, 12, 12));
    p.drawEllipse(QRectF(171, 165, 12, 12));
    p.setPen(QPen(QColor(0x8d5524), 3));
    // Qt angles are in sixteenths of a degree: the arc starts at 200 degrees and sweeps 140, the
    // lower part of the ellipse, a smile.
    p.drawArc(QRectF(130, 195, 40, 25), 200 * 16, 140 * 16);
    return img;
}

QImage defaultPicture()
{
    // Same 300 by 400 size as the portraits, so it fills the 3:4 photo object the same way.
    QImage img(300, 400, QImage::Format_RGB32);
    img.fill(QColor(0xeeeeee));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xbbbbbb));
    p.drawEllipse(QRectF(95, 90, 110, 130));
    p.drawEllipse(QRectF(40, 250, 220, 220));
    return img;
}

// Encoded into memory at quality 90, ready for writeIfMissing.
QByteArray jpegBytes(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 90);
    return bytes;
}

// An existing file is kept whatever it holds; otherwise its parent folders are made before
// writing.
void writeIfMissing(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileAtomic(path, bytes);
}

// Labels built here are auto-sized and transparent; hint, when given, matches one of the
// template's field names, as the photo and barcode hints match theirs.
std::unique_ptr<TAALabel> text(const QString &caption, int x, int y, int size, bool bold, TColor color,
                               const QString &hint = QString())
{
    auto t = std::make_unique<TAALabel>();
    t->Caption = caption;
    t->Left = x;
    t->Top = y;
    t->Font.Name = QStringLiteral("宋体");
    t->Font.Size = size;
    t->Font.Bold = bold;
    t->Font.Color = color;
    t->AutoSize = true;
    t->Effect.Transparent = true;
    t->Hint = hint;
    return t;
}

QImage logoPicture()
{
    // ARGB with a transparent fill, so outside the circle the logo shows whatever is under it;
    // pngBytes keeps that transparency, which JPEG would not.
    QImage img(240, 240, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6b26b));
    p.drawEllipse(QRectF(10, 10, 220, 220));
    p.setBrush(QColor(0x1f4e79));
    // The letter is one path: the stem rectangle plus a six-point outline for both arms, which
    // meet the stem between (100, 120) and (125, 120).
    QPainterPath k;
    k.addRect(70, 55, 30, 130);
    k.moveTo(100, 120);
    k.lineTo(160, 55);
    k.lineTo(195, 55);
    k.lineTo(125, 120);
    k.lineTo(195, 185);
    k.lineTo(160, 185);
    k.closeSubpath();
    p.drawPath(k);
    p.end();
    return img;
}

QByteArray pngBytes(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// With filled false the brush is clear and only the outline shows, as the card frames use it.
std::unique_ptr<TShape> rect(const QRect &r, TColor fill, TColor pen, int penWidth, bool filled = true)
{
    auto s = std::make_unique<TShape>();
    s->setBounds(r);
    s->Brush.Color = fill;
    s->Brush.Style = filled ? bsSolid : bsClear;
    s->Pen.Color = pen;
    s->Pen.Width = penWidth;
    return s;
}

std::unique_ptr<TRotateImage> logo(const QRect &r)
{
    auto l = std::make_unique<TRotateImage>();
    l->setBounds(r);
    l->Stretch = true;
    l->UniqueSize = false;
    l->Transparent = true;
    // Each call draws and encodes the logo afresh, so front and back each get their own copy.
    l->Picture.loadFromBytes(pngBytes(logoPicture()));
    return l;
}

// Same red, green and blue as the navy of the package icons.
const TColor kNavy = RGBColor(0x1f, 0x4e, 0x79);

// The page as the designer would save it: every auto-sized object has the size of what it shows,
// so that its selection frame and its handles lie round it.
QByteArray designedContent(TEditor_F &page)
{
    for (int i = 0; i < page.objectCount(); ++i)
        render::applyAutoSize(*page.objectAt(i), kDpi);
    return page.SaveContent();
}

QByteArray frontPage(const QString &programFolder, int width, int height)
{
    TEditor_F page(QStringLiteral("正面"), width, height, kDpi);
    page.Color = clWhite;
    // The frame lies at the back, so that a click inside the card reaches what it surrounds.
    page.addObject(rect(QRect(0, 0, width, height), clWhite, kNavy, 4, false));
    // The navy band is 150 pixels tall; the 110-pixel logo at y 20 leaves 20 pixels above and
    // below it.
    page.addObject(rect(QRect(0, 0, width, 150), kNavy, kNavy, 1));
    page.addObject(logo(QRect(30, 20, 110, 110)));
    page.addObject(text(QStringLiteral("星河科技有限公司"), 160, 40, 18, true, clWhite));
    page.addObject(text(QStringLiteral("员工证"), 830, 52, 13, false, clWhite));

    auto photo = std::make_unique<TRotateImage>();
    // 270 by 360 is 3:4, the shape of the portraits and of default.jpg, so stretching does not
    // distort them.
    photo->setBounds(QRect(50, 185, 270, 360));
    photo->Stretch = true;
    photo->UniqueSize = false;
    photo->Hint = QStringLiteral("照片");
    // makeLibrary writes default.jpg before calling frontPage; if it still cannot be read, the
    // error is swallowed and the photo stays empty rather than stopping the sample.
    try {
        photo->Picture.loadFromFile(paths::join(programFolder, QStringLiteral("default.jpg")));
    } catch (const KartovoError &) {
    }
    page.addObject(std::move(photo));

    const TColor ink = RGBColor(0x20, 0x20, 0x20);
    // Bold captions at x 370 and their values at x 540; only the values carry hints.
    page.addObject(text(QStringLiteral("姓名："), 370, 190, 14, true, ink));
    page.addObject(text(QStringLiteral("张三"), 540, 190, 14, false, ink, QStringLiteral("姓名")));
    page.addObject(text(QStringLiteral("部门："), 370, 285, 14, true, ink));
    page.addObject(text(QStringLiteral("研发部"), 540, 285, 14, false, ink, QStringLiteral("部门")));

    auto rule = std::make_unique<TLMDTechnicalLine>();
    // The rule at y 378 separates the department row at 285 from the barcode starting at 405.
    rule->setBounds(QRect(370, 378, 600, 6));
    rule->LineSettings.Color = kNavy;
    rule->LineSettings.Width = 3;
    rule->SignPlaces = spNoWhere;
    page.addObject(std::move(rule));

    auto code = std::make_unique<TBarCode>();
    code->setBounds(QRect(370, 405, 600, 180));
    code->BarType = barcode::bcCode128B;
    code->Modul = 3;
    code->TextShow = tsBarCode;
    code->Font.Name = QStringLiteral("宋体");
    code->Font.Size = 9;
    code->Font.Color = clBlack;
    code->Color = clWhite;
    code->BevelOuter = bvNone;
    code->AutoWidth = false;
    code->Hint = QStringLiteral("工号");
    // 100001 is also the employee number the first table row gets (100001 + 0).
    code->SetBarCode(QStringLiteral("100001"));
    page.addObject(std::move(code));

    return designedContent(page);
}

QByteArray backPage(int width, int height)
{
    TEditor_F page(QStringLiteral("背面"), width, height, kDpi);
    page.Color = RGBColor(0xf3, 0xf6, 0xfa);
    page.addObject(rect(QRect(0, 0, width, height), clWhite, kNavy, 4, false));
    // width / 2 - 90 with a 180-wide logo centres it horizontally.
    page.addObject(logo(QRect(width / 2 - 90, 50, 180, 180)));
    const TColor ink = RGBColor(0x20, 0x20, 0x20);
    auto notice = text(QStringLiteral("使用须知"), 0, 235, 14, true, kNavy);
    notice->AutoSize = true;
    notice->Left = 420;
    page.addObject(std::move(notice));
    const char *lines[] = {"1. 本证仅限本人使用，不得转借。", "2. 进出公司请主动出示本证。",
                           "3. 遗失请及时向行政部报告。"};
    // The three notice lines go at y 360, 430 and 500, below the rule at 335; rule and lines share
    // the 120-pixel left inset, and the rule also stops 120 short of the right edge.
    int y = 360;
    for (const char *l : lines) {
        page.addObject(text(QString::fromUtf8(l), 120, y, 11, false, ink));
        y += 70;
    }
    auto rule = std::make_unique<TLMDTechnicalLine>();
    rule->setBounds(QRect(120, 335, width - 240, 4));
    rule->LineSettings.Color = kNavy;
    rule->LineSettings.Width = 2;
    rule->SignPlaces = spNoWhere;
    page.addObject(std::move(rule));
    return designedContent(page);
}

PageRecord pageRecord(const QString &name, const QByteArray &content, int width, int height)
{
    PageRecord page;
    page.sName = name;
    page.bContext = content;
    page.iWidth = width;
    page.iHeight = height;
    // Ten cards to an A4 sheet: two columns, five rows, centred.
    page.iRowCount = 5;
    page.iColCount = 2;
    // Across: 15 + 2 × 85.6 + 8 = 194.2 of 210 mm; down: 6 + 5 × 54 + 4 × 3 = 288 of 297 mm.
    page.fReportWidth = 85.6;
    page.fReportHeight = 54.0;
    page.fColumnGap = 8.0;
    page.fRowGap = 3.0;
    page.fMarginLeft = 15.0;
    page.fMarginTop = 6.0;
    return page;
}

void makeLibrary(const QString &programFolder)
{
    // Written first, so frontPage can load it into the photo object.
    writeIfMissing(paths::join(programFolder, QStringLiteral("default.jpg")), jpegBytes(defaultPicture()));

    const QString templatePath = paths::join(programFolder, QStringLiteral("template/示例/员工证.tml"));
    // The whole template is built only when the file is missing, so an edited sample is not
    // overwritten.
    if (!QFileInfo::exists(templatePath)) {
        const int width = MmToPixels(kDpi, 85.6f);
        const int height = MmToPixels(kDpi, 54.0f);
        TemplateFile tpl;
        tpl.sName = QStringLiteral("员工证");
        tpl.sMemo = QStringLiteral("示例：正反两面的员工证，带照片、姓名、部门和工号条码");
        tpl.fWidth = 85.6;
        tpl.fHeight = 54.0;
        tpl.iResolution = kDpi;
        tpl.hasFieldList = true;
        tpl.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("部门"), 20, 0},
                      {QStringLiteral("工号"), 10, 2}, {QStringLiteral("照片"), 255, 1}};
        tpl.hasPageList = true;
        tpl.pages.push_back(pageRecord(QStringLiteral("正面"), frontPage(programFolder, width, height), width, height));
        tpl.pages.push_back(pageRecord(QStringLiteral("背面"), backPage(width, height), width, height));
        QDir().mkpath(QFileInfo(templatePath).absolutePath());
        WriteTemplateFile(templatePath, tpl);
    }

    // The table folder is derived even when the template already existed, since the table and its
    // settings are checked on their own.
    const QString tableFolder = TableFolderFor(templatePath, programFolder);
    const QString tablePath = paths::join(tableFolder, QStringLiteral("员工名单.DBF"));
    const QString photoRoot = paths::join(programFolder, QStringLiteral("samples/photos"));
    if (!QFileInfo::exists(tablePath)) {
        static const char *surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
        static const char *given[] = {"小明", "娜", "伟", "洋", "静"};
        static const char *departments[] = {"研发部", "市场部", "行政部", "财务部", "生产部"};
        ClientDataSet table;
        for (const char *f : {"姓名", "部门", "工号", "照片"})
            table.addFieldDef(QString::fromUtf8(f), FieldType::ftString, 255);
        table.createDataSet();
        // Row i takes surname i % 10, given name (i / 10) % 5, department i % 5 and id 100001 + i;
        // for i = 23 that is surname 3, given name 2, department 3 and id 100024. Each (i % 10, i
        // / 10) pair occurs once, so all 50 names differ.
        for (int i = 0; i < 50; ++i) {
            const QString department = QString::fromUtf8(departments[i % 5]);
            const QString id = QString::number(100001 + i);
            // Photos go under samples/photos/<department>/<id>.jpg, the per-department layout that
            // the Option.ini settings below describe.
            const QString photo = paths::join(paths::join(photoRoot, department), id + QStringLiteral(".jpg"));
            QDir().mkpath(QFileInfo(photo).absolutePath());
            writeIfMissing(photo, jpegBytes(portrait(i)));
            // Each row is filled between append() and post().
            table.append();
            table.fieldByName(QStringLiteral("姓名")).setAsString(QString::fromUtf8(surnames[i % 10]) + QString::fromUtf8(given[(i / 10) % 5]));
            table.fieldByName(QStringLiteral("部门")).setAsString(department);
            table.fieldByName(QStringLiteral("工号")).setAsString(id);
            // Stored relative to the program folder, as an import stores them: the library
            // can be moved or copied (the package installs it, a first start copies it).
            table.fieldByName(QStringLiteral("照片")).setAsString(paths::toStoredPath(photo, programFolder));
            table.post();
        }
        QDir().mkpath(tableFolder);
        table.saveToFile(tablePath);

        // The import settings the data editor writes after a photo-folder import, so that
        // picture export rebuilds the department folders.
        TCrypIni ini(paths::join(tableFolder, QStringLiteral("Option.ini")));
        // The key is set before any write, so every value is written with it.
        ini.CrypKey = ImportSettingsKey();
        const QString section = QStringLiteral("员工名单.DBF");
        ini.WriteString(section, QStringLiteral("sPath"), paths::toStoredPath(photoRoot, programFolder));
        ini.WriteInteger(section, QStringLiteral("iType"), 0);
        // fullFileField names the column that holds each photo's path.
        ini.WriteString(section, QStringLiteral("fullFileField"), QStringLiteral("照片"));
    }

    RecentList recent(programFolder);
    recent.load();
    // Only an empty list is seeded, so a user's recent templates are never replaced.
    if (recent.isEmpty()) {
        QDir().mkpath(paths::join(programFolder, QStringLiteral("cfg")));
        recent.noteOpened(QDir::toNativeSeparators(templatePath));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kartovo-samples PROGRAM_FOLDER\n", stderr);
        return 2;
    }
    try {
        // Made absolute first, so stored paths are taken relative to a full folder path.
        makeLibrary(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    } catch (const KartovoError &e) {
        std::fprintf(stderr, "kartovo-samples: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
