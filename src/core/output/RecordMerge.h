// Record merge: the one rule by which the values of a record reach the objects of a page.
// Text objects take the value as their caption, barcodes as their data, image objects load
// the picture file it names. A text or barcode object without a binding but with a Pattern
// takes the pattern with the record's fields filled in (document/ValuePattern.h); a binding
// wins over a pattern. The record also decides whether an object is drawn (ShowWhen), an
// image's picture (PictureMap) and the main colour of a text, shape or line (ColorMap;
// document/ObjectConditions.h). Every caller merges into a fresh copy of the designed page, so
// a null or unusable value leaves the designed content on the card.
#pragma once

#include "document/CardPicture.h"
#include "document/ValuePattern.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>
#include <variant>

class CardObject;
class ClientDataSet;
class TEditor_F;

// The text of a field of the record being merged, by field name without regard to case;
// nullopt when the table has no such field or the value is null.
using FieldTextSource = std::function<std::optional<QString>(const QString &fieldName)>;

// Fills the objects of page, in child order, from the record the table is positioned on.
// Never throws: whatever fails for one object (missing field, a value the barcode refuses,
// a picture that cannot be read) leaves that object as it was. Shapes and lines are passed
// over even when bound. The table's cursor is not moved.
void FillPageFromRecord(TEditor_F &page, ClientDataSet &table);

// The same rule over any source of field texts; the batch renderers use it from worker
// threads with texts read from the table beforehand.
void FillPageFromValues(TEditor_F &page, const FieldTextSource &value);

// Told, with the reason, about each object the merge left as designed because its value
// could not be used (a picture that cannot be read, a value the barcode refuses). Called on
// the merging thread.
using MergeProblemSink = std::function<void(const QString &message)>;
// pictureFolder: the program folder; a relative picture path (as an import below the program
// folder stores it) is taken against it. Empty: against the current program folder.
void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const QString &pictureFolder = QString());

// The pictures of picture maps, each file read once per run for each object that shows it
// (the same logo on every card). Safe to share between worker threads.
class MergePictureCache
{
public:
    // The picture of path as the object at objectIndex asks for it. Throws KartovoError when
    // the file cannot be read, as loading it does (the failure is remembered too).
    CardPicture picture(int objectIndex, const QString &path, const PictureRequest &request);

private:
    std::mutex m_mutex;
    QHash<QString, std::variant<CardPicture, QString>> m_pictures;
};

// Where the merge takes a bound image object's picture from: the file at path (resolved),
// decoded as request asks. Throws KartovoError as CardPicture::loadFromFile does. Without one
// the file is read each time; the designer's record view keeps decoded pictures
// (PictureCache.h).
using PictureSource = std::function<CardPicture(const QString &path, const PictureRequest &request)>;

// What a merge takes from its run besides the record.
struct MergeRun
{
    PatternContext pattern;           // the card's place in the run, the run's date, counters
    // The program folder: a relative picture path (as an import below the program folder
    // stores it, or a picture map) is taken against it. Empty: the current program folder.
    QString pictureFolder;
    MergePictureCache *pictures = nullptr;   // none: each card reads its map's pictures itself
    PictureSource pictureSource;             // none: each bound picture is read from its file
};

// The whole merge: as above, with the card's run.
void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const MergeRun &run);

// The names of the fields the merge reads for obj's content: its binding, or the fields its
// Pattern names; none for shapes and lines. (The fields of its condition and maps:
// ConditionFieldsOf.)
QStringList MergeFieldsOf(const CardObject &obj);
// Whether obj is drawn for the record value gives (its ShowWhen).
bool MergeShows(const CardObject &obj, const FieldTextSource &value);
