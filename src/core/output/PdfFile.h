// A PDF file written whole: painted into a temporary file beside the target, checked to be
// complete, flushed to the disk and only then renamed over the target. A kill, a full disk or
// a write error leaves an earlier file at the target as it was.
#pragma once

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
    // Text was painted as text: commit() makes its characters searchable (FixPdfTextMaps).
    void setFixTextMaps(bool fix) { m_fixTextMaps = fix; }
    // The pictures painted were noted in ledger: commit() puts the photos' own bytes in.
    void setImageLedger(const PdfImageLedger *ledger) { m_ledger = ledger; }

    // Once the painter has ended: checks that every byte reached the file and that it is a
    // complete PDF, flushes it to the disk and renames it over path. Throws KartovoError
    // naming path otherwise; the temporary file is then removed.
    void commit();

private:
    class Device;
    QString m_path;
    QString m_tempPath;
    std::unique_ptr<Device> m_device;
    std::unique_ptr<QPdfWriter> m_writer;
    bool m_committed = false;
    bool m_fixTextMaps = false;
    const PdfImageLedger *m_ledger = nullptr;
};
