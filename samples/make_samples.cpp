// Writes the sample library into a program folder: a student-card template with a bound
// photo, two text fields and a barcode, a table of twelve students with their photos, the
// picture new image objects start with, and a recent list that opens the sample first.
// Files that already exist are left alone, so a user's changes survive a rebuild.
#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/JpegIO.h"
#include "settings/RecentList.h"
#include "store/ClientDataSet.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const int kDpi = 300;

QImage portrait(int index)
{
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
    p.drawEllipse(QRectF(30, 290, 240, 220));
    p.setBrush(QColor(0xf1c27d));
    p.drawRect(QRectF(125, 230, 50, 70));
    p.drawEllipse(QRectF(85, 95, 130, 160));
    p.setBrush(hair[index % 4]);
    QPainterPath top;
    top.moveTo(80, 170);
    top.cubicTo(70, 70, 230, 60, 222, 170);
    top.cubicTo(200, 120, 110, 120, 80, 170);
    p.drawPath(top);
    p.setBrush(QColor(0x222222));
    p.drawEllipse(QRectF(117, 165, 12, 12));
    p.drawEllipse(QRectF(171, 165, 12, 12));
    p.setPen(QPen(QColor(0x8d5524), 3));
    p.drawArc(QRectF(130, 195, 40, 25), 200 * 16, 140 * 16);
    return img;
}

QImage defaultPicture()
{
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

void writeIfMissing(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileAtomic(path, bytes);
}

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

QByteArray studentCardPage(const QString &programFolder)
{
    TEditor_F page(QStringLiteral("第一页"), MmToPixels(kDpi, 85.6f), MmToPixels(kDpi, 54.0f), kDpi);
    page.Color = clWhite;

    auto band = std::make_unique<TShape>();
    band->setBounds(QRect(0, 0, page.Width, 140));
    band->Brush.Color = RGBColor(0x1f, 0x4e, 0x79);
    band->Pen.Color = RGBColor(0x1f, 0x4e, 0x79);
    page.addObject(std::move(band));

    page.addObject(text(QStringLiteral("星光实验学校"), 40, 30, 20, true, clWhite));
    page.addObject(text(QStringLiteral("学生证"), 770, 38, 18, false, clWhite));

    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(50, 180, 270, 360));
    photo->Stretch = true;
    photo->UniqueSize = false;
    photo->Hint = QStringLiteral("照片");
    try {
        photo->Picture.loadFromFile(paths::join(programFolder, QStringLiteral("default.jpg")));
    } catch (const KartovoError &) {
    }
    page.addObject(std::move(photo));

    const TColor ink = RGBColor(0x20, 0x20, 0x20);
    page.addObject(text(QStringLiteral("姓名："), 370, 185, 14, true, ink));
    page.addObject(text(QStringLiteral("张三"), 540, 185, 14, false, ink, QStringLiteral("姓名")));
    page.addObject(text(QStringLiteral("班级："), 370, 285, 14, true, ink));
    page.addObject(text(QStringLiteral("一年级一班"), 540, 285, 14, false, ink, QStringLiteral("班级")));

    auto rule = std::make_unique<TLMDTechnicalLine>();
    rule->setBounds(QRect(370, 375, 600, 6));
    rule->LineSettings.Color = RGBColor(0x1f, 0x4e, 0x79);
    rule->LineSettings.Width = 3;
    rule->SignPlaces = spNoWhere;
    page.addObject(std::move(rule));

    auto code = std::make_unique<TBarCode>();
    code->setBounds(QRect(370, 410, 600, 170));
    code->BarType = barcode::bcCode128B;
    code->Modul = 3;
    code->TextShow = tsBarCode;
    code->Font.Name = QStringLiteral("宋体");
    code->Font.Size = 9;
    code->Font.Color = clBlack;
    code->Color = clWhite;
    code->BevelOuter = bvNone;
    code->AutoWidth = false;
    code->Hint = QStringLiteral("学号");
    code->SetBarCode(QStringLiteral("20260001"));
    page.addObject(std::move(code));

    auto frame = std::make_unique<TShape>();
    frame->setBounds(QRect(0, 0, page.Width, page.Height));
    frame->Brush.Style = bsClear;
    frame->Pen.Color = RGBColor(0x1f, 0x4e, 0x79);
    frame->Pen.Width = 4;
    page.addObject(std::move(frame));

    return page.SaveContent();
}

