// "打印选中的记录...": the data editor starts the designer on the table's template with the
// selected records, after its unsaved edits were saved or left out.
#include "support_tabulix.h"
#include "SheetView.h"
#include "XLSheet_U.h"

#include "LoadData_U.h"
#include "common/Paths.h"
#include "data/TableSheetModel.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <limits>

namespace {

const FieldList kFields{{QStringLiteral("name"), 0}};

struct Launch
{
    QString program;
    QStringList arguments;
};

QStringList numberedNames()
{
    QStringList names;
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("r%1").arg(i);
    return names;
}

// A program folder holding the template "证件/工 卡.tml" and, in its table folder, the table
// "人员" of eight records (r1 .. r8 unless named); the editor started on that folder as the
// designer starts it.
class PrintFixture
{
public:
    explicit PrintFixture(const QStringList &names = numberedNames())
    {
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_work.path());
        QDir().mkpath(folder.file(QStringLiteral("template/证件")));
        QFile tml(templatePath());
        if (tml.open(QIODevice::WriteOnly))
            tml.write("template");
        std::vector<std::vector<QVariant>> rows;
        for (const QString &name : names)
            rows.push_back({name});
        QDir().mkpath(tableFolder());
        writeTable(tableFolder() + QStringLiteral("人员.DBF"), {FieldDef{QStringLiteral("name"), FieldType::ftString, 20, false}}, rows);
    }
    ~PrintFixture() { QDir::setCurrent(m_oldCwd); }

