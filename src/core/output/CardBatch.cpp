/*
 * Fills and renders cards in batches. A CardTemplate holds the designed page, readied once with
 * its faces found, together with the run's date, the picture folder and a picture cache that every
 * filled card shares. RecordTexts reads the bound fields of the chosen rows into memory up front,
 * so filling a card reads only these texts and never the table. renderTexts then uses RunOrdered
 * to fill each card on worker threads and, unless pages are wanted, to render and encode it there
 * as well, and it delivers the cards to the caller in card order.
 */
#include "CardBatch.h"

#include "BatchRunner.h"
#include "CardImaging.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/ContentStream.h"
#include "document/ObjectConditions.h"
#include "document/Editor_U.h"
#include "document/ImageFit.h"
#include "store/ClientDataSet.h"

#include <algorithm>

// Copies the page's caption, size, tag, position and colour, and adds a clone of each object in
// order.
std::unique_ptr<TEditor_F> ClonePage(const TEditor_F &page)
{
    auto copy = std::make_unique<TEditor_F>(page.Caption, page.Width, page.Height, page.Tag);
    copy->Left = page.Left;
    copy->Top = page.Top;
    copy->Color = page.Color;
    for (const auto &obj : page.objects())
        copy->addObject(obj->clone());
    return copy;
}

// ---- CardTemplate ------------------------------------------------------------------------

// The designed pictures are readied once here: every card copies them, faces found included.
CardTemplate::CardTemplate(const QByteArray &content)
    : m_pictureFolder(paths::programFolder())
    , m_runDate(QDate::currentDate())
    , m_pictures(std::make_shared<MergePictureCache>())
{
    auto page = std::make_shared<TEditor_F>();
    content::readPage(content, *page);
    imagefit::findFaces(*page);
    m_page = std::move(page);
}

CardTemplate::CardTemplate(const TEditor_F &page)
    : m_pictureFolder(paths::programFolder())
    , m_runDate(QDate::currentDate())
    , m_pictures(std::make_shared<MergePictureCache>())
{
    // Faces are found on the copy, not on the page passed in.
    std::shared_ptr<TEditor_F> copy = ClonePage(page);
    imagefit::findFaces(*copy);
    m_page = std::move(copy);
}

void CardTemplate::setPictureFolder(const QString &folder)
{
    // An empty folder falls back to the program folder.
    m_pictureFolder = folder.isEmpty() ? paths::programFolder() : folder;
    // Relative map paths now name other files.
    m_pictures = std::make_shared<MergePictureCache>();
}

QStringList CardTemplate::boundFields() const
{
    QStringList names;
    for (const auto &obj : m_page->objects()) {
        // Condition fields count as bound too, so RecordTexts reads them; names are merged without
        // regard to case, and the first spelling is kept.
        for (const QString &field : MergeFieldsOf(*obj) + ConditionFieldsOf(*obj)) {
            if (!names.contains(field, Qt::CaseInsensitive))
                names << field;
        }
    }
    return names;
}

QList<CounterSpec> CardTemplate::counters() const
{
    QList<CounterSpec> specs;
    // Only objects with an empty Hint contribute counters, and equal specs (same start, step and
    // digits) are listed once.
    for (const auto &obj : m_page->objects())
        if (obj->Hint.isEmpty())
            for (const CounterSpec &c : PatternCounters(obj->Pattern))
                if (!specs.contains(c))
                    specs << c;
    return specs;
}

MergeRun CardTemplate::mergeRun(std::int64_t cardIndex) const
{
    MergeRun run;
    run.pattern.cardIndex = cardIndex;
    run.pattern.today = m_runDate;
    // An empty map passes null, so every counter starts at its start value.
    run.pattern.continued = m_continued.isEmpty() ? nullptr : &m_continued;
    run.pictureFolder = m_pictureFolder;
    run.pictures = m_pictures.get();
    return run;
}

// ---- RecordTexts -------------------------------------------------------------------------

RecordTexts::RecordTexts(ClientDataSet &table, int first, int count, const QStringList &fieldNames)
{
    // Both ends are clamped to the table: with 10 records, first 8 and count 5 read rows 8 and 9,
    // first -3 and count 5 read rows 0 and 1, and a negative count reads no rows.
    const int from = qBound(0, first, table.recordCount());
    const int last = qBound(from, first + qMax(0, count), table.recordCount());
    m_rowNumbers.reserve(size_t(last - from));
    for (int row = from; row < last; ++row)
        m_rowNumbers.push_back(row);
    read(table, fieldNames);
}

