// The zoom of a page view and what the rulers beside it show. Zoom belongs to the view: the
// page model (document/Editor_U.h) knows only stored geometry, so zooming and saving never
// touch each other.
#pragma once

#include <QString>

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

// The zoom of one view of a page: an index into the zoom table.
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
