// Toolbar and menu icons: the desktop's icon theme first, a small drawn picture otherwise, so
// that the toolbar never shows blank buttons on a desktop without a theme.
#pragma once

#include <QIcon>

namespace icons {

enum class Glyph {
    New, Open, Save, Preview, AddPage, DelPage, ZoomIn, ZoomDefault, ZoomOut,
    Select, Image, Text, Barcode, Line, Rect, Undo, Cut, Copy, Paste, Delete, Lock, Exit
};

QIcon icon(Glyph glyph);
// The drawn picture alone (the theme is not asked).
QIcon drawn(Glyph glyph);

} // namespace icons
