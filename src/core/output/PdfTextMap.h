// Searchable text in PDF files from Qt's PDF engine. The engine writes each font's ToUnicode
// map by asking which character first gives each glyph; CJK fonts give one glyph to an
// ideograph and to its radical (小 and ⼩, 门 and ⻔), and the radical, lower in Unicode, wins,
// so that the text reads as radicals and a search for 小明 finds nothing. The map is put right
// in place: every radical there becomes the ideograph that shares its glyph. The codes have
// the same length, so no offset in the file moves.
#pragma once

#include <QByteArray>

// Rewrites the ToUnicode maps inside a whole PDF file; returns how many codes changed.
int FixPdfTextMaps(QByteArray &pdf);

// The ideograph a CJK radical (U+2E80..U+2FDF) stands for; the code itself for any other.
char16_t IdeographForRadical(char16_t code);
