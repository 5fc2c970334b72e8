// Saves that fail, from every place of the designer that saves: the window stays, the edits
// stay, the user is told what failed, and the file on disk is the old one, whole. The program
// runs under its own application object, whose guard must never be needed by these paths.
#include "support_window.h"

#include "app/Main_U.h"
#include "widgets/GuardedApplication.h"

#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace {

// Each value names one way the save is made to fail in the switch below. ReadOnlyFolder,
// FileTooLarge and TypeFolderRenamed act on the opened 卡.tml, while LockedElsewhere and
// UnexpectedException act on a never-saved template (see fresh).
enum class Failure { ReadOnlyFolder, FileTooLarge, LockedElsewhere, TypeFolderRenamed, UnexpectedException };
// Each value is one place in the window that leads to a save; the data function pairs it with
// every Failure, giving 5 × 6 = 30 rows.
enum class Entry { Close, History, New, Open, Exit, Save };

// This test program again, holding the write lock of a file until its input closes.
class LockHolder
{
public:
    // Starts this same executable with "--hold-lock" and the file, which main handles. locked() is
    // true only if the child started and, within 30 s, wrote a line that trims to "locked".
    explicit LockHolder(const QString &file)
    {
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), file});
        m_locked = m_process.waitForStarted() && m_process.waitForReadyRead(30000)
            && m_process.readLine().trimmed() == "locked";
    }
    // Closing the child's input ends its getchar loop in main, so it exits and lets the lock go;
    // the wait is capped at 30 s.
    ~LockHolder()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    bool locked() const { return m_locked; }

private:
    QProcess m_process;
    bool m_locked = false;
};

// Compares both paths after cleanPath, so "a//b.tml" matches "a/b.tml". Returns nullptr when the
// path is not in the history menu, which is why the test verifies the item before triggering it.
QAction *historyItem(const TMain_F &w, const QString &path)
{
    for (QAction *a : w.historyMenu()->actions())
        if (QDir::cleanPath(a->data().toString()) == QDir::cleanPath(path))
            return a;
    return nullptr;
}

} // namespace

// QTest::addColumn and QFETCH can only carry these enums once they are declared as metatypes.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Entry)

class TestFailedSaves : public QObject
{
    Q_OBJECT
private slots:
    void failedSaveKeepsWindowAndEdits_data();
    void failedSaveKeepsWindowAndEdits();
    void recentListFailureAfterAGoodSave();
};

// Builds every failure × entry pair, with rows named like "file too large, 打开".
void TestFailedSaves::failedSaveKeepsWindowAndEdits_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Entry>("entry");
    const QList<QPair<const char *, Failure>> failures{
        {"read-only folder", Failure::ReadOnlyFolder},
        {"file too large", Failure::FileTooLarge},
        {"locked by another process", Failure::LockedElsewhere},
        {"type folder renamed", Failure::TypeFolderRenamed},
        {"unexpected exception", Failure::UnexpectedException}};
    const QList<QPair<const char *, Entry>> entryPoints{
        {"close", Entry::Close}, {"历史", Entry::History}, {"新建", Entry::New},
        {"打开", Entry::Open},   {"退出", Entry::Exit},    {"保存", Entry::Save}};
    for (const auto &f : failures)
        for (const auto &e : entryPoints)
            QTest::addRow("%s, %s", f.first, e.first) << f.second << e.second;
}