RecordTexts::RecordTexts(ClientDataSet &table, const std::vector<int> &rows, const QStringList &fieldNames)
{
    for (int row : rows)
        if (row >= 0 && row < table.recordCount())
            m_rowNumbers.push_back(row);
    // Out-of-range rows are dropped, and the rest are sorted and made unique so indexOf can use a
    // binary search.
    std::sort(m_rowNumbers.begin(), m_rowNumbers.end());
    m_rowNumbers.erase(std::unique(m_rowNumbers.begin(), m_rowNumbers.end()), m_rowNumbers.end());
    read(table, fieldNames);
}

void RecordTexts::read(ClientDataSet &table, const QStringList &fieldNames)
{
    std::vector<int> columns;
    for (const QString &name : fieldNames) {
        const int col = table.fieldIndex(name);
        // Names the table lacks are dropped, and a name repeated in another letter case keeps only
        // its first spelling, so m_names and each row's values line up column for column.
        if (col >= 0 && column(name) < 0) {
            m_names << name;
            columns.push_back(col);
        }
    }
    // With no rows only the names are recorded, and the cursor is not moved.
    if (m_rowNumbers.empty())
        return;

    const int oldRow = table.recNo();
    const bool wasBof = table.bof();
    const bool wasEof = table.eof();
    m_rows.reserve(m_rowNumbers.size());
    for (int row : m_rowNumbers) {
        table.setRecNo(row);
        std::vector<std::optional<QString>> values;
        values.reserve(columns.size());
        for (int col : columns) {
            const Field f = table.field(col);
            // A null value is kept as nullopt rather than as empty text, following the
            // PatternFieldText contract.
            values.push_back(f.isNull() ? std::nullopt : std::optional<QString>(f.asString()));
        }
        m_rows.push_back(std::move(values));
    }
    // Goes back to the record that was current and then steps next or prior if the cursor had
    // stood at eof or bof.
    table.setRecNo(oldRow);
    if (wasEof)
        table.next();
    if (wasBof)
        table.prior();
}

int RecordTexts::indexOf(int row) const
{
    // Binary search over the sorted row numbers; -1 for a row that was not read.
    const auto it = std::lower_bound(m_rowNumbers.begin(), m_rowNumbers.end(), row);
    return it == m_rowNumbers.end() || *it != row ? -1 : int(it - m_rowNumbers.begin());
}

int RecordTexts::column(const QString &fieldName) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns nullopt for a field or row that was not read as well as for a null value.
std::optional<QString> RecordTexts::value(int row, const QString &fieldName) const
{
    const int col = column(fieldName);
    const int r = indexOf(row);
    if (col < 0 || r < 0)
        return std::nullopt;
    return m_rows[size_t(r)][size_t(col)];
}

FieldTextSource RecordTexts::source(int row) const
{
    // The returned function keeps a pointer to this object, so the object must outlive every call
    // to it.
    return [this, row](const QString &name) { return value(row, name); };
}

// ---- batches -----------------------------------------------------------------------------

std::unique_ptr<TEditor_F> FillCard(const CardTemplate &card, const RecordTexts &texts, int row)
{
    return FillCard(card, texts, row, MergeProblemSink());
}

std::unique_ptr<TEditor_F> FillCard(const CardTemplate &card, const RecordTexts &texts, int row,
                                    const MergeProblemSink &problem)
{
    // With card index 0, a counter gives the first card's value.
    return FillCard(card, texts, row, 0, problem);
}

std::unique_ptr<TEditor_F> FillCard(const CardTemplate &card, const RecordTexts &texts, int row,
                                    std::int64_t cardIndex, const MergeProblemSink &problem)
{
    // Each card gets its own page from the template and is filled from its row's texts with the
    // template's run settings for this card index.
    std::unique_ptr<TEditor_F> page = card.freshPage();
    FillPageFromValues(*page, texts.source(row), problem, card.mergeRun(cardIndex));
    return page;
}

int DefaultCardThreads()
{
    return output::detail::DefaultThreadCount();
}

namespace {
int renderTexts(const CardTemplate &card, const RecordTexts &texts, const std::vector<int> &cards,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver);
}

