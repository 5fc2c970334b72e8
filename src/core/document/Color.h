// Colours as card objects store them: 32-bit values in the classic platform encoding.
// Low byte red, then green, then blue; a set top byte marks a system colour whose low byte
// is the system colour index (button face, window, ...). Core maps system colours to fixed
// values so that a card looks the same on every desktop.
#pragma once

#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clSystemColor = 0xFF000000u;
inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clWhite = 0xFFFFFFu;
inline constexpr TColor clRed = 0x0000FFu;
inline constexpr TColor clGreen = 0x008000u;
inline constexpr TColor clBlue = 0xFF0000u;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clNone = 0x1FFFFFFFu;    // "no colour": painted as transparent
inline constexpr TColor clDefault = 0x20000000u; // "default colour": painted as the window colour

inline constexpr TColor RGBColor(int r, int g, int b)
{
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

inline constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == clSystemColor; }

// The colour to paint with; system colours resolve to the classic default desktop scheme.
QColor ToQColor(TColor c);
// An opaque QColor as a plain RGB colour value (alpha ignored).
TColor FromQColor(const QColor &c);