void TestFailedSaves::failedSaveKeepsWindowAndEdits()
{
    QFETCH(Failure, failure);
    QFETCH(Entry, entry);
    ProgramFolder folder;
    MessageLog log;
    const QString typeFolder = folder.file(QStringLiteral("template/证件"));
    const QString other = writeSampleTemplate(typeFolder, QStringLiteral("其他"), {QStringLiteral("正面")});
    const QString card = writeSampleTemplate(typeFolder, QStringLiteral("卡"), {QStringLiteral("正面")});
    // A template never saved goes where the library dialog says; the test answers for it.
    const QString newCard = paths::join(typeFolder, QStringLiteral("新卡.tml"));
    // For these two failures a fresh blank template is edited, so the save goes through the
    // save-as chooser to 新卡.tml; the others save over the opened 卡.tml.
    const bool fresh = failure == Failure::LockedElsewhere || failure == Failure::UnexpectedException;

    int asked = 0;
    TMain_F w;
    // The open and new-template choosers only count their calls. asked must stay 0, so a failed
    // save has to stop the command before it asks for a file.
    w.setOpenChooser([&](QWidget *) { ++asked; return other; });
    w.setNewTemplateDialog([&](QWidget *) { ++asked; return other; });
    // For UnexpectedException the chooser throws from inside the save path; otherwise it answers
    // 新卡 in the type folder.
    w.setSaveAsChooser([&](QWidget *) -> std::optional<TemplateTarget> {
        if (failure == Failure::UnexpectedException)
            throw std::runtime_error("注入的故障");
        return TemplateTarget{typeFolder + QLatin1Char('/'), QStringLiteral("新卡")};
    });
    w.show();
    // other is opened first so that it is in the history menu for Entry::History.
    QVERIFY(w.OpenTemplate(other));
    if (fresh)
        w.NewBlankTemplate();
    else
        QVERIFY(w.OpenTemplate(card));
    const QString name = w.document().name();
    QVERIFY(historyItem(w, other));

    // The edit that must survive.
    TEditor_F *page = w.ActivePageSurface();
    auto text = std::make_unique<TAALabel>();
    text->Caption = QStringLiteral("未保存的修改");
    page->addObject(std::move(text));
    w.markModified();
    const int objects = page->objectCount();
    // Taken before any failure is set up; the kept file must still equal these bytes afterwards.
    const QByteArray before = readBytes(card);
    const QStringList filesBefore = fileEntries(typeFolder);

    std::unique_ptr<LockHolder> holder;
    std::unique_ptr<FileSizeLimit> limit;
    const auto everyoneMay = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QString movedTo = typeFolder;
    switch (failure) {
    case Failure::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(typeFolder, everyoneMay & ~QFile::WriteOwner));
        break;
    case Failure::FileTooLarge:
        // The card must be over 2048 bytes, so the 1024-byte limit cuts a rewrite of it short.
        QVERIFY(before.size() > 2048);
        limit = std::make_unique<FileSizeLimit>(1024);
        break;
    case Failure::LockedElsewhere:
        holder = std::make_unique<LockHolder>(newCard);
        QVERIFY(holder->locked());
        break;
    case Failure::TypeFolderRenamed:
        // After the rename the opened path no longer exists; the old file is then looked for at
        // movedTo.
        movedTo = folder.file(QStringLiteral("template/证件（旧）"));
        QVERIFY(QDir().rename(typeFolder, movedTo));
        break;
    case Failure::UnexpectedException:
        break;
    }

    // Index 0 answers the save-changes question with its first choice, 保存.
    log.choices = {0};   // 保存
    log.answers = {true};   // the file changed on disk (moved away): overwrite it
    // Only Close can clear this through close() returning true; an exception escaping any trigger
    // also counts as the window lost.
    bool stayed = true;
    try {
        switch (entry) {
        case Entry::Close:
            stayed = !w.close();
            break;
        case Entry::History:
            historyItem(w, other)->trigger();
            break;
        case Entry::New:
            w.action(QStringLiteral("atNew"))->trigger();
            break;
        case Entry::Open:
            w.action(QStringLiteral("atOpen"))->trigger();
            break;
        case Entry::Exit:
            w.action(QStringLiteral("atExit"))->trigger();
            break;
        case Entry::Save:
            w.action(QStringLiteral("atSave"))->trigger();
            break;
        }
    } catch (...) {
        stayed = false;
    }
    limit.reset();
    holder.reset();
    QFile::setPermissions(typeFolder, everyoneMay);

    QVERIFY2(stayed && w.isVisible(), "the window went");
    QCOMPARE(asked, 0);
    // The same name, modified flag, page object and object count show that the edit survived.
    QCOMPARE(w.document().name(), name);
    QVERIFY(w.isModified());
    QCOMPARE(w.ActivePageSurface(), page);
    QCOMPARE(page->objectCount(), objects);

    // Said once, with what went wrong; never a success.
    QStringList errors;
    for (const Dialogs::Message &m : log.messages)
        if (m.kind == Dialogs::Kind::Error)
            errors << m.text;
    // Exactly one error box is expected, not one per failed step.
    QCOMPARE(errors.size(), 1);
    QVERIFY(!log.texts().contains(QStringLiteral("模板已保存成功！")));
    // For example, the "locked by another process" row expects the error to name 新卡.tml, and the
    // injected exception must show its own text.
    const QString want = failure == Failure::UnexpectedException ? QStringLiteral("注入的故障")
                         : fresh                                  ? QStringLiteral("新卡.tml")
                                                                  : QStringLiteral("卡.tml");
    QVERIFY2(errors.first().contains(want), qPrintable(errors.first()));

    // The files as they were: the old template whole, nothing half-written beside it.
    const QString kept = paths::join(movedTo, QStringLiteral("卡.tml"));
    QCOMPARE(readBytes(kept), before);
    QCOMPARE(ReadTemplateFile(kept).pages.size(), size_t(1));
    // The same directory listing means no temporary or partial file was left beside the template.
    QCOMPARE(fileEntries(movedTo), filesBefore);
    QVERIFY(!QFile::exists(newCard));
}

