// The page surface model: one page of a template with its size, resolution, background colour
// and card objects in stacking order. It holds no widgets and knows no zoom: the designer shows
// it through a view whose zoom (designer/PageZoom.h) never changes stored geometry or fonts.
#pragma once

#include "CardObject.h"
#include "Color.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TEditor_F
{
public:
    TEditor_F();
    TEditor_F(const QString &caption, int width, int height, int resolution);
    ~TEditor_F();
    TEditor_F(const TEditor_F &) = delete;
    TEditor_F &operator=(const TEditor_F &) = delete;

    // Stored properties.
    QString Caption;
    int Width = 0;             // page pixels, always the 100 % size
    int Height = 0;
    int Left = 0;              // position inside the page frame
    int Top = 0;
    TColor Color = clWhite;
    int Tag = 0;               // resolution in dots per inch; 0 = not set (72)

    int resolution() const;    // Tag, 72 when 0 or below

    // Objects in stacking order (first = bottom).
    int objectCount() const { return int(m_objects.size()); }
    CardObject *objectAt(int i) const { return m_objects.at(size_t(i)).get(); }
    const std::vector<std::unique_ptr<CardObject>> &objects() const { return m_objects; }
    int indexOf(const CardObject *obj) const;           // -1 when not on this page
    CardObject *findObject(const QString &name) const;  // case-insensitive; nullptr when none

    // Adds on top; an empty name or one already used on the page is replaced by a unique name
    // made from the class name without its "T" and a number ("AALabel1", "BarCode2").
    CardObject *addObject(std::unique_ptr<CardObject> obj);
    CardObject *insertObject(int index, std::unique_ptr<CardObject> obj);
    std::unique_ptr<CardObject> takeObject(CardObject *obj); // nullptr when not on this page
    void removeObject(CardObject *obj);
    void clearObjects();                                // frees from the last to the first
    void moveObject(int from, int to);
    void bringToFront(CardObject *obj);
    void sendToBack(CardObject *obj);
    void raiseObject(CardObject *obj);                  // one step up
    void lowerObject(CardObject *obj);                  // one step down
    QString uniqueName(const QString &base) const;      // base + the first free number
    bool isNameUsed(const QString &name, const CardObject *except = nullptr) const;

    // The content stream: the surface and every object as one byte stream.
    QByteArray SaveContent() const;
    // Reads a content stream; on success the old objects are replaced, on a KartovoError
    // (damaged stream, unknown object kind) the surface stays as it was.
    void LoadContent(const QByteArray &stream);

private:
    std::vector<std::unique_ptr<CardObject>> m_objects;
};
