#include "PrinterRelay.h"

#include "widgets/Progress_U.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/ReportBuild.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace reportprint {
namespace {

// One call for the real printer: a page break, a picture, or a card on the vector path.
struct PaintCommand
{
    bool newPage = false;
    std::shared_ptr<const TEditor_F> card;
    QRectF cardBounds;
    QTransform toDevice;
    QTransform transform;
    QPainter::RenderHints hints;
    QRectF target;
    QImage image;
    QRectF source;
    Qt::ImageConversionFlags flags;
};

// Commands on their way from the composing thread to the printer's thread. The composing
// thread waits when a few pictures are waiting already, so memory stays bounded.
class CommandQueue
{
public:
    CommandQueue(size_t capacity, const std::atomic_bool *abandoned)
        : m_capacity(capacity), m_abandoned(abandoned)
    {
    }

    // False when the queue was empty before (the reader has to be woken).
    bool push(PaintCommand command)
    {
        std::unique_lock lock(m_mutex);
        // The flag is set without a notify (by whoever cancels the work), so it is looked at
        // now and then as well.
        while (m_commands.size() >= m_capacity && !m_abandoned->load())
            m_room.wait_for(lock, std::chrono::milliseconds(50));
        if (m_abandoned->load())
            return true;   // nobody paints any more: the run is being cut short
        const bool wasEmpty = m_commands.empty();
        m_commands.push_back(std::move(command));
        return !wasEmpty;
    }
    bool pop(PaintCommand &command)
    {
        std::lock_guard lock(m_mutex);
        if (m_commands.empty())
            return false;
        command = std::move(m_commands.front());
        m_commands.pop_front();
        m_room.notify_one();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::deque<PaintCommand> m_commands;
    size_t m_capacity;
    const std::atomic_bool *m_abandoned;
};

constexpr int kMetricCount = QPaintDevice::PdmDevicePixelRatioScaled + 1;
using Metrics = std::array<int, kMetricCount>;

// The stand-in's engines: measures taken from the real printer, drawing turned into commands.
class RelayEngine : public QPaintEngine, public QPrintEngine
{
public:
    RelayEngine(const Metrics &metrics, const std::function<void(PaintCommand)> &send)
        : QPaintEngine(QPaintEngine::AllFeatures), m_metrics(metrics), m_send(send)
    {
    }

    bool unsupported() const { return m_unsupported; }

    // QPaintEngine
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override
    {
        QPainter *p = painter();
        if (p->hasClipping() || p->opacity() != 1.0 || p->compositionMode() != QPainter::CompositionMode_SourceOver) {
            m_unsupported = true;
            return;
        }
        PaintCommand c;
        c.transform = p->combinedTransform();
        c.hints = p->renderHints();
        c.target = r;
        c.image = image;
        c.source = sr;
        c.flags = flags;
        m_send(std::move(c));
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { m_unsupported = true; }
    void drawPath(const QPainterPath &) override { m_unsupported = true; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { m_unsupported = true; }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { m_unsupported = true; }

    // QPrintEngine
    bool newPage() override
    {
        PaintCommand c;
        c.newPage = true;
        m_send(std::move(c));
        return true;
    }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric id) const override
    {
        return id > 0 && id < kMetricCount ? m_metrics[size_t(id)] : 0;
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Active; }
    void setProperty(PrintEnginePropertyKey, const QVariant &) override {}
    QVariant property(PrintEnginePropertyKey) const override { return QVariant(); }

private:
    Metrics m_metrics;
    std::function<void(PaintCommand)> m_send;
    bool m_unsupported = false;
};

// A printer whose engines are the relay's.
class RelayPrinter : public QPrinter
{
public:
    explicit RelayPrinter(RelayEngine &engine)
    {
        setEngines(&engine, &engine);
    }
};

// Lives on the printer's thread and paints the commands as they come.
class Replayer : public QObject
{
public:
    Replayer(QPainter &painter, QPrinter &printer, CommandQueue &queue)
        : m_painter(painter), m_printer(printer), m_queue(queue)
    {
    }

    // From the composing thread, when the queue had been empty.
    void wake()
    {
        QMetaObject::invokeMethod(this, [this] { paintNext(); }, Qt::QueuedConnection);
    }
    // One command per turn of the event loop, so that the windows stay painted.
    void paintNext()
    {
        if (paintOne())
            QMetaObject::invokeMethod(this, [this] { paintNext(); }, Qt::QueuedConnection);
    }
    void paintAll()
    {
        while (paintOne()) {
        }
    }

private:
    bool paintOne()
    {
        PaintCommand c;
        if (!m_queue.pop(c))
            return false;
        if (c.newPage) {
            m_printer.newPage();
        } else if (c.card) {
            PaintCardVector(m_painter, *c.card, c.cardBounds, c.toDevice);
        } else {
            m_painter.save();
            m_painter.setTransform(c.transform);
            m_painter.setRenderHints(~QPainter::RenderHints(), false);
            m_painter.setRenderHints(c.hints, true);
            m_painter.drawImage(c.target, c.image, c.source, c.flags);
            m_painter.restore();
        }
        return true;
    }

    QPainter &m_painter;
    QPrinter &m_printer;
    CommandQueue &m_queue;
};

} // namespace

void ComposeOffThread(QPainter &painter, QPrinter &printer, BackgroundWork &work,
                      const std::function<void(QPainter &, QPagedPaintDevice &, const CardHandOver &)> &compose)
{
    Metrics metrics{};
    for (int id = 1; id < kMetricCount; ++id)
        metrics[size_t(id)] = printer.printEngine()->metric(QPaintDevice::PaintDeviceMetric(id));

    // A cancelled work (the wait cut short when the application quits) gets no more room: its
    // pictures are dropped instead of waiting for a painter that has stopped.
    CommandQueue queue(4, work.cancelFlag());
    Replayer replayer(painter, printer, queue);
    bool unsupported = false;
    const auto send = [&queue, &replayer](PaintCommand c) {
        if (!queue.push(std::move(c)))
            replayer.wake();
    };
    const CardHandOver handOver = [&send](std::shared_ptr<const TEditor_F> page, const QRectF &bounds,
                                          const QTransform &toDevice) {
        PaintCommand c;
        c.card = std::move(page);
        c.cardBounds = bounds;
        c.toDevice = toDevice;
        send(std::move(c));
    };
    try {
        work.run(
            [&] {
                RelayEngine engine(metrics, send);
                {
                    RelayPrinter standIn(engine);
                    QPainter p;
                    if (!p.begin(&standIn))
                        throw KartovoError(QCoreApplication::translate("TPreview_F", "打印失败。"));
                    compose(p, standIn, handOver);
                    p.end();
                }
                unsupported = engine.unsupported();
            },
            BackgroundWork::Input::Held);
    } catch (...) {
        replayer.paintAll();
        throw;
    }
    replayer.paintAll();
    if (unsupported)
        throw KartovoError(QCoreApplication::translate("TPreview_F", "打印失败。"));
}

} // namespace reportprint
