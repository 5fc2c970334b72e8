// The shared widgets on their own: the application that turns an exception reaching the event
// loop into a message, and the progress window.
#include "support/TestSupport.h"

#include "widgets/GuardedApplication.h"
#include "widgets/Progress_U.h"

#include <QtTest>

#include <stdexcept>

class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardReportsWhatReachesTheEventLoop();
    void progressWindowStepsAndStaysOpen();
};

void TestWidgets::guardReportsWhatReachesTheEventLoop()
{
    class Thrower : public QObject
    {
    public:
        int seen = 0;
        bool event(QEvent *e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            if (++seen == 1)
                throw std::runtime_error("第一次失败");
            return true;
        }
    };
    MessageRecorder log;
    Thrower thrower;
    const int caughtBefore = GuardedApplication::caught();
    QEvent sent(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &sent));
    QCOMPARE(GuardedApplication::caught(), caughtBefore + 1);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("第一次失败")});
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&thrower);
    QCOMPARE(thrower.seen, 2);
    QCOMPARE(GuardedApplication::caught(), caughtBefore + 1);
}

void TestWidgets::progressWindowStepsAndStaysOpen()
{
    // The progress window advances one step at a time and refuses every request to close.
    TProgress_F progress;
    QCOMPARE(progress.windowTitle(), QStringLiteral("正在生成图片，请稍候.."));
    progress.setRange(0, 3);
    progress.show();
    progress.StepIt();
    progress.StepIt();
    QCOMPARE(progress.position(), 2);
    QVERIFY(!progress.close());
    QTest::keyClick(&progress, Qt::Key_Escape);
    QVERIFY(progress.isVisible());
}

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    TestWidgets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widgets.moc"
