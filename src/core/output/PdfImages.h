// Photos in a vector PDF as their own JPEG bytes. Qt's PDF engine encodes every picture it is
// given as a new JPEG (quality 94): a photo would be compressed twice and grow. The ledger
// notes, while the cards are painted, which picture the engine meets in which order and the
// file it came from; once the PDF is complete, each picture object the engine wrote for a
// JPEG photo takes the photo's original bytes instead (through libqpdf). Anything unexpected
// (a count or a size that does not match) leaves the pictures as the engine wrote them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>

#include <mutex>
#include <vector>

class QPDF;
class TEditor_F;

class PdfImageLedger
{
public:
    // Notes the pictures paintPage will draw for page, in drawing order. Thread-compatible:
    // called from the painting thread only.
    void notePage(const TEditor_F &page);
    // How many picture objects the engine will have written, and how many can take their
    // original bytes.
    int pictures() const { return int(m_entries.size()); }
    int passThrough() const;

    // Puts the pictures' original bytes into pdf; returns how many pictures took them. Every
    // picture object the engine wrote must match its entry, in the order written, or pdf is
    // left as it was and 0 returned. Throws what libqpdf throws for a file it cannot read.
    int substitute(QPDF &pdf) const;

private:
    struct Entry
    {
        int width = 0;
        int height = 0;
        QByteArray jpeg;   // empty: keep the engine's encoding
    };
    void note(const QImage &image, const QByteArray &original, bool alwaysNew);

    QSet<qint64> m_seen;
    std::vector<Entry> m_entries;
};

// Width, height and components of a baseline or progressive 8-bit JPEG; false for anything
// else (arithmetic coding, 12 bits, not a JPEG).
bool JpegShape(const QByteArray &jpeg, int *width, int *height, int *components);
