#include "CardBatch.h"

#include "BatchRunner.h"
#include "CardImaging.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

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

CardTemplate::CardTemplate(const QByteArray &content)
    : m_pictureFolder(paths::programFolder())
{
    auto page = std::make_shared<TEditor_F>();
    content::readPage(content, *page);
    m_page = std::move(page);
}

CardTemplate::CardTemplate(const TEditor_F &page)
    : m_page(ClonePage(page)), m_pictureFolder(paths::programFolder())
{
}

void CardTemplate::setPictureFolder(const QString &folder)
{
    m_pictureFolder = folder.isEmpty() ? paths::programFolder() : folder;
}

QStringList CardTemplate::boundFields() const
{
    QStringList names;
    for (const auto &obj : m_page->objects()) {
        for (const QString &field : MergeFieldsOf(*obj)) {
            if (!names.contains(field, Qt::CaseInsensitive))
                names << field;
        }
    }
    return names;
}

// ---- RecordTexts -------------------------------------------------------------------------

RecordTexts::RecordTexts(ClientDataSet &table, int first, int count, const QStringList &fieldNames)
{
    std::vector<int> columns;
    for (const QString &name : fieldNames) {
        const int col = table.fieldIndex(name);
        if (col >= 0 && column(name) < 0) {
            m_names << name;
            columns.push_back(col);
        }
    }
    m_first = qBound(0, first, table.recordCount());
    const int last = qBound(m_first, first + qMax(0, count), table.recordCount());
    if (last == m_first)
        return;

    const int oldRow = table.recNo();
    const bool wasBof = table.bof();
    const bool wasEof = table.eof();
    m_rows.reserve(size_t(last - m_first));
    for (int row = m_first; row < last; ++row) {
        table.setRecNo(row);
        std::vector<std::optional<QString>> values;
        values.reserve(columns.size());
        for (int col : columns) {
            const Field f = table.field(col);
            values.push_back(f.isNull() ? std::nullopt : std::optional<QString>(f.asString()));
        }
        m_rows.push_back(std::move(values));
    }
    table.setRecNo(oldRow);
    if (wasEof)
        table.next();
    if (wasBof)
        table.prior();
}

int RecordTexts::column(const QString &fieldName) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> RecordTexts::value(int row, const QString &fieldName) const
{
    const int col = column(fieldName);
    const int r = row - m_first;
    if (col < 0 || r < 0 || r >= count())
        return std::nullopt;
    return m_rows[size_t(r)][size_t(col)];
}

FieldTextSource RecordTexts::source(int row) const
{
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
    std::unique_ptr<TEditor_F> page = card.freshPage();
    FillPageFromValues(*page, texts.source(row), problem, card.pictureFolder());
    return page;
}

int DefaultCardThreads()
{
    return output::detail::DefaultThreadCount();
}

int RenderCards(const CardTemplate &card, ClientDataSet &table, int first, int count,
                const CardBatchOptions &options, const std::function<void(RenderedCard &)> &deliver)
{
    const RecordTexts texts(table, first, count, card.boundFields());
    const int total = texts.count();
    if (total == 0)
        return 0;
    // A fitted card is painted full size first, so the page's own size counts either way.
    const QString problem = CardImageProblem(card.page());
    if (!problem.isEmpty())
        throw KartovoError(problem);

    using Output = CardBatchOptions::Output;
    const bool wantImage = options.output != Output::Jpeg;
    const bool wantJpeg = options.output != Output::Image;
    const bool fit = options.fitTo.isValid() && !options.fitTo.isEmpty();
    std::vector<RenderedCard> cards(static_cast<size_t>(total));

    output::detail::RunControl control;
    const int wanted = options.threads > 0 ? options.threads : DefaultCardThreads();
    const int inFlight = CardsInFlight(card.page(), 3 * wanted + 2);
    control.threads = qMin(wanted, inFlight);
    control.window = qMax(1, qMin(2 * control.threads + 2, inFlight - control.threads));
    control.cancel = options.cancel;
    int done = 0;
    if (options.progress)
        control.heartbeat = [&] { options.progress(done, total); };

    const auto make = [&](int i) {
        const int row = texts.first() + i;
        RenderedCard &out = cards[size_t(i)];
        const std::unique_ptr<TEditor_F> page =
            FillCard(card, texts, row, [&out](const QString &message) { out.problems.append(message); });
        out.row = row;
        QImage image = fit ? RenderCardImageFit(*page, options.fitTo.width(), options.fitTo.height())
                           : RenderCardImage(*page);
        if (wantJpeg)
            out.jpeg = EncodeCardPicture(image, false, fit ? 0 : page->resolution());
        if (wantImage)
            out.image = std::move(image);
    };
    const auto take = [&](int i) {
        RenderedCard out = std::move(cards[size_t(i)]);
        cards[size_t(i)] = RenderedCard();
        deliver(out);
        done = i + 1;
        if (options.progress)
            options.progress(done, total);
    };
    return output::detail::RunOrdered(total, control, make, take);
}