int RenderCards(const CardTemplate &card, ClientDataSet &table, int first, int count,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver)
{
    const RecordTexts texts(table, first, count, card.boundFields());
    // Rows come back from texts in ascending order, already clamped to the table.
    std::vector<int> rows(size_t(texts.count()));
    for (int i = 0; i < texts.count(); ++i)
        rows[size_t(i)] = texts.rowAt(i);
    return renderTexts(card, texts, rows, options, deliver);
}

int RenderCards(const CardTemplate &card, ClientDataSet &table, const std::vector<int> &rows,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver)
{
    std::vector<int> cards;
    cards.reserve(rows.size());
    // Unlike the range form, the card list keeps the caller's order and duplicates while
    // RecordTexts sorts and merges them, so a row listed twice gives two cards reading the same
    // texts.
    for (int row : rows)
        if (row >= 0 && row < table.recordCount())
            cards.push_back(row);
    return renderTexts(card, RecordTexts(table, cards, card.boundFields()), cards, options, deliver);
}

namespace {
int renderTexts(const CardTemplate &card, const RecordTexts &texts, const std::vector<int> &cards,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver)
{
    const int total = int(cards.size());
    if (total == 0)
        return 0;
    using Output = CardBatchOptions::Output;
    const bool wantPage = options.output == Output::Page;
    // A fitted card is painted full size first, so the page's own size counts either way; a
    // page handed back for a vector device is never a picture.
    const QString problem = wantPage ? QString() : CardImageProblem(card.page());
    // The check throws before any thread starts, so a problem found here fails the whole batch
    // before any card is made.
    if (!problem.isEmpty())
        throw KartovoError(problem);

    const bool wantImage = options.output == Output::Image || options.output == Output::ImageAndJpeg;
    const bool wantJpeg = options.output == Output::Jpeg || options.output == Output::ImageAndJpeg;
    const bool fit = options.fitTo.isValid() && !options.fitTo.isEmpty();
    std::vector<RenderedCard> rendered(static_cast<size_t>(total));

    output::detail::RunControl control;
    const int wanted = options.threads > 0 ? options.threads : DefaultCardThreads();
    // Example: with 4 threads wanted and page output, inFlight is 14, so 4 threads run with a
    // window of min(10, 10) = 10; if CardsInFlight allowed only 2 cards, 2 threads would run and
    // the window would be floored at 1.
    const int inFlight = wantPage ? 3 * wanted + 2 : CardsInFlight(card.page(), 3 * wanted + 2);
    control.threads = qMin(wanted, inFlight);
    control.window = qMax(1, qMin(2 * control.threads + 2, inFlight - control.threads));
    control.cancel = options.cancel;
    int done = 0;
    // take writes done and the heartbeat reads it, both on the calling thread, so done needs no
    // lock.
    if (options.progress)
        control.heartbeat = [&] { options.progress(done, total); };

    const auto make = [&](int i) {
        const int row = cards[size_t(i)];
        RenderedCard &out = rendered[size_t(i)];
        // Card indexes count from firstCardIndex, so a batch that continues a run keeps numbering
        // its counters; problems are collected in the card's own slot, which only this item
        // writes.
        std::unique_ptr<TEditor_F> page = FillCard(card, texts, row, options.firstCardIndex + i,
                                                   [&out](const QString &message) { out.problems.append(message); });
        out.row = row;
        out.index = i;
        if (wantPage) {
            out.page = std::move(page);
            return;
        }
        QImage image = fit ? RenderCardImageFit(*page, options.fitTo.width(), options.fitTo.height())
                           : RenderCardImage(*page);
        if (wantJpeg)
            out.jpeg = EncodeCardPicture(image, false, fit ? 0 : page->resolution());
        if (wantImage)
            out.image = std::move(image);
    };
    const auto take = [&](int i) {
        // The slot is emptied after the move, so a delivered card's page or pictures are not held
        // until the batch ends.
        RenderedCard out = std::move(rendered[size_t(i)]);
        rendered[size_t(i)] = RenderedCard();
        deliver(out);
        done = i + 1;
        if (options.progress)
            options.progress(done, total);
    };
    // Returns how many cards were delivered, which is fewer than total only after cancellation.
    return output::detail::RunOrdered(total, control, make, take);
}
} // namespace