void makeLibrary(const QString &programFolder)
{
    writeIfMissing(paths::join(programFolder, QStringLiteral("default.jpg")), EncodeJpeg(defaultPicture(), 90, 96));

    const QString templatePath = paths::join(programFolder, QStringLiteral("template/证件样例/学生证.tml"));
    if (!QFileInfo::exists(templatePath)) {
        TemplateFile tpl;
        tpl.sName = QStringLiteral("学生证");
        tpl.sMemo = QStringLiteral("样例：带照片、姓名、班级和学号条码的学生证");
        tpl.fWidth = 85.6;
        tpl.fHeight = 54.0;
        tpl.iResolution = kDpi;
        tpl.hasFieldList = true;
        tpl.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("班级"), 20, 0},
                      {QStringLiteral("学号"), 10, 2}, {QStringLiteral("照片"), 255, 1}};
        tpl.hasPageList = true;
        PageRecord page;
        page.sName = QStringLiteral("第一页");
        page.bContext = studentCardPage(programFolder);
        page.iWidth = MmToPixels(kDpi, 85.6f);
        page.iHeight = MmToPixels(kDpi, 54.0f);
        page.iRowCount = 5;
        page.iColCount = 2;
        page.fReportWidth = 85.6;
        page.fReportHeight = 54.0;
        page.fColumnGap = 5.0;
        page.fRowGap = 3.0;
        page.fMarginLeft = 15.0;
        page.fMarginTop = 10.0;
        tpl.pages.push_back(page);
        QDir().mkpath(QFileInfo(templatePath).absolutePath());
        WriteTemplateFile(templatePath, tpl);
    }

    const QString tableFolder = TableFolderFor(templatePath, programFolder);
    const QString tablePath = paths::join(tableFolder, QStringLiteral("学生名单.DBF"));
    if (!QFileInfo::exists(tablePath)) {
        static const char *names[] = {"王小明", "李娜", "张伟", "刘洋", "陈静", "杨帆",
                                      "赵磊", "黄丽", "周杰", "吴敏", "徐涛", "孙悦"};
        const QString photoFolder = paths::join(programFolder, QStringLiteral("samples/photos"));
        QDir().mkpath(photoFolder);
        ClientDataSet table;
        for (const char *f : {"姓名", "班级", "学号", "照片"})
            table.addFieldDef(QString::fromUtf8(f), FieldType::ftString, 255);
        table.createDataSet();
        for (int i = 0; i < 12; ++i) {
            const QString photo = paths::join(photoFolder, QStringLiteral("%1.jpg").arg(20260001 + i));
            writeIfMissing(photo, EncodeJpeg(portrait(i), 90, 96));
            table.append();
            table.fieldByName(QStringLiteral("姓名")).setAsString(QString::fromUtf8(names[i]));
            table.fieldByName(QStringLiteral("班级")).setAsString(QStringLiteral("%1年级%2班").arg(QChar(0x4e00 + 0)).arg(i / 4 + 1));
            table.fieldByName(QStringLiteral("学号")).setAsString(QString::number(20260001 + i));
            table.fieldByName(QStringLiteral("照片")).setAsString(QDir::toNativeSeparators(photo));
            table.post();
        }
        QDir().mkpath(tableFolder);
        table.saveToFile(tablePath);
    }

    RecentList recent(programFolder);
    recent.load();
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
        makeLibrary(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    } catch (const KartovoError &e) {
        std::fprintf(stderr, "kartovo-samples: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
