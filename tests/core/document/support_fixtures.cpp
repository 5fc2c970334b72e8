/*
 * Builds a card page that fills one object of each kind with non-default values, then compares two
 * pages field by field, for tests that round-trip pages through storage. makePictureBytes encodes
 * a synthetic image in a chosen format, and makeFullPage embeds such an image in its rotated-image
 * object. comparePages checks page fields, then walks objects by index through compareObjects and
 * stops at the first failure. Both comparers use QTest macros, so they must be called from within
 * a running test function.
 */
#include "support_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

QByteArray makePictureBytes(const char *format, int w, int h)
{
    // Pixels vary with position (x*30 % 256, y*40 % 256) so the encoded image is not a solid fill
    // and decoding differences show up.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 30 % 256, y * 40 % 256, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

std::unique_ptr<TEditor_F> makeFullPage()
{
    // Page fields and object properties differ from their defaults, so a reader that drops any
    // field is caught by comparePages.
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), 1011, 638, 300);
    page->Left = 20;
    page->Top = 21;
    page->Color = RGBColor(250, 240, 230);

    auto text = std::make_unique<TAALabel>();
    text->Name = QStringLiteral("AALabel7");
    // The negative left edge and CRLF caption check that bounds and line breaks survive unchanged.
    text->setBounds(QRect(-5, 12, 300, 61));
    text->Visible = false;
    text->Tag = 1;
    text->Hint = QStringLiteral("姓名");
    text->Caption = QStringLiteral("张三\r\n第二行");
    text->Font = {QStringLiteral("宋体"), 14, true, true, true, true, RGBColor(1, 2, 3), 134};
    text->AutoSize = false;
    text->Effect.Transparent = true;
    text->Effect.BackColor = clBtnFace;
    text->Effect.FontEffect = {55, -45, true, true};
    // Mixes placeholders with a doubled-brace literal so both forms must be kept verbatim.
    text->Pattern = QStringLiteral("{姓名}（{部门}）{{x}}");
    page->addObject(std::move(text));

    auto image = std::make_unique<TRotateImage>();
    image->Name = QStringLiteral("RotateImage1");
    image->setBounds(QRect(700, 40, 250, 310));
    image->Hint = QStringLiteral("照片");
    image->Picture.loadFromBytes(makePictureBytes("jpg", 20, 30));
    image->Angle = 12.25;
    image->Stretch = true;
    image->Transparent = true;
    image->AutoSize = true;
    image->Color = RGBColor(9, 8, 7);
    image->UniqueSize = false;
    image->Center = true;
    page->addObject(std::move(image));

    auto bar = std::make_unique<TBarCode>();
    bar->Name = QStringLiteral("BarCode1");
    bar->setBounds(QRect(40, 500, 400, 90));
    bar->Hint = QStringLiteral("编号");
    bar->BarType = barcode::bcCode128B;
    bar->SetBarCode(QStringLiteral("AB-12"));
    bar->SetBarHeight(50);
    bar->CheckSum = barcode::csModulo10;
    bar->ColorBar = RGBColor(0, 0, 128);
    bar->ColorSpc = RGBColor(255, 255, 200);
    bar->Modul = 3;
    bar->Ratio = 2.5;
    bar->TextShow = tsBoth;
    bar->TextPosition = tpTopRight;
    bar->TextColor = RGBColor(200, 200, 255);
    bar->Font = {QStringLiteral("Tahoma"), 10, true, false, false, false, RGBColor(5, 5, 5), 0};
    bar->Orientation = toBottomTop;
    bar->Alignment = taRightJustify;
    bar->AutoWidth = true;
    bar->Color = clWhite;
    bar->BevelOuter = bvLowered;
    bar->ECLevel = 3;
    bar->Encoding = barcode::veGb18030;
    bar->Pattern = QStringLiteral("BEGIN:VCARD\nFN:{姓名}\nEND:VCARD");
    page->addObject(std::move(bar));

    // The shape constant drives position, blue channel and pen width, so no two of the four shapes
    // are identical. Only the circle gets Tag 1.
    for (int shape : {stRectangle, stRoundRect, stEllipse, stCircle}) {
        auto s = std::make_unique<TShape>();
        s->setBounds(QRect(10 + shape * 30, 300, 25, 35));
        s->Tag = shape == stCircle ? 1 : 0;
        s->Shape = shape;
        s->Brush = {RGBColor(10, 20, 30 + shape), bsClear};
        s->Pen = {RGBColor(40, 50, 60), 3 + shape};
        page->addObject(std::move(s));
    }

    auto line = std::make_unique<TLMDTechnicalLine>();
    line->setBounds(QRect(30, 400, 500, 7));
    line->LineType = lsBottomLeftToTopRight;
    line->LineSettings = {RGBColor(255, 0, 0), 4};
    line->SignPlaces = spBoth;
    page->addObject(std::move(line));
    return page;
}

