// The designer's record view: the page on view shows a record's card exactly as the output
// makes it, while selection, dragging and undo keep working on the template; stepping,
// jumping and searching never write the template or the table; tables that are empty,
// missing, unreadable or changed on disk are told about, not crashed on.
#include "support_window.h"

#include "app/Main_U.h"
#include "app/RecordBar.h"
#include "app/RecordBrowser.h"
#include "designer/DesignSurface.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"

#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "render/PagePainter.h"
#include "store/ClientDataSet.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

const QRect kPhoto(150, 20, 90, 120);
const QColor kDesigned(128, 128, 128);

QString writeJpeg(const QString &path, const QColor &color, int w = 300, int h = 400)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, EncodeJpeg(img, 95));
    return path;
}

QByteArray hashOf(const QString &path)
{
    return QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256);
}

// A card with a bound name, a department composed by a pattern, a bound photo (grey as
// designed) and a frame; a table 名单 of three card holders (the third one's photo missing)
// and an empty table 空表.
struct Fixture
{
    ProgramFolder folder;
    QString templatePath;
    QString tableFolder;
    QString tablePath;
    QStringList photos;

    explicit Fixture(int fitMode = fmStretch)
    {
        TEditor_F page(QStringLiteral("正面"), 260, 160, 72);
        page.Color = clWhite;
        auto name = std::make_unique<TAALabel>();
        name->setBounds(QRect(10, 10, 120, 24));
        name->Caption = QStringLiteral("姓名");
        name->Hint = QStringLiteral("姓名");
        name->Font.Size = 12;
        name->Font.Color = clBlack;
        name->Effect.Transparent = true;
        page.addObject(std::move(name));
        auto department = std::make_unique<TAALabel>();
        department->setBounds(QRect(10, 50, 120, 24));
        department->Pattern = QStringLiteral("部门：{部门}");
        department->Font.Size = 12;
        department->Font.Color = clBlack;
        department->Effect.Transparent = true;
        page.addObject(std::move(department));
        auto photo = std::make_unique<TRotateImage>();
        photo->setBounds(kPhoto);
        photo->Hint = QStringLiteral("照片");
        photo->Stretch = true;
        photo->UniqueSize = false;
        photo->FitMode = fitMode;
        QImage grey(30, 40, QImage::Format_RGB32);
        grey.fill(kDesigned);
        photo->Picture.loadFromBytes(EncodeJpeg(grey, 95));
        page.addObject(std::move(photo));
        auto frame = std::make_unique<TShape>();
        frame->setBounds(QRect(0, 0, 260, 160));
        frame->Brush.Style = bsClear;
        page.addObject(std::move(frame));

        TemplateFile tpl;
        tpl.sName = QStringLiteral("卡");
        tpl.hasFieldList = true;
        tpl.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("部门"), 20, 0}, {QStringLiteral("照片"), 255, 1}};
        tpl.hasPageList = true;
        PageRecord rec;
        rec.sName = page.Caption;
        rec.iWidth = page.Width;
        rec.iHeight = page.Height;
        rec.bContext = page.SaveContent();
        tpl.pages.push_back(rec);
        templatePath = folder.file(QStringLiteral("template/测试/卡.tml"));
        QDir().mkpath(QFileInfo(templatePath).absolutePath());
        WriteTemplateFile(templatePath, tpl);

        tableFolder = TableFolderFor(templatePath, folder.path());
        QDir().mkpath(tableFolder);
        photos << writeJpeg(folder.file(QStringLiteral("photos/红.jpg")), Qt::red)
               << writeJpeg(folder.file(QStringLiteral("photos/蓝.jpg")), Qt::blue, 400, 300)
               << folder.file(QStringLiteral("photos/没有.jpg"));
        tablePath = paths::join(tableFolder, QStringLiteral("名单.DBF"));
        writeTable(tablePath, {{QStringLiteral("张三"), QStringLiteral("研发部"), photos[0]},
                               {QStringLiteral("Anna"), QStringLiteral("市场部"), photos[1]},
                               {QStringLiteral("王五"), QStringLiteral("行政部"), photos[2]}});
        writeTable(paths::join(tableFolder, QStringLiteral("空表.DBF")), {});
    }

    static void writeTable(const QString &path, const QList<QStringList> &rows)
    {
        ClientDataSet table;
        for (const char *f : {"姓名", "部门", "照片"})
            table.addFieldDef(QString::fromUtf8(f), FieldType::ftString, 255);
        table.createDataSet();
        for (const QStringList &row : rows)
            table.appendRow({row[0], row[1], row[2]});
        table.saveToFile(path);
    }

    // The card of row as printing makes it: the template's page merged with the record.
    QImage outputCard(const TEditor_F &page, int row) const
    {
        ClientDataSet table;
        table.loadFromFile(tablePath);
        const RecordTexts texts(table, 0, table.recordCount(),
                                {QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("照片")});
        return render::renderPage(*FillCard(CardTemplate(page), texts, row)).convertToFormat(QImage::Format_RGB32);
    }
};

