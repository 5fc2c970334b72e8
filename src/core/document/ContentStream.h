// The content stream of a page surface and of loose object lists (the designer's clipboard).
// CBOR with a format name and a version; pictures travel as their original file bytes.
#pragma once

#include "CardObject.h"

#include <QByteArray>
#include <memory>
#include <vector>

class TEditor_F;

namespace content {

inline constexpr int kFormatVersion = 1;

// The stream of a surface as it is now (no zoom reset; TEditor_F::SaveContent does that).
QByteArray writePage(const TEditor_F &page);
// Reads a whole stream into page (stored properties and objects, replacing the old ones).
// Throws KartovoError on a damaged stream or an unknown object kind; page is then unchanged.
void readPage(const QByteArray &stream, TEditor_F &page);

// A list of objects alone, in the given order.
QByteArray writeObjects(const std::vector<const CardObject *> &objects);
std::vector<std::unique_ptr<CardObject>> readObjects(const QByteArray &stream);

} // namespace content
