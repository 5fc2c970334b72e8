// Card imaging: a filled page becomes a picture. Pictures are painted by the one page
// painter at the page's own pixel size (100 % zoom, background included); no window is
// involved, so every function here may run on any thread, each on its own page.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class TEditor_F;

// The most pixels a card picture may have: 128 MB as 32-bit colour, the bound on every
// picture the system reads too. Several cards are made at once, so this bounds the memory
// of a batch as well.
inline constexpr qint64 kMaxCardPixels = 32LL * 1024 * 1024;

// Empty when a picture of the page can be made; otherwise why not (a side of no pixels or
// beyond the designer's page limit, more pixels than kMaxCardPixels), naming the page.
QString CardImageProblem(const TEditor_F &page);
// The cards of this page that may be made at the same time so that their pictures together
// stay within a batch's memory allowance (256 MB): between 1 and wanted.
int CardsInFlight(const TEditor_F &page, int wanted);

// The page at its own pixel size, 32-bit RGB, its resolution recorded in the image. Throws
// KartovoError with CardImageProblem, or when the picture's memory cannot be had.
QImage RenderCardImage(const TEditor_F &page);

// The size of a card fitted into at most maxWidth x maxHeight: each axis is limited on its
// own (the proportions change when the limits differ) and a card is never enlarged. At least
// one pixel each way.
QSize FitCardSize(const QSize &pageSize, int maxWidth, int maxHeight);
// The full-size card stretched to FitCardSize (smooth scaling); the card itself when it fits.
QImage RenderCardImageFit(const TEditor_F &page, int maxWidth, int maxHeight);

// A card image as picture file bytes: JPEG (baseline, quality 90, 24-bit) or a 24-bit BMP,
// with dpi recorded as the file's resolution. Throws KartovoError when the encoder refuses
// the picture: a file of no bytes is never a picture.
QByteArray EncodeCardPicture(const QImage &card, bool asBitmap, int dpi);

// Writes a picture file whole: under a temporary name in the same folder, then renamed over
// path, so that a reader never sees half a card. Unlike the template and table files it does
// not wait for the disk: pictures can always be made again, and a flush per card would cost
// more than painting it. Throws KartovoError naming the file; an old file then stays as it was.
// Empty bytes and a path naming a folder, device or FIFO are refused the same way.
void WritePictureFile(const QString &path, const QByteArray &bytes);

// The temporary folder of card pictures below the program folder, with a trailing separator.
// It is not created here: the preview creates it and deletes it with its content.
QString CardTempFolder(const QString &programFolder);
// A new file name in folder: NewGuidText() + ".jpg", so that pictures never overwrite each other.
QString NewCardTempPath(const QString &folder);

// The page as a JPEG in tmpFolder (which must exist) under a new name; returns the full path.
// Throws KartovoError naming the file when it cannot be written.
QString RenderPageToJpeg(const TEditor_F &page, const QString &tmpFolder);
// The same, fitted to maxWidth x maxHeight by FitCardSize.
QString RenderPageToJpegFit(const TEditor_F &page, int maxWidth, int maxHeight, const QString &tmpFolder);
// Writes the page at its own size to basePath + ".bmp" (asBitmap) or basePath + ".jpg",
// with the page resolution as the picture's resolution. Throws KartovoError naming the file
// when it cannot be written; an existing file of that name is replaced whole.
void SavePageAsPicture(const TEditor_F &page, const QString &basePath, bool asBitmap);