// The page on view as the screen shows it, without the grid.
QImage shown(TMain_F &w)
{
    w.designer()->setGridVisible(false);
    PageView *view = w.activeFrame()->pageView();
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The design view's picture of a page: fields as their names.
QImage designed(const TEditor_F &page)
{
    PageView view(const_cast<TEditor_F *>(&page));
    view.refresh();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor photoColor(const QImage &card)
{
    return card.pixelColor(kPhoto.center());
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 30 && qAbs(a.green() - b.green()) < 30 && qAbs(a.blue() - b.blue()) < 30;
}

} // namespace

class TestRecordView : public QObject
{
    Q_OBJECT
private slots:
    void showsTheRecordAsPrinted_data();
    void showsTheRecordAsPrinted();
    void designViewShowsFieldNames();
    void neverWritesTemplateOrTable();
    void editingKeepsSelectionAndUndo();
    void jumpAndSearch_data();
    void jumpAndSearch();
    void tablesWithoutRecords_data();
    void tablesWithoutRecords();
    void readsTheTableAgainWhenItChanges();
};

void TestRecordView::showsTheRecordAsPrinted_data()
{
    QTest::addColumn<int>("fitMode");
    QTest::newRow("stretch") << int(fmStretch);
    QTest::newRow("fit inside") << int(fmFitInside);
    QTest::newRow("fill, centre") << int(fmFillCentre);
}

// Every record's card on view is the output's card of that record, pixel for pixel; a photo
// that is missing leaves the designed picture and is named in the note.
void TestRecordView::showsTheRecordAsPrinted()
{
    QFETCH(int, fitMode);
    Fixture f(fitMode);
    MessageLog log;
    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(f.templatePath));
    QVERIFY(w.recordView());
    QCOMPARE(w.records()->table(), QStringLiteral("名单"));
    const TEditor_F &page = *w.ActivePageSurface();
    const QColor expected[] = {Qt::red, Qt::blue, kDesigned};
    for (int row : {0, 1, 2, 1, 0}) {
        w.records()->setCurrent(row);
        const QImage card = shown(w);
        QCOMPARE(card, f.outputCard(page, row));
        QVERIFY2(near(photoColor(card), expected[row]), qPrintable(photoColor(card).name()));
        QCOMPARE(w.recordBar()->numberBox()->text(), QString::number(row + 1));
        QCOMPARE(w.recordBar()->countLabel()->text(), QStringLiteral("/ 3"));
        QCoreApplication::sendPostedEvents();
        const QString note = w.recordBar()->noteLabel()->text();
        QCOMPARE(note.contains(QDir::toNativeSeparators(f.photos[2])) || note.contains(f.photos[2]), row == 2);
    }
    QVERIFY(log.messages.isEmpty());
}

// Switched off (Ctrl+R), the page shows its fields' names; a step (Alt+Right) switches it back
// on; Ctrl+F goes to the search box.
void TestRecordView::designViewShowsFieldNames()
{
    Fixture f;
    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(f.templatePath));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    PageView *view = w.activeFrame()->pageView();
    view->setFocus();
    const QImage record = shown(w);
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!w.recordView());
    const QImage design = shown(w);
    QCOMPARE(design, designed(*w.ActivePageSurface()));
    QVERIFY(design != record);
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(w.recordView());
    QCOMPARE(w.records()->current(), 1);
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w.records()->current(), 0);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.recordBar()->searchBox()->hasFocus());
}

