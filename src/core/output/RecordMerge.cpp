#include "RecordMerge.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/ImageFit.h"
#include "document/ObjectConditions.h"
#include "document/ValuePattern.h"
#include "store/ClientDataSet.h"

#include <exception>

namespace {

// Loaded into a copy first, so that a failure leaves the old picture untouched. A card needs
// no more of a camera photo's pixels than the object shows.
void loadPicture(TRotateImage &image, const QString &path, const PictureSource &source = {})
{
    CardPicture picture;
    if (source)
        picture = source(path, imagefit::pictureRequest(image));
    else
        picture.loadFromFile(path, imagefit::pictureRequest(image));
    image.Picture = std::move(picture);
}

void applyValue(CardObject &obj, const QString &text, const QString &pictureFolder, const PictureSource &source)
{
    switch (obj.kind()) {
    case ObjectKind::Text:
        static_cast<TAALabel &>(obj).Caption = text;
        break;
    case ObjectKind::BarCode:
        static_cast<TBarCode &>(obj).SetBarCode(text); // throws when refused; old value stays
        break;
    case ObjectKind::Image:
        loadPicture(static_cast<TRotateImage &>(obj), paths::fromStoredPath(text, pictureFolder), source);
        break;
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

// The colour map sets the main colour: a text's, a shape's fill (its outline when it is not
// filled), a line's.
void applyColor(CardObject &obj, TColor color)
{
    switch (obj.kind()) {
    case ObjectKind::Text:
        static_cast<TAALabel &>(obj).Font.Color = color;
        break;
    case ObjectKind::Shape: {
        auto &shape = static_cast<TShape &>(obj);
        (shape.Brush.Style == bsClear ? shape.Pen.Color : shape.Brush.Color) = color;
        break;
    }
    case ObjectKind::Line:
        static_cast<TLMDTechnicalLine &>(obj).LineSettings.Color = color;
        break;
    case ObjectKind::Image:
    case ObjectKind::BarCode:
        break;
    }
}

// The picture map's picture for the record, when its value is in the map; true when it set one.
bool applyPictureMap(TRotateImage &image, int index, const FieldTextSource &value, const MergeRun &run,
                     const QString &folder)
{
    if (!image.PictureMap.isSet())
        return false;
    const std::optional<QString> file = MapEntryFor(image.PictureMap, value(image.PictureMap.Field));
    if (!file)
        return false;
    const QString path = paths::fromStoredPath(*file, folder);
    if (run.pictures)
        image.Picture = run.pictures->picture(index, path, imagefit::pictureRequest(image));
    else
        loadPicture(image, path);
    return true;
}

void mergeObject(CardObject &obj, int index, const FieldTextSource &value, const MergeRun &run, const QString &folder,
                 const MergeProblemSink &problem)
{
    if (!MergeShows(obj, value)) {
        obj.Visible = false;
        return;
    }
    if (obj.ColorMap.isSet())
        if (const std::optional<TColor> color = MapEntryFor(obj.ColorMap, value(obj.ColorMap.Field)))
            applyColor(obj, *color);
    if (obj.kind() == ObjectKind::Shape || obj.kind() == ObjectKind::Line)
        return;
    if (obj.kind() == ObjectKind::Image
        && applyPictureMap(static_cast<TRotateImage &>(obj), index, value, run, folder))
        return;
    if (isComposed(obj)) {
        QString why;
        if (const std::optional<QString> text = ExpandPattern(obj.Pattern, value, run.pattern, &why))
            applyValue(obj, *text, folder, run.pictureSource);
        else if (problem)
            problem(why);   // a date that is not one: the object stays as designed
        return;
    }
    if (obj.Hint.isEmpty())
        return;
    const std::optional<QString> text = value(obj.Hint);
    if (!text)
        return;   // a null never clears an object
    applyValue(obj, *text, folder, run.pictureSource);
}

} // namespace

CardPicture MergePictureCache::picture(int objectIndex, const QString &path, const PictureRequest &request)
{
    const QString key = QString::number(objectIndex) + QLatin1Char('\n') + path;
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_pictures.constFind(key);
        if (it != m_pictures.constEnd()) {
            if (const auto *error = std::get_if<QString>(&*it))
                throw KartovoError(*error);
            return std::get<CardPicture>(*it);
        }
    }
    // Read outside the lock: another thread may read the same file meanwhile, and the first
    // one kept wins; both give the same picture.
    CardPicture picture;
    std::variant<CardPicture, QString> entry;
    try {
        picture.loadFromFile(path, request);
        entry = picture;
    } catch (const KartovoError &e) {
        entry = e.message();
    }
    const std::lock_guard lock(m_mutex);
    const auto kept = m_pictures.insert(key, entry);
    if (const auto *error = std::get_if<QString>(&*kept))
        throw KartovoError(*error);
    return std::get<CardPicture>(*kept);
}

QStringList MergeFieldsOf(const CardObject &obj)
{
    if (obj.kind() == ObjectKind::Shape || obj.kind() == ObjectKind::Line)
        return {};
    if (isComposed(obj))
        return PatternFields(obj.Pattern);
    return obj.Hint.isEmpty() ? QStringList() : QStringList{obj.Hint};
}

bool MergeShows(const CardObject &obj, const FieldTextSource &value)
{
    return !obj.ShowWhen.isSet() || ShowConditionHolds(obj.ShowWhen, value(obj.ShowWhen.Field));
}

void FillPageFromValues(TEditor_F &page, const FieldTextSource &value)
{
    FillPageFromValues(page, value, MergeProblemSink());
}

void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const QString &pictureFolder)
{
    MergeRun run;
    run.pictureFolder = pictureFolder;
    FillPageFromValues(page, value, problem, run);
}

void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const MergeRun &run)
{
    const QString folder = run.pictureFolder.isEmpty() ? paths::programFolder() : run.pictureFolder;
    for (int i = 0; i < page.objectCount(); ++i) {
        CardObject &obj = *page.objectAt(i);
        try {
            mergeObject(obj, i, value, run, folder, problem);
        } catch (const KartovoError &e) {
            // One object's failure ends the work on that object only.
            if (problem)
                problem(e.message());
        } catch (const std::exception &e) {
            if (problem)
                problem(QString::fromLocal8Bit(e.what()));
        }
    }
}

void FillPageFromRecord(TEditor_F &page, ClientDataSet &table)
{
    FillPageFromValues(page, [&table](const QString &name) -> std::optional<QString> {
        const Field f = table.findField(name);
        if (!f || f.isNull())
            return std::nullopt;
        return f.asString();
    });
}
