// Batches of cards: a designed page, loaded once, merged with record after record into fresh
// copies and painted on a pool of worker threads. Print, preview and picture export all make
// their cards here; the cards come back in record order on the calling thread.
#pragma once

#include "RecordMerge.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClientDataSet;
class TEditor_F;

// A copy of a page surface: stored properties and objects, nothing shared with the original.
std::unique_ptr<TEditor_F> ClonePage(const TEditor_F &page);

// The designed page of a batch. Every card starts from a fresh copy of it, so that a null or
// unusable value leaves the designed content (never the previous card holder's).
class CardTemplate
{
public:
    // A page's stored content stream (bContext). Throws KartovoError when it is damaged.
    explicit CardTemplate(const QByteArray &content);
    // A copy of a live page, as it is now (unsaved changes included).
    explicit CardTemplate(const TEditor_F &page);

    const TEditor_F &page() const { return *m_page; }
    std::unique_ptr<TEditor_F> freshPage() const { return ClonePage(*m_page); }
    // Field names the page's objects are bound to, name in a Pattern (MergeFieldsOf) or decide
    // by (ConditionFieldsOf).
    QStringList boundFields() const;

    // The run's date ({今天:...}): the day the template was loaded unless set.
    QDate runDate() const { return m_runDate; }
    void setRunDate(const QDate &date) { m_runDate = date; }
    // Counters that go on from an earlier run: the last value each wrote (by CounterSpec::key);
    // empty: every counter starts at its start value.
    const CounterValues &continuedCounters() const { return m_continued; }
    void setContinuedCounters(const CounterValues &values) { m_continued = values; }
    // The page's counters, each once.
    QList<CounterSpec> counters() const;
    // What a merge of the card at index (0-based, copies counted) of the run takes.
    MergeRun mergeRun(std::int64_t cardIndex) const;

    // The program folder that relative picture paths of the records are taken against; the
    // current program folder unless set.
    const QString &pictureFolder() const { return m_pictureFolder; }
    void setPictureFolder(const QString &folder);

private:
    std::shared_ptr<const TEditor_F> m_page;
    QString m_pictureFolder;
    QDate m_runDate;
    CounterValues m_continued;
    std::shared_ptr<MergePictureCache> m_pictures;
};

// The texts of some fields for a block of records, read through the dataset's cursor
// beforehand (the dataset's own text form), so that worker threads never touch the dataset.
class RecordTexts
{
public:
    RecordTexts() = default;
    // Rows [first, first + count) of table, clamped to its records; fields the table lacks are
    // left out. The cursor is put back where it was.
    RecordTexts(ClientDataSet &table, int first, int count, const QStringList &fieldNames);
    // The given rows (any order, each read once); rows outside the table are left out.
    RecordTexts(ClientDataSet &table, const std::vector<int> &rows, const QStringList &fieldNames);

    int count() const { return int(m_rows.size()); }
    // The table's row number of the i-th row read (stored order).
    int rowAt(int i) const { return m_rowNumbers[size_t(i)]; }
    bool hasField(const QString &fieldName) const { return column(fieldName) >= 0; }
    // row is the table's row number; nullopt for a null value or a field not read.
    std::optional<QString> value(int row, const QString &fieldName) const;
    // The text of a field, "" for null (how a file name is read from a record).
    QString text(int row, const QString &fieldName) const { return value(row, fieldName).value_or(QString()); }
    FieldTextSource source(int row) const;

private:
    int column(const QString &fieldName) const;
    int indexOf(int row) const;
    void read(ClientDataSet &table, const QStringList &fieldNames);
    std::vector<int> m_rowNumbers;   // sorted
    QStringList m_names;
    std::vector<std::vector<std::optional<QString>>> m_rows;
};

// A fresh copy of the designed page with one record merged into it; problem (when given) is
// told about each object left as designed.
std::unique_ptr<TEditor_F> FillCard(const CardTemplate &card, const RecordTexts &texts, int row);
std::unique_ptr<TEditor_F> FillCard(const CardTemplate &card, const RecordTexts &texts, int row,
                                    const MergeProblemSink &problem);
// The card at cardIndex of its run (counters count it).
std::unique_ptr<TEditor_F> FillCard(const CardTemplate &card, const RecordTexts &texts, int row,
                                    std::int64_t cardIndex, const MergeProblemSink &problem);

// One thread per core.
int DefaultCardThreads();

struct CardBatchOptions
{
    // Page: the filled page itself, for painting straight onto a vector device.
    enum class Output { Image, Jpeg, ImageAndJpeg, Page };
    Output output = Output::Image;
    // Empty: the page's own pixel size; otherwise fitted as RenderPageToJpegFit does (each
    // axis limited on its own, never enlarged).
    QSize fitTo;
    int threads = 0;                                  // 0: one per core
    // On the calling thread after each card and about every 50 ms while waiting, so that a
    // window can keep its progress bar moving and handle a cancel button.
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;         // no new card is started once it is set
    // The place in the run of the batch's first card: card i of the batch is card
    // firstCardIndex + i of the run, as its counters count.
    std::int64_t firstCardIndex = 0;
};

struct RenderedCard
{
    int row = -1;        // the table's row number
    int index = -1;      // its place in the batch (0-based)
    std::shared_ptr<TEditor_F> page; // the filled page (Output::Page)
    QImage image;        // 32-bit RGB, page resolution recorded (Output::Image, ImageAndJpeg)
    QByteArray jpeg;     // quality 90; full-size cards record the page resolution (Jpeg, ImageAndJpeg)
    QStringList problems; // objects the merge left as designed, with the reason
};

// Makes the cards of rows [first, first + count) (clamped to the table) and hands each to
// deliver on the calling thread, in record order. Returns how many were delivered: all of
// them unless cancelled. An exception from deliver stops the batch and is rethrown, and so is
// the KartovoError of a page whose picture cannot be made (CardImageProblem), before any
// card. Worker threads keep only a few cards ahead of delivery, fewer for large cards, so
// memory stays bounded.
int RenderCards(const CardTemplate &card, ClientDataSet &table, int first, int count,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver);
// The same for the given rows, delivered in the order given; a row given again (a copy) is
// made again, as the next card of the run.
int RenderCards(const CardTemplate &card, ClientDataSet &table, const std::vector<int> &rows,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver);
