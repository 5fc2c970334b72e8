// The drawn rows of the inspector (colours, fonts, the picture): their dialogs open from a
// click or the keyboard, OK applies the choice at once, Cancel changes nothing, and the
// picture dialog offers only what the picture reader loads.
#include "support_inspector.h"

#include "inspector/Inspector_U.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "i18n/Language.h"
#include "render/PagePainter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QStyle>
#include <QImage>
#include <QImageReader>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Grid = TInspector_F::Grid;

// Runs answer on the dialog of type D once it is the modal window (from inside its exec()).
template <typename D>
void answerNextDialog(std::function<void(D *)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        answer(dlg);
    });
}

} // namespace

class TestInspectorDrawnRows : public QObject
{
    Q_OBJECT
private slots:
    void drawnRowsOpenRealDialogs();
    void keyboardOpensDrawnRows_data();
    void keyboardOpensDrawnRows();
    void pictureFilterOffersOnlyReadableFormats();
    void pictureRowLoadsTheChosenFile();
    void fontDialogStartsOnTheObjectsFont_data();
    void fontDialogStartsOnTheObjectsFont();
    void labelColumnFitsItsLabels();
};

// A click on a drawn row's value cell opens Qt's colour or font dialog; OK applies the choice,
// cancel leaves the object as it was.
void TestInspectorDrawnRows::drawnRowsOpenRealDialogs()
{
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    auto *shape = static_cast<TShape *>(page.addObject(std::make_unique<TShape>()));
    TInspector_F inspector;
    inspector.show();
    auto clickValue = [&](Grid which, const QString &key) {
        QTableWidget *table = inspector.grid(which);
        QTableWidgetItem *item = table->item(inspector.rowOf(which, key) - 1, 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
    };

    inspector.ShowObject(label);
    QString family;
    answerNextDialog<QFontDialog>([&family](QFontDialog *dlg) {
        dlg->setCurrentFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14, QFont::Bold));
        family = dlg->currentFont().family();
        QVERIFY(dlg->currentFont().bold());
        dlg->accept();
    });
    clickValue(Grid::TextGrid, tr("字体"));
    QVERIFY(!family.isEmpty());
    QCOMPARE(label->Font.Name, family);
    QCOMPARE(label->Font.Size, 14);
    QVERIFY(label->Font.Bold);

    inspector.ShowObject(shape);
    answerNextDialog<QColorDialog>([](QColorDialog *dlg) {
        dlg->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dlg->accept();
    });
    clickValue(Grid::ShapeGrid, tr("填充颜色"));
    QCOMPARE(shape->Brush.Color, TColor(0x563412)); // stored blue-green-red
    QCOMPARE(shape->Brush.Style, int(bsSolid));

    answerNextDialog<QColorDialog>([](QColorDialog *dlg) {
        dlg->setCurrentColor(Qt::yellow);
        dlg->reject();
    });
    clickValue(Grid::ShapeGrid, tr("填充颜色"));
    QCOMPARE(shape->Brush.Color, TColor(0x563412));
}

void TestInspectorDrawnRows::keyboardOpensDrawnRows_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("opened"); // which dialog opens, or none
    QTest::newRow("font, Enter") << int(Grid::TextGrid) << tr("字体") << int(Qt::Key_Return) << "font";
    QTest::newRow("font, keypad Enter") << int(Grid::TextGrid) << tr("字体") << int(Qt::Key_Enter) << "font";
    QTest::newRow("back colour, F2") << int(Grid::TextGrid) << tr("文字背景颜色") << int(Qt::Key_F2) << "color";
    QTest::newRow("fill colour, Space") << int(Grid::ShapeGrid) << tr("填充颜色") << int(Qt::Key_Space) << "color";
    QTest::newRow("picture, Enter") << int(Grid::ImageGrid) << tr("图像") << int(Qt::Key_Return) << "picture";
    QTest::newRow("font, a letter") << int(Grid::TextGrid) << tr("字体") << int(Qt::Key_A) << "";
    QTest::newRow("typed row, Enter") << int(Grid::ShapeGrid) << tr("边框大小") << int(Qt::Key_Return) << "";
}

// The keyboard walks to a drawn row and opens its dialog with Enter, F2 or Space.
void TestInspectorDrawnRows::keyboardOpensDrawnRows()
{
    QFETCH(int, which);
    QFETCH(QString, key);
    QFETCH(int, pressed);
    QFETCH(QString, opened);
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    CardObject *objects[] = {page.addObject(std::make_unique<TAALabel>()), page.addObject(std::make_unique<TShape>()),
                             page.addObject(std::make_unique<TRotateImage>())};
    TInspector_F inspector;
    QStringList calls;
    inspector.setColorChooser([&calls](QWidget *, const QColor &) {
        calls << QStringLiteral("color");
        return std::optional<QColor>();
    });
    inspector.setFontChooser([&calls](QWidget *, const QFont &) {
        calls << QStringLiteral("font");
        return std::optional<QFont>();
    });
    inspector.setPictureChooser([&calls](QWidget *) {
        calls << QStringLiteral("picture");
        return QString();
    });
    inspector.show();
    for (CardObject *o : objects) {
        if ((o->kind() == ObjectKind::Text) == (which == Grid::TextGrid)
            && (o->kind() == ObjectKind::Shape) == (which == Grid::ShapeGrid))
            inspector.ShowObject(o);
    }
    QTableWidget *table = inspector.grid(Grid(which));
    QVERIFY(QTest::qWaitForWindowActive(&inspector));
    table->setFocus();
    // Start on the row above and go down with the arrow key, as a person would.
    const int row = inspector.rowOf(Grid(which), key);
    QVERIFY2(row > 1, qPrintable(key));
    table->setCurrentCell(row - 2, 1);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), row - 1);
    QTest::keyClick(table, Qt::Key(pressed));
    QCOMPARE(calls, opened.isEmpty() ? QStringList() : QStringList{opened});
}

