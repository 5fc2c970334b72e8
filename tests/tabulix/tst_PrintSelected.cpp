// "打印选中的记录...": the data editor starts the designer on the table's template with the
// selected records, after its unsaved edits were saved or left out.
#include "support_tabulix.h"
#include "SheetView.h"
#include "XLSheet_U.h"

#include "common/Paths.h"
#include "data/TableSheetModel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

const FieldList kFields{{QStringLiteral("name"), 0}};

struct Launch
{
    QString program;
    QStringList arguments;
};

// A program folder holding the template "证件/工 卡.tml" and, in its table folder, the table
// "人员" of eight records; the editor started on that folder as the designer starts it.
class PrintFixture
{
public:
    PrintFixture()
    {
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_work.path());
        QDir().mkpath(folder.file(QStringLiteral("template/证件")));
        QFile tml(templatePath());
        if (tml.open(QIODevice::WriteOnly))
            tml.write("template");
        std::vector<std::vector<QVariant>> rows;
        for (int i = 1; i <= 8; ++i)
            rows.push_back({QStringLiteral("r%1").arg(i)});
        QDir().mkpath(tableFolder());
        writeTable(tableFolder() + QStringLiteral("人员.DBF"), {FieldDef{QStringLiteral("name"), FieldType::ftString, 20, false}}, rows);
    }
    ~PrintFixture() { QDir::setCurrent(m_oldCwd); }

    QString templatePath() const { return folder.file(QStringLiteral("template/证件/工 卡.tml")); }
    QString tableFolder() const { return folder.file(QStringLiteral("table/证件/工 卡/")); }

    void start(TXLSheetDesigner &w)
    {
        writeFieldList(m_work.filePath(QStringLiteral("cdsFieldList.cds")), kFields);
        w.setProcessLauncher([this](const QString &program, const QStringList &arguments) {
            launches.append({program, arguments});
            return true;
        });
        w.show();
        QString arg = tableFolder();
        arg.replace(QLatin1Char(' '), QStringLiteral("%20"));
        w.start(arg, QStringLiteral("cdsFieldList.cds"));
    }

    ProgramFolder folder;
    QList<Launch> launches;

private:
    QTemporaryDir m_work;
    QString m_oldCwd;
};

// Selects whole rows of the grid (0-based), the first one current.
void selectRows(TXLSheetDesigner &w, const QList<int> &rows)
{
    TableSheetModel *m = w.sheet();
    w.grid()->setCurrentIndex(m->index(rows.first(), 0));
    QItemSelection sel;
    for (int r : rows)
        sel.select(m->index(r, 0), m->index(r, m->columnCount() - 1));
    w.grid()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

void trigger(TXLSheetDesigner &w)
{
    w.findChild<QAction *>(QStringLiteral("myPrintSelected"))->trigger();
}

} // namespace

class tst_PrintSelected : public QObject
{
    Q_OBJECT
private slots:
    void rangeText_data();
    void rangeText();
    void startsTheDesigner();
    void unsavedEditsFirst_data();
    void unsavedEditsFirst();
    void nothingToPrint();
};

void tst_PrintSelected::rangeText_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << QList<int>{0} << "1";
    QTest::newRow("runs and single rows") << QList<int>{2, 4, 5, 6} << "3,5-7";
    QTest::newRow("any order, repeated") << QList<int>{9, 1, 0, 9, 3} << "1-2,4,10";
    QTest::newRow("pair") << QList<int>{7, 8} << "8-9";
}

void tst_PrintSelected::rangeText()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, text);
    QCOMPARE(RecordRangeText(std::vector<int>(rows.begin(), rows.end())), text);
}

// Records 3, 5, 6 and 7 selected (and the empty row for new entries, which is no record): the
// designer next to the editor, on the table's template, with the table and "3,5-7".
void tst_PrintSelected::startsTheDesigner()
{
    MessageLog log;
    PrintFixture f;
    TXLSheetDesigner w;
    f.start(w);
    QCOMPARE(w.sheet()->rowCount(), 9);
    selectRows(w, {2, 4, 5, 6, 8});
    QCOMPARE(w.selectedRecords(), (std::vector<int>{2, 4, 5, 6}));

    QAction *print = w.findChild<QAction *>(QStringLiteral("myPrintSelected"));
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("打印选中的记录..."));
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY(w.menuBar()->actions().first()->menu()->actions().contains(print));   // "文件(&F)"
    QVERIFY(w.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions().contains(print));

    trigger(w);
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
    QCOMPARE(f.launches.size(), 1);
    QCOMPARE(f.launches[0].program, paths::join(QCoreApplication::applicationDirPath(), QStringLiteral("kartovo")));
    QCOMPARE(f.launches[0].arguments,
             (QStringList{QStringLiteral("--program-folder"), paths::programFolder(), QStringLiteral("--print"),
                          QStringLiteral("人员"), QStringLiteral("--records"), QStringLiteral("3,5-7"), f.templatePath()}));
}

void tst_PrintSelected::unsavedEditsFirst_data()
{
    QTest::addColumn<int>("answer");     // 保存, 取消, closed
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("stored");  // the first record in the file afterwards
    QTest::newRow("save") << 0 << true << "edited";
    QTest::newRow("cancel button") << 1 << false << "r1";
    QTest::newRow("cancel") << -1 << false << "r1";
}

// The designer prints what the table file holds, by the grid's row numbers: unsaved edits are
// saved first; declining or closing the question prints nothing.
void tst_PrintSelected::unsavedEditsFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, started);
    QFETCH(QString, stored);
    MessageLog log;
    PrintFixture f;
    TXLSheetDesigner w;
    f.start(w);
    QVERIFY(w.sheet()->setData(w.sheet()->index(0, 0), QStringLiteral("edited")));
    QVERIFY(w.isModified());
    selectRows(w, {0});
    log.choices = {answer};
    trigger(w);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("打印的是已保存的数据：修改数据没有保存，要先保存才能打印。是否保存？")});
    QCOMPARE(log.messages.first().choices, (QStringList{QStringLiteral("保存"), QStringLiteral("取消")}));
    QCOMPARE(f.launches.size(), started ? 1 : 0);
    if (started)
        QCOMPARE(f.launches[0].arguments.mid(4, 2), (QStringList{QStringLiteral("--records"), QStringLiteral("1")}));
    QCOMPARE(readTableTexts(f.tableFolder() + QStringLiteral("人员.DBF")).first().first(), stored);
}

void tst_PrintSelected::nothingToPrint()
{
    MessageLog log;
    {
        PrintFixture f;
        TXLSheetDesigner w;
        f.start(w);
        selectRows(w, {8});   // the empty row for new entries only
        trigger(w);
        QCOMPARE(log.texts(), QStringList{QStringLiteral("请先选中要打印的记录（行）。")});
        QVERIFY(f.launches.isEmpty());
        // The table folder of a template that is gone.
        QVERIFY(QFile::remove(f.templatePath()));
        log.clear();
        selectRows(w, {1});
        trigger(w);
        QCOMPARE(log.messages.size(), 1);
        QVERIFY2(log.last().startsWith(QStringLiteral("找不到数据表文件夹")), qPrintable(log.last()));
        QVERIFY(f.launches.isEmpty());
    }
}

QTEST_MAIN(tst_PrintSelected)
#include "tst_PrintSelected.moc"