// Stepping, jumping, searching, changing tables and switching views leave both files byte for
// byte as they were and the template's page untouched.
void TestRecordView::neverWritesTemplateOrTable()
{
    Fixture f;
    MessageLog log;
    const QByteArray templateHash = hashOf(f.templatePath);
    const QByteArray tableHash = hashOf(f.tablePath);
    const QStringList tableFiles = fileEntries(f.tableFolder);
    {
        TMain_F w;
        w.show();
        QVERIFY(w.OpenTemplate(f.templatePath));
        const QByteArray content = w.ActivePageSurface()->SaveContent();
        RecordBar *bar = w.recordBar();
        for (int i = 0; i < 4; ++i) {
            w.action(QStringLiteral("atNextRecord"))->trigger();
            shown(w);
        }
        w.action(QStringLiteral("atPrevRecord"))->trigger();
        retype(bar->numberBox(), QStringLiteral("3"));
        QVERIFY(bar->jumpToTyped());
        retype(bar->searchBox(), QStringLiteral("研发"));
        QVERIFY(bar->findNext());
        bar->tableBox()->setCurrentIndex(bar->tableBox()->findText(QStringLiteral("空表")));
        emit bar->tableBox()->activated(bar->tableBox()->currentIndex());
        shown(w);
        w.action(QStringLiteral("atRecordView"))->trigger();
        shown(w);
        QVERIFY(!w.isModified());
        QCOMPARE(w.ActivePageSurface()->SaveContent(), content);   // not even in memory
    }
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(hashOf(f.templatePath), templateHash);
    QCOMPARE(hashOf(f.tablePath), tableHash);
    QCOMPARE(fileEntries(f.tableFolder), tableFiles);
}

// The selection and the undo history stay through a change of record; an object dragged in the
// record view moves in the template, and its card shows it there.
void TestRecordView::editingKeepsSelectionAndUndo()
{
    Fixture f;
    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(f.templatePath));
    DesignSurface *designer = w.designer();
    TEditor_F &page = *w.ActivePageSurface();
    CardObject *photo = page.objectAt(2);
    designer->setSelection({photo});
    designer->beginChange();
    photo->Left -= 8;
    QVERIFY(designer->endChange());
    QCOMPARE(designer->undoDepth(), 1);

    w.action(QStringLiteral("atNextRecord"))->trigger();
    shown(w);
    QCOMPARE(designer->selection(), QList<CardObject *>{photo});
    QCOMPARE(designer->undoDepth(), 1);
    QCOMPARE(designer->designedPage(), &page);

    // A drag on the card moves the template's object, one undo step.
    PageView *view = w.activeFrame()->pageView();
    const QPoint grip = view->toView(QRectF(photo->bounds()).center()).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, grip);
    QTest::mouseMove(view, grip + QPoint(20, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, grip + QPoint(20, 0));
    QVERIFY(photo->Left > kPhoto.left());
    QCOMPARE(designer->undoDepth(), 2);
    QVERIFY(w.isModified());
    designer->clearSelection();   // the handles are no part of the card
    const QImage card = shown(w);
    QCOMPARE(card, f.outputCard(page, 1));
    QVERIFY(near(card.pixelColor(photo->bounds().center()), Qt::blue));

    designer->setSelection({photo});
    w.atUndoCmdExecute();   // undo puts back copies of the objects
    QCOMPARE(page.objectAt(2)->Left, kPhoto.left() - 8);
    QCOMPARE(designer->selection(), QList<CardObject *>{page.objectAt(2)});
}

void TestRecordView::jumpAndSearch_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");    // into the number box ("" = none)
    QTest::addColumn<QString>("search");   // into the search box ("" = none)
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("note");

    QTest::newRow("jump") << 0 << "3" << "" << 2 << "" << "";
    QTest::newRow("jump past the end") << 0 << "4" << "" << 0 << "“4”不是记录号：请输入 1 到 3 之间的整数。" << "";
    QTest::newRow("jump to 0") << 1 << "0" << "" << 1 << "“0”不是记录号：请输入 1 到 3 之间的整数。" << "";
    QTest::newRow("jump to a word") << 1 << "二" << "" << 1 << "“二”不是记录号：请输入 1 到 3 之间的整数。" << "";
    QTest::newRow("search a later record") << 0 << "" << "行政" << 2 << "" << "";
    QTest::newRow("search round the end") << 2 << "" << "研发" << 0 << "" << "";
    QTest::newRow("search any field, any case") << 0 << "" << "ANN" << 1 << "" << "";
    QTest::newRow("search the photo's path") << 0 << "" << "没有.jpg" << 2 << "" << "";
    QTest::newRow("nothing found") << 1 << "" << "赵六" << 1 << "" << "没有记录含有“赵六”。";
}

