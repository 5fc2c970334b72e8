// A picture file named by a record, as the record merge loads it, then painted on a card.
// Whatever the file holds, the merge never throws: the image object either shows the new
// picture or keeps the designed one.
#include "FuzzSupport.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/CardImaging.h"
#include "output/RecordMerge.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::writeScratch(QStringLiteral("photo"), input);

    TEditor_F page(QStringLiteral("正面"), 40, 30, 96);
    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(2, 2, 20, 26));
    photo->Stretch = true;
    photo->Hint = QStringLiteral("照片");
    auto turned = std::make_unique<TRotateImage>();
    turned->setBounds(QRect(22, 2, 16, 16));
    turned->Angle = 90;
    turned->Transparent = true;
    turned->Hint = QStringLiteral("照片");
    page.addObject(std::move(photo));
    page.addObject(std::move(turned));

    FillPageFromValues(page, [&](const QString &field) -> std::optional<QString> {
        if (field == QStringLiteral("照片"))
            return path;
        return std::nullopt;
    });
    const auto &picture = static_cast<const TRotateImage *>(page.objectAt(0))->Picture;
    fuzz::expect(picture.isEmpty() || picture.bytes() == input, "the merge kept a picture it did not load");
    fuzz::expect(picture.isEmpty() || !picture.image().isNull(), "a loaded picture has no image");
    const QImage card = RenderCardImage(page);
    fuzz::expect(card.size() == QSize(40, 30), "the card has the wrong size");
    return 0;
}