// The picture row's file dialog offers what the reader loads; metafiles always failed to load.
void TestInspectorDrawnRows::pictureFilterOffersOnlyReadableFormats()
{
    const QString filter = TInspector_F::pictureFileFilter();
    QVERIFY(!filter.contains(QStringLiteral("emf")));
    QVERIFY(!filter.contains(QStringLiteral("wmf")));
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    const QString patterns = first.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QString &pattern : patterns.split(QLatin1Char(' '))) {
        QVERIFY2(pattern.startsWith(QStringLiteral("*.")), qPrintable(pattern));
        QVERIFY2(readable.contains(pattern.mid(2).toLatin1()), qPrintable(pattern));
    }
}

// "图像" opens the open-picture dialog: OK loads the chosen file into the image at once, a
// file that is no picture gives the error box and the image keeps its picture, Cancel
// changes nothing; the cell is never selected.
void TestInspectorDrawnRows::pictureRowLoadsTheChosenFile()
{
    ErrorLog log;
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("照片.png"));
    QImage red(24, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(good));
    const QString bad = dir.filePath(QStringLiteral("坏.jpg"));
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();

    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    auto *img = static_cast<TRotateImage *>(page.addObject(std::make_unique<TRotateImage>()));
    TInspector_F inspector;
    inspector.show();
    inspector.ShowObject(img);
    QTableWidget *table = inspector.grid(Grid::ImageGrid);
    const int row = inspector.rowOf(Grid::ImageGrid, tr("图像")) - 1;
    const auto choose = [&](const QString &file) {
        answerNextDialog<QFileDialog>([file](QFileDialog *dlg) {
            if (file.isEmpty()) {
                dlg->reject();
                return;
            }
            dlg->selectFile(file);
            static_cast<QDialog *>(dlg)->accept(); // QFileDialog::accept checks the chosen file
        });
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 1)).center());
        QVERIFY(!table->item(row, 1)->isSelected());
    };

    choose(good);
    QCOMPARE(img->Picture.bytes(), goodBytes);
    QVERIFY(log.errors().isEmpty());

    choose(bad);
    QCOMPARE(log.errors().size(), 1);
    QCOMPARE(img->Picture.bytes(), goodBytes);

    choose(QString());
    QCOMPARE(log.errors().size(), 1);
    QCOMPARE(img->Picture.bytes(), goodBytes);
}

void TestInspectorDrawnRows::fontDialogStartsOnTheObjectsFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::newRow("宋体") << "宋体" << 12;
    QTest::newRow("黑体") << "黑体" << 20;
    QTest::newRow("installed family") << "Noto Sans CJK SC" << 9;
}

// The font dialog opens on the object's font: the family it is drawn with (a classic name such
// as 宋体 stands for an installed one) and its size; OK without a change keeps the stored name.
void TestInspectorDrawnRows::fontDialogStartsOnTheObjectsFont()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
    auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    label->Font.Name = name;
    label->Font.Size = size;
    TInspector_F inspector;
    inspector.show();
    inspector.ShowObject(label);
    const QString drawnWith = QFontInfo(render::makeFont(label->Font, 300, 96)).family();

    QFont started;
    answerNextDialog<QFontDialog>([&started](QFontDialog *dlg) {
        started = dlg->currentFont();
        dlg->accept();
    });
    inspector.editDrawnRow(Grid::TextGrid, inspector.rowOf(Grid::TextGrid, QStringLiteral("字体")));
    QCOMPARE(started.family(), drawnWith);
    QCOMPARE(started.pointSize(), size);
    QCOMPARE(label->Font.Name, name);
    QCOMPARE(label->Font.Size, size);
}

// Every grid's label column holds its longest label, in Chinese and in English.
void TestInspectorDrawnRows::labelColumnFitsItsLabels()
{
    for (const i18n::Language language : {i18n::Language::Chinese, i18n::Language::English}) {
        QVERIFY(i18n::install(language));
        TInspector_F inspector;
        inspector.show();
        for (int g = 0; g < TInspector_F::GridCount; ++g) {
            QTableWidget *table = inspector.grid(Grid(g));
            const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
            for (int r = 0; r < table->rowCount(); ++r) {
                const QString label = table->item(r, 0)->text();
                QVERIFY2(table->fontMetrics().horizontalAdvance(label) + margin <= table->columnWidth(0),
                         qPrintable(QStringLiteral("%1 in %2 px").arg(label).arg(table->columnWidth(0))));
            }
        }
        if (language == i18n::Language::English)
            QCOMPARE(inspector.grid(Grid::TextGrid)->item(4, 0)->text(), QStringLiteral("Left (mm)"));
    }
    QVERIFY(i18n::install(i18n::Language::Chinese));
}

QTEST_MAIN(TestInspectorDrawnRows)
#include "tst_inspector_drawn.moc"