void TestRecordView::jumpAndSearch()
{
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(QString, search);
    QFETCH(int, to);
    QFETCH(QString, message);
    QFETCH(QString, note);

    Fixture f;
    MessageLog log;
    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(f.templatePath));
    RecordBar *bar = w.recordBar();
    w.records()->setCurrent(from);
    if (!typed.isEmpty()) {
        retype(bar->numberBox(), typed);
        QTest::keyClick(bar->numberBox(), Qt::Key_Return);
    }
    if (!search.isEmpty()) {
        retype(bar->searchBox(), search);
        QTest::keyClick(bar->searchBox(), Qt::Key_Return);
    }
    QCOMPARE(w.records()->current(), to);
    QCOMPARE(bar->numberBox()->text(), QString::number(to + 1));
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!note.isEmpty())
        QCOMPARE(bar->noteLabel()->text(), note);
}

void TestRecordView::tablesWithoutRecords_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("note");

    QTest::newRow("no table folder") << "no folder" << "没有数据表：页面显示字段名。";
    QTest::newRow("only an empty table") << "empty" << "数据表“空表”没有记录：页面显示字段名。";
    QTest::newRow("unreadable table") << "damaged" << "无法读取数据表“名单”：";
    QTest::newRow("table removed while on view") << "removed" << "数据表“空表”没有记录：页面显示字段名。";
}

// Without a record to show, the page shows the design view's field names and the note says
// why; nothing is reported in a box and no file changes.
void TestRecordView::tablesWithoutRecords()
{
    QFETCH(QString, setUp);
    QFETCH(QString, note);

    Fixture f;
    MessageLog log;
    if (setUp == QLatin1String("no folder"))
        QVERIFY(QDir(f.tableFolder).removeRecursively());
    if (setUp == QLatin1String("empty"))
        QVERIFY(QFile::remove(f.tablePath));
    if (setUp == QLatin1String("damaged"))
        QVERIFY(writeBytes(f.tablePath, "not a table"));
    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(f.templatePath));
    if (setUp == QLatin1String("removed")) {
        QVERIFY(w.records()->hasRecord());
        QVERIFY(QFile::remove(f.tablePath));
        QTRY_VERIFY(!w.records()->hasRecord());
    }
    QVERIFY(w.recordView());
    QVERIFY(!w.records()->hasRecord());
    QVERIFY2(w.recordBar()->noteLabel()->text().startsWith(note), qPrintable(w.recordBar()->noteLabel()->text()));
    QCOMPARE(w.recordBar()->countLabel()->text(), QStringLiteral("/ 0"));
    QVERIFY(!w.action(QStringLiteral("atNextRecord"))->isEnabled());
    w.stepRecord(1);
    QCOMPARE(shown(w), designed(*w.ActivePageSurface()));
    QVERIFY(log.messages.isEmpty());
}

// The data editor saves the table: the view reads it again, keeping its place.
void TestRecordView::readsTheTableAgainWhenItChanges()
{
    Fixture f;
    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(f.templatePath));
    w.records()->setCurrent(1);
    Fixture::writeTable(f.tablePath, {{QStringLiteral("张三"), QStringLiteral("研发部"), f.photos[0]},
                                      {QStringLiteral("李四"), QStringLiteral("市场部"), f.photos[0]},
                                      {QStringLiteral("王五"), QStringLiteral("行政部"), f.photos[2]},
                                      {QStringLiteral("赵六"), QStringLiteral("财务部"), f.photos[1]}});
    QTRY_COMPARE(w.recordBar()->countLabel()->text(), QStringLiteral("/ 4"));
    QCOMPARE(w.records()->current(), 1);
    const QImage card = shown(w);
    QCOMPARE(card, f.outputCard(*w.ActivePageSurface(), 1));
    QVERIFY(near(photoColor(card), Qt::red));
}

QTEST_MAIN(TestRecordView)
#include "tst_recordview.moc"
