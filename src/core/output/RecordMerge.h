// Record merge: the one rule by which the values of a record reach the objects of a page.
// Text objects take the value as their caption, barcodes as their data, image objects load
// the picture file it names. A text or barcode object without a binding but with a Pattern
// takes the pattern with the record's fields filled in (document/ValuePattern.h); a binding
// wins over a pattern. Every caller merges into a fresh copy of the designed page, so
// a null or unusable value leaves the designed content on the card.
#pragma once

#include "document/CardPicture.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// Where the merge takes an image object's picture from: the file at path (resolved), decoded as
// request asks. Throws KartovoError as CardPicture::loadFromFile does. Without one the file is
// read each time; the designer's record view keeps decoded pictures (PictureCache.h).
using PictureSource = std::function<CardPicture(const QString &path, const PictureRequest &request)>;
void FillPageFromValues(TEditor_F &page, const FieldTextSource &value, const MergeProblemSink &problem,
                        const QString &pictureFolder, const PictureSource &pictures);

// The names of the fields the merge reads for obj: its binding, or the fields its Pattern
// names; none for shapes and lines.
QStringList MergeFieldsOf(const CardObject &obj);
