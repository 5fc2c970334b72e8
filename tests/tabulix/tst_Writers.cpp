// The data editor as one of two writers of a table: while it shows a table, a command-line
// import is refused with the editor named; a file changed behind its back is never saved
// over without the user's say (reload, overwrite, save as).
#include "support_tabulix.h"

#include "XLSheet_U.h"
#include "data/TableSheetModel.h"
#include "document/TemplateFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTest>

namespace {

const FieldList kFields{{QStringLiteral("编号"), 0, 0}};

void trigger(TXLSheetDesigner &w, const char *action)
{
    QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}

QStringList column(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out.append(r.value(0));
    return out;
}

QStringList shown(TXLSheetDesigner &w)
{
    QStringList out;
    for (int r = 0; r < w.table().recordCount(); ++r)
        out.append(w.table().cell(r, 0).toString());
    return out;
}

void setRows(const QString &path, const QStringList &values)
{
    std::vector<std::vector<QVariant>> rows;
    for (const QString &v : values)
        rows.push_back({v});
    writeTable(path, {FieldDef{QStringLiteral("编号"), FieldType::ftString, 255, false}}, rows);
}

} // namespace

class tst_Writers : public QObject
{
    Q_OBJECT

    // A program folder with a template, so that the command line and the editor share one
    // table folder.
    EditorFixture m_fixture;
    QString m_template;
    QString m_folder;

    void startEditor(TXLSheetDesigner &w)
    {
        writeFieldList(m_fixture.root() + QStringLiteral("/cdsFieldList.cds"), kFields);
        w.show();
        w.start(m_folder, QStringLiteral("cdsFieldList.cds"));
    }

    int import(const QString &csv, int waitSeconds)
    {
        QProcess p;
        p.start(QStringLiteral(KARTOVO_CLI_PATH),
                {QStringLiteral("import"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                 QStringLiteral("学生"), QStringLiteral("--workbook"), csv, QStringLiteral("--bind"),
                 QStringLiteral("号码=编号"), QStringLiteral("--lock-wait"), QString::number(waitSeconds)});
        p.waitForFinished(120000);
        m_lastError = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString m_lastError;

private slots:
    void initTestCase()
    {
        m_template = m_fixture.root() + QStringLiteral("/prog/template/卡.tml");
        m_folder = m_fixture.root() + QStringLiteral("/prog/table/卡");
        TemplateFile tpl;
        tpl.sName = QStringLiteral("卡");
        tpl.hasFieldList = true;
        tpl.fields = {{QStringLiteral("编号"), 10, 0}};
        tpl.hasPageList = true;
        QDir().mkpath(QFileInfo(m_template).absolutePath());
        QDir().mkpath(m_folder);
        WriteTemplateFile(m_template, tpl);
        QFile csv(m_fixture.root() + QStringLiteral("/new.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("号码\nC1\nC2\n");
    }

    void init() { setRows(m_folder + QStringLiteral("/学生.DBF"), {QStringLiteral("1"), QStringLiteral("2")}); }

    // While the editor shows the table, an import waits and is then refused naming this
    // process; the editor's save keeps its rows. Once the editor closes, the import goes in
    // after them.
    void importWhileEditorShowsTable()
    {
        MessageLog log;
        const QString csv = m_fixture.root() + QStringLiteral("/new.csv");
        const QString table = m_folder + QStringLiteral("/学生.DBF");
        {
            TXLSheetDesigner w;
            startEditor(w);
            QCOMPARE(w.loadedIndex(), 0);
            QCOMPARE(import(csv, 1), 1);
            QVERIFY2(m_lastError.contains(QStringLiteral("学生.DBF"))
                         && m_lastError.contains(QString::number(QCoreApplication::applicationPid())),
                     qPrintable(m_lastError));
            QVERIFY(w.sheet()->setData(w.sheet()->index(2, 0), QStringLiteral("3")));
            log.clear();
            trigger(w, "mySave");
            QCOMPARE(log.texts(), QStringList{QStringLiteral("数据已保存！")});
            QVERIFY(w.close());
        }
        QCOMPARE(import(csv, 1), 0);
        QCOMPARE(column(readTableTexts(table)),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("C1"),
                              QStringLiteral("C2")}));
    }

    // Another writer that takes no lock changes the file; the editor's save asks, and each
    // answer keeps what it says.
    void fileChangedBehindTheEditor_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("fileAfter");
        QTest::addColumn<QStringList>("shownAfter");
        QTest::addColumn<bool>("modifiedAfter");
        const QStringList theirs{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("外")};
        const QStringList ours{QStringLiteral("9"), QStringLiteral("2")};
        QTest::newRow("reload") << 0 << theirs << theirs << false;
        QTest::newRow("overwrite") << 1 << ours << ours << false;
        QTest::newRow("save as") << 2 << theirs << ours << false;
        QTest::newRow("closed") << -1 << theirs << ours << true;
    }
    void fileChangedBehindTheEditor()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, fileAfter);
        QFETCH(QStringList, shownAfter);
        QFETCH(bool, modifiedAfter);
        const QString table = m_folder + QStringLiteral("/学生.DBF");
        const QString copy = m_folder + QStringLiteral("/副本.DBF");
        QFile::remove(copy);
        MessageLog log;
        TXLSheetDesigner w;
        startEditor(w);
        QCOMPARE(w.loadedIndex(), 0);
        QVERIFY(w.sheet()->setData(w.sheet()->index(0, 0), QStringLiteral("9")));
        QVERIFY(w.isModified());

        setRows(table, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("外")});
        log.clear();
        log.choices = {choice};
        if (choice == 2)
            typeIntoNextBox(QStringLiteral("副本"));
        trigger(w, "mySave");
        QCOMPARE(log.messages.size() >= 1, true);
        QCOMPARE(log.messages.first().kind, dialogs::Kind::Choice);
        QVERIFY(log.messages.first().text.contains(QStringLiteral("学生")));
        QCOMPARE(column(readTableTexts(table)), fileAfter);
        QCOMPARE(shown(w), shownAfter);
        QCOMPARE(w.isModified(), modifiedAfter);
        if (choice == 2) {
            QCOMPARE(column(readTableTexts(copy)), shownAfter);
            QCOMPARE(w.tableList()->item(w.loadedIndex())->text(), QStringLiteral("副本"));
        }
        if (choice == -1) {
            // Closing the window asks again; the closed box keeps the window and its edits.
            log.choices = {-1};
            QVERIFY(!w.close());
            QCOMPARE(column(readTableTexts(table)), fileAfter);
        }
        log.answers = {false};
        w.close();
    }
};

QTEST_MAIN(tst_Writers)
#include "tst_Writers.moc"
