// The progress window shown while card pictures are made for printing, and the runner that
// does long work (export, printing, preview, import) on a pool thread while the window that
// started it stays painted and answers its cancel button.
#pragma once

#include <QDialog>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>

class QProgressBar;

// The progress window. It cannot be closed by the user: the command that made it frees it
// when the work is done.
class TProgress_F : public QDialog
{
    Q_OBJECT
public:
    explicit TProgress_F(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    // Advances the bar by one step.
    void StepIt();
    int position() const;
    QProgressBar *ProgressBar1() const { return m_bar; }

public slots:
    void reject() override;   // Escape closes nothing

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_bar;
};

// Runs one piece of work at a time on a pool thread. run() returns when the work has ended;
// meanwhile the calling thread turns a local event loop of its own, so windows
// repaint, timers fire and, unless input is held, a cancel button can be pressed. The work
// must not touch widgets or other objects of the calling thread: it reports through report()
// and reads cancelFlag().
class BackgroundWork : public QObject
{
    Q_OBJECT
public:
    enum class Input {
        Taken,   // the windows not blocked by a modal one take input (a cancel button)
        Held     // mouse and keys wait until the work is done; painting and timers go on
    };

    explicit BackgroundWork(QObject *parent = nullptr);
    ~BackgroundWork() override;

    // Runs work and waits for it as described above. An exception thrown by work is rethrown
    // here, on the calling thread. Calls while the work runs are refused (false).
    bool run(const std::function<void()> &work, Input input = Input::Taken);
    bool isRunning() const { return m_running; }

    // From the work, on any thread: progressed(done, total) follows on this object's thread
    // with the latest values; reports made faster than the loop turns are merged.
    void report(qint64 done, qint64 total);
    // Asks the work to stop; the flag is cleared when the next run starts.
    void cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }
    const std::atomic_bool *cancelFlag() const { return &m_cancel; }

signals:
    void progressed(qint64 done, qint64 total);

private:
    void deliver();

    std::atomic_bool m_cancel{false};
    std::atomic_bool m_posted{false};
    bool m_running = false;
    QMutex m_mutex;
    qint64 m_done = 0;
    qint64 m_total = 0;
};
