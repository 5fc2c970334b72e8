/*
 * Holds a progress dialog around a single bar that the user cannot close (closeEvent ignored,
 * reject() empty). It also holds BackgroundWork, which runs one function on Qt's global thread
 * pool while the caller spins a nested event loop. The worker's report() stores the latest counts
 * under a mutex and posts at most one queued deliver(), which emits progressed() on the object's
 * thread. run() delivers any pending report, then rethrows an exception the work threw.
 */
#include "widgets/Progress_U.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

TProgress_F::TProgress_F(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_bar(new QProgressBar(this))
{
    setWindowTitle(tr("正在生成图片，请稍候.."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    resize(360, 28);
}

void TProgress_F::setRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(minimum);
}

void TProgress_F::StepIt()
{
    // Clamped at the maximum: with a range of 0 to 100, extra steps keep the bar at 100.
    m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
}

int TProgress_F::position() const
{
    return m_bar->value();
}

void TProgress_F::reject()
{
}

void TProgress_F::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// ---- BackgroundWork --------------------------------------------------------------------------

BackgroundWork::BackgroundWork(QObject *parent)
    : QObject(parent)
{
}

BackgroundWork::~BackgroundWork() = default;

bool BackgroundWork::run(const std::function<void()> &work, Input input)
{
    if (m_running)
        return false;
    m_running = true;
    m_cancel = false;
    std::exception_ptr failure;
    {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        // work and failure are captured by reference; this is valid only because the block waits
        // for the work before leaving.
        watcher.setFuture(QtConcurrent::run([&work, &failure] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        // When the work has already ended, the loop is skipped.
        if (!watcher.isFinished())
            loop.exec(input == Input::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
        // The loop also ends when the application quits. The work is then cancelled but still
        // waited for, since it uses what the caller handed it.
        if (!watcher.isFinished())
            cancel();
        // This runs even after a normal finish, so the work has surely returned before failure is
        // read.
        watcher.waitForFinished();
    }
    // Reports still on their way belong to the work that ended: they are delivered first.
    deliver();
    m_running = false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void BackgroundWork::report(qint64 done, qint64 total)
{
    {
        QMutexLocker lock(&m_mutex);
        m_done = done;
        m_total = total;
    }
    // Only the first report since the last delivery posts a call; reports of 1, 2 and 3 of 10 made
    // before the loop turns give a single progressed(3, 10).
    if (!m_posted.exchange(true))
        QMetaObject::invokeMethod(this, &BackgroundWork::deliver, Qt::QueuedConnection);
}

void BackgroundWork::deliver()
{
    // Clearing the flag lets the next report post again. A delivery queued from an earlier run
    // that arrives after run() has returned is dropped.
    if (!m_posted.exchange(false) || !m_running)
        return;
    qint64 done, total;
    {
        QMutexLocker lock(&m_mutex);
        done = m_done;
        total = m_total;
    }
    emit progressed(done, total);
}