// The template is written, the recent list is not: both are said, the success first, and the
// command that asked for the save goes on.
void TestFailedSaves::recentListFailureAfterAGoodSave()
{
    ProgramFolder folder;
    MessageLog log;
    const QString types = folder.file(QStringLiteral("template/证件"));
    const QString other = writeSampleTemplate(types, QStringLiteral("其他"), {QStringLiteral("正面")});
    QString target = QStringLiteral("新卡");
    TMain_F w;
    w.setSaveAsChooser([&](QWidget *) { return std::optional<TemplateTarget>(TemplateTarget{types + QLatin1Char('/'), target}); });
    w.show();
    QVERIFY(w.OpenTemplate(other));
    const QString history = folder.file(QStringLiteral("cfg/History.dat"));
    QVERIFY(QFile::exists(history));
    // History.dat is made read-only, so the template can be written but the recent list cannot.
    QVERIFY(QFile::setPermissions(history, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Loads page 0 of the saved template into a fresh editor and counts its objects.
    const auto objectsSaved = [&](const QString &name) {
        TEditor_F saved;
        saved.LoadContent(ReadTemplateFile(paths::join(types, name + QStringLiteral(".tml"))).pages.at(0).bContext);
        return saved.objectCount();
    };

    w.NewBlankTemplate();
    w.ActivePageSurface()->addObject(std::make_unique<TShape>());
    w.markModified();
    w.action(QStringLiteral("atSave"))->trigger();
    // Two messages are expected: the success first, then an error that names History.dat.
    QCOMPARE(log.messages.size(), 2);
    QCOMPARE(log.messages.at(0).text, QStringLiteral("模板已保存成功！"));
    QCOMPARE(log.messages.at(1).kind, Dialogs::Kind::Error);
    QVERIFY2(log.messages.at(1).text.contains(QStringLiteral("History.dat")), qPrintable(log.messages.at(1).text));
    // The save still counts even though the recent list failed.
    QVERIFY(!w.isModified());
    QCOMPARE(objectsSaved(QStringLiteral("新卡")), 1);

    // Closing with 保存 saves, says the list could not be written, and closes.
    w.NewBlankTemplate();
    w.ActivePageSurface()->addObject(std::make_unique<TShape>());
    w.ActivePageSurface()->addObject(std::make_unique<TShape>());
    w.markModified();
    target = QStringLiteral("新卡二");
    log.clear();
    log.choices = {0};
    // close() returning true shows that the list failure did not stop the closing command.
    QVERIFY(w.close());
    QCOMPARE(log.messages.size(), 2);
    QVERIFY(log.messages.at(1).text.contains(QStringLiteral("History.dat")));
    QCOMPARE(objectsSaved(QStringLiteral("新卡二")), 2);
    // Gives write access back so the program folder can be removed.
    QFile::setPermissions(history, QFile::ReadOwner | QFile::WriteOwner);
}

// Whatever gets past a window's own handling is shown as an error box, and the events that
// follow are still delivered.
int main(int argc, char *argv[])
{
    // Helper mode run by LockHolder: take the lock and report it on stdout.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        QCoreApplication app(argc, argv);
        FileWriteLock lock(QString::fromLocal8Bit(argv[2]));
        // Without the lock it exits with 1 and never prints "locked", so LockHolder::locked() is
        // false.
        if (!lock.tryAcquire(0))
            return 1;
        std::puts("locked");
        std::fflush(stdout);
        // Holds the lock until the parent closes this process's input.
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    GuardedApplication app(argc, argv);
    TestFailedSaves test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failedsaves.moc"
