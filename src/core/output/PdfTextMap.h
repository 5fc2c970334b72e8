// Searchable text in PDF files from Qt's PDF engine. The engine writes each font's ToUnicode
// map by asking which character first gives each glyph; CJK fonts give one glyph to an
// ideograph and to its radical (小 and ⼩, 门 and ⻔), and the radical, lower in Unicode, wins,
// so that the text reads as radicals and a search for 小明 finds nothing. Each map is read and
// replaced through libqpdf: every radical there becomes the ideograph that shares its glyph.
#pragma once

#include <QByteArray>

class QPDF;

// Rewrites the destination codes in the text of a ToUnicode map (a CMap program); returns how
// many codes changed.
int FixPdfTextMaps(QByteArray &cmap);
// Rewrites every font's ToUnicode map in pdf; returns how many codes changed. Throws what
// libqpdf throws for a file it cannot read.
int FixPdfTextMaps(QPDF &pdf);

// The ideograph a CJK radical (U+2E80..U+2FDF) stands for; the code itself for any other.
char16_t IdeographForRadical(char16_t code);
