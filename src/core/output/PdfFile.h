// A PDF file written whole: painted into a temporary file beside the target, checked to be
// complete, flushed to the disk and only then renamed over the target. A kill, a full disk or
// a write error leaves an earlier file at the target as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class PdfImageLedger;
class QPdfWriter;

class PdfFileOutput
{
public:
    // Throws KartovoError naming path when nothing can be written there: a folder, device,
    // FIFO or read-only file at path, a missing folder, or no room for the temporary file.
    explicit PdfFileOutput(const QString &path);
    // Removes the temporary file unless commit() succeeded.
    ~PdfFileOutput();
    PdfFileOutput(const PdfFileOutput &) = delete;
    PdfFileOutput &operator=(const PdfFileOutput &) = delete;

    const QString &path() const { return m_path; }
    // The device to paint on (A4 portrait, no margins, 1200 dpi until changed).
    QPdfWriter &writer();
    // Both before anything is painted; the file is then held in memory and corrected there
    // by commit() (CorrectVectorPdf below).
    // Text was painted as text: commit() makes its characters searchable (FixPdfTextMaps).
    void setFixTextMaps(bool fix);
    // The pictures painted were noted in ledger: commit() puts the photos' own bytes in.
    void setImageLedger(const PdfImageLedger *ledger);

    // Once the painter has ended: checks that every byte reached the file and that it is a
    // complete PDF, flushes it to the disk and renames it over path. Throws KartovoError
    // naming path otherwise; the temporary file is then removed.
    void commit();

private:
    void holdForCorrections();

    class Device;
    QString m_path;
    QString m_tempPath;
    std::unique_ptr<Device> m_device;
    std::unique_ptr<QPdfWriter> m_writer;
    bool m_committed = false;
    bool m_fixTextMaps = false;
    const PdfImageLedger *m_ledger = nullptr;
};

// The corrections a vector PDF gets once the engine has written it, made through libqpdf:
// searchable text maps (fixTextMaps, see PdfTextMap.h) and the photos' own bytes (ledger, see
// PdfImages.h). Returns the corrected file; an empty array when there was nothing to correct
// or libqpdf found the file other than expected, and the engine's file is then kept as it is.
QByteArray CorrectVectorPdf(const QByteArray &pdf, bool fixTextMaps, const PdfImageLedger *ledger);
