/*
 * Fills a card page's objects from one record's values. Each text, barcode or image object takes
 * the value of its bound field (Hint), or, when unbound, its expanded Pattern. Values come through
 * a FieldTextSource callback, so FillPageFromRecord and other callers share one loop. applyValue
 * sets the value according to the object's kind, and each object's error goes to an optional
 * problem sink.
 */
#include "RecordMerge.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/ImageFit.h"
#include "document/ValuePattern.h"
#include "store/ClientDataSet.h"

#include <exception>

namespace {

void applyValue(CardObject &obj, const QString &text, const QString &pictureFolder, const PictureSource &pictures)
{
    switch (obj.kind()) {
    case ObjectKind::Text:
        static_cast<TAALabel &>(obj).Caption = text;
        break;
    case ObjectKind::BarCode:
        static_cast<TBarCode &>(obj).SetBarCode(text); // throws when refused; old value stays
        break;
    case ObjectKind::Image: {
        // Loaded into a copy first, so that a failure leaves the old picture untouched. A card
        // needs no more of a camera photo's pixels than the object shows.
        auto &image = static_cast<TRotateImage &>(obj);
        // The stored path is resolved against the picture folder. A PictureSource, when given,
        // supplies the picture; otherwise the picture is loaded from the file, sized by the
        // object's request.
        const QString path = paths::fromStoredPath(text, pictureFolder);
        CardPicture picture;
        if (pictures)
            picture = pictures(path, imagefit::pictureRequest(image));
        else
            picture.loadFromFile(path, imagefit::pictureRequest(image));
        image.Picture = std::move(picture);
        break;
    }
    case ObjectKind::Shape:
    case ObjectKind::Line:
        break;
    }
}

// A text or barcode object without a binding takes its Pattern, when it has one.
bool isComposed(const CardObject &obj)
{
    return obj.Hint.isEmpty() && !obj.Pattern.isEmpty()
        && (obj.kind() == ObjectKind::Text || obj.kind() == ObjectKind::BarCode);
}

} // namespace

QStringList MergeFieldsOf(const CardObject &obj)
{
    if (obj.kind() == ObjectKind::Shape || obj.kind() == ObjectKind::Line)
        return {};
    if (isComposed(obj))
        return PatternFields(obj.Pattern);
    // An unbound object with no Pattern has no fields.
    return obj.Hint.isEmpty() ? QStringList() : QStringList{obj.Hint};
}

void FillPageFromValues(TEditor_F &page, const FieldTextSource &value)
{
    FillPageFromValues(page, value, MergeProblemSink());
}

void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const QString &pictureFolder)
{
    FillPageFromValues(page, value, problem, pictureFolder, PictureSource());
}

void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const QString &pictureFolder, const PictureSource &pictures)
{
    // An empty picture folder falls back to the program folder.
    const QString folder = pictureFolder.isEmpty() ? paths::programFolder() : pictureFolder;
    for (int i = 0; i < page.objectCount(); ++i) {
        CardObject &obj = *page.objectAt(i);
        if (obj.kind() == ObjectKind::Shape || obj.kind() == ObjectKind::Line)
            continue;
        const bool composed = isComposed(obj);
        // Objects with neither a binding nor a Pattern keep their designed content.
        if (obj.Hint.isEmpty() && !composed)
            continue;
        try {
            if (composed) {
                // The expanded pattern is applied as it comes back; how null fields expand is
                // decided by ExpandPattern.
                applyValue(obj, ExpandPattern(obj.Pattern, value), folder, pictures);
                continue;
            }
            const std::optional<QString> text = value(obj.Hint);
            if (!text)
                continue;   // a null never clears an object
            applyValue(obj, *text, folder, pictures);
        } catch (const KartovoError &e) {
            // One object's failure ends the work on that object only.
            if (problem)
                problem(e.message());
        } catch (const std::exception &e) {
            // Other standard exceptions are reported too, with their what() text read as local
            // 8-bit.
            if (problem)
                problem(QString::fromLocal8Bit(e.what()));
        }
    }
}

void FillPageFromRecord(TEditor_F &page, ClientDataSet &table)
{
    FillPageFromValues(page, [&table](const QString &name) -> std::optional<QString> {
        const Field f = table.findField(name);
        // A field the table lacks and a null value both give nullopt, so the object keeps what it
        // had.
        if (!f || f.isNull())
            return std::nullopt;
        return f.asString();
    });
}
