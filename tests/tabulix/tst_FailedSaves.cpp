// Saves of the data editor that fail, from every place that saves (another table chosen,
// closing, 退出, 保存): the window, the table shown and its edits stay, the user is told what
// failed, and the table file on disk is the old one, whole.
#include "support_tabulix.h"

#include "XLSheet_U.h"
#include "common/Paths.h"
#include "data/TableSheetModel.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Each way of making a save fail is run with each Entry, giving 4 × 4 = 16 rows.
enum class Failure { ReadOnlyFolder, ReadOnlyFile, FileTooLarge, FolderRenamed };
enum class Entry { Switch, Close, Exit, Save };

// The field list handed to the editor holds the single field name.
const FieldList kFields{{QStringLiteral("name"), 0, 0}};

} // namespace

// These declarations let QTest::addColumn and QFETCH carry the two enums.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Entry)

class tst_FailedSaves : public QObject
{
    Q_OBJECT
private slots:
    void failedSaveKeepsTableAndEdits_data();
    void failedSaveKeepsTableAndEdits();
};

void tst_FailedSaves::failedSaveKeepsTableAndEdits_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Entry>("entry");
    const QList<QPair<const char *, Failure>> failures{{"read-only folder", Failure::ReadOnlyFolder},
                                                       {"read-only file", Failure::ReadOnlyFile},
                                                       {"file too large", Failure::FileTooLarge},
                                                       {"folder renamed", Failure::FolderRenamed}};
    const QList<QPair<const char *, Entry>> entryPoints{
        {"other table", Entry::Switch}, {"close", Entry::Close}, {"退出", Entry::Exit}, {"保存", Entry::Save}};
    for (const auto &f : failures)
        for (const auto &e : entryPoints)
            QTest::addRow("%s, %s", f.first, e.first) << f.second << e.second;
}

void tst_FailedSaves::failedSaveKeepsTableAndEdits()
{
    QFETCH(Failure, failure);
    QFETCH(Entry, entry);
    MessageLog log;
    EditorFixture fx;
    const QString folder = fx.tableFolder();
    QDir().mkpath(folder);
    const FieldDef name{QStringLiteral("name"), FieldType::ftString, 255, false};
    // Table 甲 has two rows and 乙 has one. 甲 is shown first, as the check below requires, and gets
    // the edit.
    writeTable(fx.tablePath(QStringLiteral("甲")), {name}, {{QStringLiteral("张三")}, {QStringLiteral("李四")}});
    writeTable(fx.tablePath(QStringLiteral("乙")), {name}, {{QStringLiteral("王五")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    QCOMPARE(w.tableList()->currentItem()->text(), QStringLiteral("甲"));
    // The index of the table shown, which both the loaded index and the list's current row must
    // keep after the failed save.
    const int shown = w.loadedIndex();
    w.sheet()->setCellText(0, 0, QStringLiteral("修改"));
    QVERIFY(w.isModified());
    // Taken after the edit but before the disk is broken, so this is exactly what the failed save
    // must leave on disk.
    const QByteArray before = readBytes(fx.tablePath(QStringLiteral("甲")));
    const QStringList filesBefore = fileEntries(folder);

    std::unique_ptr<FileSizeLimit> limit;
    // Owner rwx and group/others r-x. Removing WriteOwner makes the folder read-only; the full set
    // is used again to restore it.
    const auto everyoneMay = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Stays the table folder unless the folder is renamed, so the checks after the save read the
    // file wherever it now lies.
    QString movedTo = folder;
    switch (failure) {
    case Failure::ReadOnlyFolder:
        // Without write access to the folder, no new file can be created or renamed inside it.
        QVERIFY(QFile::setPermissions(folder, everyoneMay & ~QFile::WriteOwner));
        break;
    case Failure::ReadOnlyFile:
        QVERIFY(QFile::setPermissions(fx.tablePath(QStringLiteral("甲")), QFile::ReadOwner | QFile::ReadOther));
        break;
    case Failure::FileTooLarge:
        // The table must be over 2048 bytes so that a 1024-byte limit stops any rewrite of it. The
        // limit holds until reset.
        QVERIFY(before.size() > 2048);
        limit = std::make_unique<FileSizeLimit>(1024);
        break;
    case Failure::FolderRenamed:
        movedTo = fx.root() + QStringLiteral("/tables-old");
        QVERIFY(QDir().rename(folder, movedTo));
        break;
    }

    // 保存; a file that went away is "changed by another program": 覆盖.
    log.choices = entry == Entry::Save ? QList<int>{1} : QList<int>{0, 1};
    // Starts true. Close counts as staying when close() refuses, Exit when the window is still
    // visible, and any exception counts as the window having gone.
    bool stayed = true;
    try {
        switch (entry) {
        case Entry::Switch:
            // Choosing row 1 (乙) asks the editor to leave 甲, which has unsaved edits.
            w.tableList()->setCurrentRow(1);
            break;
        case Entry::Close:
            stayed = !w.close();
            break;
        case Entry::Exit:
            w.findChild<QAction *>(QStringLiteral("AFExit"))->trigger();
            stayed = w.isVisible();
            break;
        case Entry::Save:
            w.findChild<QAction *>(QStringLiteral("mySave"))->trigger();
            break;
        }
    } catch (...) {
        stayed = false;
    }
    // The limit and permissions are restored before any check. A failing check returns early, and
    // the temporary folder must still be writable for its removal.
    limit.reset();
    QFile::setPermissions(folder, everyoneMay);
    // movedTo is the folder itself for every failure except the rename, so this reaches the table
    // in all four cases.
    QFile::setPermissions(paths::join(movedTo, QStringLiteral("甲.DBF")), QFile::ReadOwner | QFile::WriteOwner);

    QVERIFY2(stayed && w.isVisible(), "the window went");
    QCOMPARE(w.loadedIndex(), shown);
    QCOMPARE(w.tableList()->currentRow(), shown);
    QVERIFY(w.isModified());
    QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("修改"));
    QStringList errors;
    for (const Dialogs::Message &m : log.messages)
        if (m.kind == Dialogs::Kind::Error)
            errors << m.text;
    // Exactly one error box must appear, and it must name the table file.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("甲.DBF")), qPrintable(errors.first()));
    // The success message must not have been shown.
    QVERIFY(!log.texts().contains(QStringLiteral("数据已保存！")));

    const QString kept = paths::join(movedTo, QStringLiteral("甲.DBF"));
    QCOMPARE(readBytes(kept), before);
    QCOMPARE(readTableTexts(kept), (QList<QStringList>{{QStringLiteral("张三")}, {QStringLiteral("李四")}}));
    // Compares the folder listing with the one taken before the save, which lock files are kept
    // out of.
    QCOMPARE(fileEntries(movedTo), filesBefore);

    // Dropping the edits still works afterwards.
    log.choices = {1};
    QVERIFY(w.close());
}

QTEST_MAIN(tst_FailedSaves)
#include "tst_FailedSaves.moc"