void compareObjects(const CardObject &a, const CardObject &b)
{
    // Arguments are (actual b, expected a). On mismatch QCOMPARE returns from this function, so
    // the static_casts below run only after the kinds have been shown equal.
    QCOMPARE(b.kind(), a.kind());
    QCOMPARE(b.Name, a.Name);
    QCOMPARE(b.bounds(), a.bounds());
    QCOMPARE(b.Visible, a.Visible);
    QCOMPARE(b.Tag, a.Tag);
    QCOMPARE(b.Hint, a.Hint);
    QCOMPARE(b.Pattern, a.Pattern);
    switch (a.kind()) {
    case ObjectKind::Text: {
        const auto &x = static_cast<const TAALabel &>(a);
        const auto &y = static_cast<const TAALabel &>(b);
        QCOMPARE(y.Caption, x.Caption);
        QVERIFY(y.Font == x.Font);
        QCOMPARE(y.AutoSize, x.AutoSize);
        QVERIFY(y.Effect == x.Effect);
        break;
    }
    case ObjectKind::Image: {
        const auto &x = static_cast<const TRotateImage &>(a);
        const auto &y = static_cast<const TRotateImage &>(b);
        // Both the stored bytes and the decoded image are compared, catching re-encoding as well
        // as pixel changes.
        QCOMPARE(y.Picture.bytes(), x.Picture.bytes());
        QCOMPARE(y.Picture.image(), x.Picture.image());
        QCOMPARE(y.Angle, x.Angle);
        QCOMPARE(y.Stretch, x.Stretch);
        QCOMPARE(y.Transparent, x.Transparent);
        QCOMPARE(y.AutoSize, x.AutoSize);
        QCOMPARE(y.Color, x.Color);
        QCOMPARE(y.UniqueSize, x.UniqueSize);
        QCOMPARE(y.Center, x.Center);
        break;
    }
    case ObjectKind::BarCode: {
        const auto &x = static_cast<const TBarCode &>(a);
        const auto &y = static_cast<const TBarCode &>(b);
        QCOMPARE(y.BarType, x.BarType);
        QCOMPARE(y.BarCode(), x.BarCode());
        QCOMPARE(y.BarHeight(), x.BarHeight());
        QCOMPARE(y.CheckSum, x.CheckSum);
        QCOMPARE(y.ColorBar, x.ColorBar);
        QCOMPARE(y.ColorSpc, x.ColorSpc);
        QCOMPARE(y.Modul, x.Modul);
        QCOMPARE(y.Ratio, x.Ratio);
        QCOMPARE(y.TextShow, x.TextShow);
        QCOMPARE(y.TextPosition, x.TextPosition);
        QCOMPARE(y.TextColor, x.TextColor);
        QVERIFY(y.Font == x.Font);
        QCOMPARE(y.Orientation, x.Orientation);
        QCOMPARE(y.Alignment, x.Alignment);
        QCOMPARE(y.AutoWidth, x.AutoWidth);
        QCOMPARE(y.Color, x.Color);
        QCOMPARE(y.BevelOuter, x.BevelOuter);
        QCOMPARE(y.ECLevel, x.ECLevel);
        QCOMPARE(y.Encoding, x.Encoding);
        break;
    }
    case ObjectKind::Shape: {
        const auto &x = static_cast<const TShape &>(a);
        const auto &y = static_cast<const TShape &>(b);
        QCOMPARE(y.Shape, x.Shape);
        QVERIFY(y.Brush == x.Brush);
        QVERIFY(y.Pen == x.Pen);
        break;
    }
    case ObjectKind::Line: {
        const auto &x = static_cast<const TLMDTechnicalLine &>(a);
        const auto &y = static_cast<const TLMDTechnicalLine &>(b);
        QCOMPARE(y.LineType, x.LineType);
        QVERIFY(y.LineSettings == x.LineSettings);
        QCOMPARE(y.SignPlaces, x.SignPlaces);
        break;
    }
    }
}

void comparePages(const TEditor_F &a, const TEditor_F &b)
{
    QCOMPARE(b.Caption, a.Caption);
    QCOMPARE(b.Width, a.Width);
    QCOMPARE(b.Height, a.Height);
    QCOMPARE(b.Left, a.Left);
    QCOMPARE(b.Top, a.Top);
    QCOMPARE(b.Color, a.Color);
    QCOMPARE(b.Tag, a.Tag);
    // The object counts must match before the loop indexes b by a's count.
    QCOMPARE(b.objectCount(), a.objectCount());
    for (int i = 0; i < a.objectCount(); ++i) {
        compareObjects(*a.objectAt(i), *b.objectAt(i));
        // compareObjects returns early on a failed check without stopping the test, so the loop
        // checks the failure flag to avoid piling up messages for later objects.
        if (QTest::currentTestFailed())
            return;
    }
}
