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


    // Objects in stacking order (first = bottom). A page seen as const gives its objects as
    // const too: whoever holds it can read them, and only its editor changes them.
    class ConstObjects
    {
    public:
        using Base = std::vector<std::unique_ptr<CardObject>>::const_iterator;
        // What iterating gives: a read-only pointer (obj->, *obj, obj.get()).
        class Ref
        {
        public:
            explicit Ref(const CardObject *obj) : m_obj(obj) {}
            const CardObject *get() const { return m_obj; }
            const CardObject *operator->() const { return m_obj; }
            const CardObject &operator*() const { return *m_obj; }
        private:
            const CardObject *m_obj;
        };
        class iterator
        {
        public:
            explicit iterator(Base it) : m_it(it) {}
            Ref operator*() const { return Ref(m_it->get()); }
            iterator &operator++() { ++m_it; return *this; }
            bool operator==(const iterator &o) const { return m_it == o.m_it; }
        private:
            Base m_it;
        };
        explicit ConstObjects(const std::vector<std::unique_ptr<CardObject>> &objects) : m_objects(objects) {}
        iterator begin() const { return iterator(m_objects.begin()); }
        iterator end() const { return iterator(m_objects.end()); }
        size_t size() const { return m_objects.size(); }
        bool empty() const { return m_objects.empty(); }
    private:
        const std::vector<std::unique_ptr<CardObject>> &m_objects;
    };
    int objectCount() const { return int(m_objects.size()); }
    const CardObject *objectAt(int i) const { return m_objects.at(size_t(i)).get(); }
    CardObject *objectAt(int i) { return m_objects.at(size_t(i)).get(); }
    ConstObjects objects() const { return ConstObjects(m_objects); }
    const std::vector<std::unique_ptr<CardObject>> &objects() { return m_objects; }
    int indexOf(const CardObject *obj) const;           // -1 when not on this page
    // Case-insensitive; nullptr when none.
    const CardObject *findObject(const QString &name) const;
    CardObject *findObject(const QString &name);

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
