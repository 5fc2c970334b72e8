// The page surface model: one page of a template with its size, resolution, background colour
// and card objects in stacking order. It holds no widgets; the designer shows it through a
// view, and zoom is only a view transform: stored geometry and font sizes never change with it.
#pragma once

#include "CardObject.h"
#include "Color.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One row of the zoom table. Index 6 is 100 %.
struct ZoomStep
{
    int index;
    const char *caption;   // untranslated menu caption; see ZoomCaption()
    int scale;             // M, the zoom as a ratio M/800
    float factor;          // F
    float tickSpacing;     // S, ruler tick spacing in screen pixels
    double multiplier;     // P, ruler value multiplier
};

inline constexpr int kZoomIndexMin = 1;
inline constexpr int kZoomIndexMax = 10;
inline constexpr int kZoomIndexDefault = 6;

// The row for index 1..10; an index outside that range (0 included) reads as 6.
const ZoomStep &ZoomStepAt(int index);
// The menu caption of a zoom step, translated ("5%" ... "默认大小" ... "400%").
QString ZoomCaption(int index);

// What a ruler shows: tick spacing in screen pixels, page millimetres per tick, decimals.
struct RulerSettings
{
    double tickSpacing = 28.35;
    double valuePerTick = 1;
    int decimals = 1;
    bool operator==(const RulerSettings &) const = default;
};
// The settings rulers have before any page set them.
inline constexpr RulerSettings kRulerCreationSettings{28.35, 1, 1};
// The ruler settings for a page resolution (0 reads as 72) at a zoom index.
RulerSettings ComputeRulerSettings(int resolution, int zoomIndex);

// The zoom of one view of a page: an index into the zoom table. It belongs to the view, so
// zooming and saving never touch each other.
class PageZoom
{
public:
    // Index 0 (or out of range) reads as 6.
    int index() const;
    void set(int index);       // ignored outside 1..10
    void zoomIn();
    void zoomOut();
    void reset() { m_index = kZoomIndexDefault; }
    float factor() const;
    // A page length on screen at this zoom (rounded, halves to even).
    int zoomed(int length) const;
    RulerSettings rulers(int resolution) const { return ComputeRulerSettings(resolution, index()); }

private:
    int m_index = kZoomIndexDefault;
};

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