    QString templatePath() const { return folder.file(QStringLiteral("template/证件/工 卡.tml")); }
    QString tableFolder() const { return folder.file(QStringLiteral("table/证件/工 卡/")); }
    QString tablePath() const { return tableFolder() + QStringLiteral("人员.DBF"); }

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

void trigger(TXLSheetDesigner &w)
{
    w.findChild<QAction *>(QStringLiteral("myPrintSelected"))->trigger();
}

// The names the designer prints for a records argument: the records of the table file, read
// back with the table code and the designer's own range parser.
QStringList namesPrinted(const QString &tablePath, const QString &records)
{
    ClientDataSet table;
    table.loadFromFile(tablePath);
    QStringList names;
    for (int r : ParseRecordRange(records, std::numeric_limits<int>::max()))
        names << (r < table.recordCount() ? table.cell(r, table.fieldIndex(QStringLiteral("name"))).toString()
                                          : QStringLiteral("(no record %1 in the file)").arg(r + 1));
    return names;
}

// Imports a two-column CSV whose middle line has no name, its first column bound to "name":
// the empty record comes into the grid after the others, as the import dialog adds it.
void importWithEmptyRow(TXLSheetDesigner &w, const QString &folder)
{
    const QString csv = folder + QStringLiteral("/名单.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("姓名,备注\n吴敏,a\n,b\n郑浩,c\n").toUtf8());
    f.close();
    OnDialog<TLoadData_F> import([&](TLoadData_F *d) {
        d->excelButton()->setChecked(true);
        d->setSourcePath(csv);
        QComboBox *combo = d->bindingCombo(0);
        const int index = combo->findText(QStringLiteral("name"));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        d->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    });
    w.findChild<QAction *>(QStringLiteral("myLoadData"))->trigger();
    QVERIFY(import.ran());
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
    void recordsOfTheFile_data();
    void recordsOfTheFile();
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
    QCOMPARE(RecordNumbersText(std::vector<int>(rows.begin(), rows.end())), text);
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
    // The box's own 取消 is the only one.
    QCOMPARE(log.messages.first().choices, QStringList{QStringLiteral("保存")});
    QCOMPARE(f.launches.size(), started ? 1 : 0);
    if (started)
        QCOMPARE(f.launches[0].arguments.mid(4, 2), (QStringList{QStringLiteral("--records"), QStringLiteral("1")}));
    QCOMPARE(readTableTexts(f.tableFolder() + QStringLiteral("人员.DBF")).first().first(), stored);
}

// The grid changed in the ways that once put a row out of step with the file's records, then
// rows selected by name: whether the question saves the edits or 保存 came first, the record
// numbers handed to the designer name exactly those people in the saved file, and the grid
// shows what the file holds with the selection still on them.
void tst_PrintSelected::recordsOfTheFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("savedFirst");   // 保存 before the print, else the print's question
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("emptyRowSelected");
    const QStringList changes{"inserted empty row", "emptied row", "deleted row", "imported empty row", "unsaved edits"};
    for (const QString &change : changes) {
        const QStringList selected = change == QLatin1String("imported empty row") ? QStringList{"张小明", "郑浩"}
                                   : change == QLatin1String("unsaved edits")     ? QStringList{"张小明", "新来的"}
                                                                                   : QStringList{"张小明", "周杰"};
        for (const bool savedFirst : {false, true})
            QTest::addRow("%s, %s", qPrintable(change), savedFirst ? "saved first" : "asked")
                << change << savedFirst << selected << false;
    }
    QTest::newRow("inserted empty row selected too") << "inserted empty row" << false << QStringList{"张小明", "周杰"} << true;
}

void tst_PrintSelected::recordsOfTheFile()
{
    QFETCH(QString, change);
    QFETCH(bool, savedFirst);
    QFETCH(QStringList, selected);
    QFETCH(bool, emptyRowSelected);
    MessageLog log;
    PrintFixture f(QStringList{"王芳", "李强", "张小明", "刘小明", "陈静", "赵磊", "孙丽", "周杰"});
    TXLSheetDesigner w;
    f.start(w);
    TableSheetModel *m = w.sheet();
    if (change == QLatin1String("inserted empty row")) {
        w.grid()->moveTo(2, 0);   // 插入行 above the third row, left empty
        w.findChild<QAction *>(QStringLiteral("XLInsertRows"))->trigger();
        QCOMPARE(m->cellText(3, 0), QStringLiteral("张小明"));
    } else if (change == QLatin1String("emptied row")) {
        w.grid()->moveTo(1, 0);   // 李强's name deleted
        w.findChild<QAction *>(QStringLiteral("XLDelete"))->trigger();
        QVERIFY(m->isEmptyRow(1));
    } else if (change == QLatin1String("deleted row")) {
        w.grid()->moveTo(1, 0);
        w.findChild<QAction *>(QStringLiteral("XLDeleteRows"))->trigger();
        QCOMPARE(m->cellText(1, 0), QStringLiteral("张小明"));
    } else if (change == QLatin1String("imported empty row")) {
        importWithEmptyRow(w, f.folder.path());
        QCOMPARE(m->cellText(10, 0), QStringLiteral("郑浩"));
        QVERIFY(m->isEmptyRow(9));
    } else {
        QVERIFY(m->setCellText(0, 0, QStringLiteral("王芳芳")));
        QVERIFY(m->setCellText(m->recordRows(), 0, QStringLiteral("新来的")));
        w.grid()->moveTo(1, 0);
        w.findChild<QAction *>(QStringLiteral("XLInsertRows"))->trigger();
    }
    QVERIFY(w.isModified());
    if (savedFirst) {
        w.findChild<QAction *>(QStringLiteral("mySave"))->trigger();
        QVERIFY(!w.isModified());
    }

    QList<int> rows = rowsHolding(w, selected);
    QCOMPARE(rows.size(), selected.size());
    if (emptyRowSelected)
        rows << 2;
    selectRows(w, rows);
    log.clear();
    log.choices = {0};   // 保存, if asked
    trigger(w);
    QStringList expected;
    if (!savedFirst)
        expected << QStringLiteral("打印的是已保存的数据：修改数据没有保存，要先保存才能打印。是否保存？");
    QCOMPARE(log.texts(), expected);
    QCOMPARE(f.launches.size(), 1);
    const QString records = f.launches[0].arguments.value(f.launches[0].arguments.indexOf(QStringLiteral("--records")) + 1);
    QCOMPARE(namesPrinted(f.tablePath(), records), selected);

    // The rows are the file's records, and the selection stayed on the people chosen.
    const QList<QStringList> file = readTableTexts(f.tablePath());
    QCOMPARE(m->recordRows(), int(file.size()));
    for (int r = 0; r < m->recordRows(); ++r)
        QCOMPARE(m->cellText(r, 0), file[r].first());
    QCOMPARE(m->rowCount(), m->recordRows() + 1);
    QStringList stillSelected;
    for (int r : w.selectedRecords())
        stillSelected << m->cellText(r, 0);
    QCOMPARE(stillSelected, selected);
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
        // An empty row inserted above the second record, with the entry row: no record, and
        // no question about saving either.
        w.grid()->moveTo(1, 0);
        w.findChild<QAction *>(QStringLiteral("XLInsertRows"))->trigger();
        QVERIFY(w.isModified());
        log.clear();
        selectRows(w, {1, 9});
        trigger(w);
        QCOMPARE(log.texts(), QStringList{QStringLiteral("选中的都是空行，空行不是数据表中的记录，没有可打印的证件。")});
        QVERIFY(f.launches.isEmpty());
        QVERIFY(w.isModified());
    }
    {
        // Another program wrote the table since it was loaded: the rows are not its records
        // any more, so the file is shown again and the person selects anew.
        log.clear();
        PrintFixture f;
        TXLSheetDesigner w;
        f.start(w);
        writeTable(f.tablePath(), {FieldDef{QStringLiteral("name"), FieldType::ftString, 20, false}},
                   {{QStringLiteral("new1")}, {QStringLiteral("r1")}});
        selectRows(w, {0});
        trigger(w);
        QCOMPARE(log.messages.size(), 1);
        QVERIFY2(log.last().contains(QStringLiteral("已被其他程序修改")), qPrintable(log.last()));
        QVERIFY(f.launches.isEmpty());
        QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("new1"));
    }
}

QTEST_MAIN(tst_PrintSelected)
#include "tst_PrintSelected.moc"
