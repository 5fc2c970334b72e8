// The inspector's rows by which a record decides about an object (显示条件, 颜色映射, 图片映射)
// and a text fits its box (缩小以适应, 最小字号, 最多行数): what a typed value stores, and what
// is refused where it is typed, with the object left as it was.
#include "support_inspector.h"

#include "inspector/Inspector_U.h"

#include "common/Paths.h"
#include "document/PageEditor.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateDocument.h"

#include <QDir>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Grid = TInspector_F::Grid;

// A value committed to a row, as a finished edit commits it.
void commit(TInspector_F &inspector, Grid which, const QString &key, const QString &text)
{
    // rowOf numbers rows from 1 and gives 0 or less for a key the grid lacks, so the value cell
    // sits at row - 1 in column 1. A failed check here returns from commit only, and the calling
    // test still runs on.
    const int row = inspector.rowOf(which, key);
    QVERIFY2(row > 0, qPrintable(key));
    // Setting the value cell's text is enough for the inspector to take or refuse the value. The
    // tests read the outcome straight after this call, so that handling has finished by the time
    // it returns.
    inspector.grid(which)->item(row - 1, 1)->setText(text);
}

} // namespace

// Data-driven checks of the decision and fitting rows, one typed value per case against a single
// label.
class TestInspectorData : public QObject
{
    Q_OBJECT

private slots:
    // Every grid carries the three 显示条件 rows. Text, shape and line also carry the two 颜色映射 rows,
    // image adds the 图片映射 pair, and only text adds the three fitting rows. Barcode has the show
    // rows alone.
    void rowsOfEveryKind_data()
    {
        // The grid goes in as an int because a test column needs a registered type; each use
        // converts it back with Grid(grid).
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("keys");
        const QStringList show{QStringLiteral("显示条件字段"), QStringLiteral("显示条件"), QStringLiteral("显示条件值")};
        const QStringList colours{QStringLiteral("颜色映射字段"), QStringLiteral("颜色映射")};
        QTest::newRow("text") << int(Grid::TextGrid)
                              << show + colours + QStringList{QStringLiteral("缩小以适应"), QStringLiteral("最小字号"), QStringLiteral("最多行数")};
        QTest::newRow("image") << int(Grid::ImageGrid) << show + QStringList{QStringLiteral("图片映射字段"), QStringLiteral("图片映射")};
        QTest::newRow("barcode") << int(Grid::BarcodeGrid) << show;
        QTest::newRow("shape") << int(Grid::ShapeGrid) << show + colours;
        QTest::newRow("line") << int(Grid::LineGrid) << show + colours;
    }

    void rowsOfEveryKind()
    {
        QFETCH(int, grid);
        QFETCH(QStringList, keys);
        TInspector_F inspector;
        for (const QString &key : keys)
            QVERIFY2(inspector.rowOf(Grid(grid), key) > 0, qPrintable(key));
        // 属于其中之一 is the choice that rowsStoreTheKeys later sees stored as ShowOp::In.
        QVERIFY(inspector.pickList(Grid(grid), inspector.rowOf(Grid(grid), QStringLiteral("显示条件"))).contains(QStringLiteral("属于其中之一")));
    }

    // Each value typed: taken, or refused with a note and the object left as it was.
    void typedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");   // taken: what the row shows then; refused: the note's start
        QTest::addColumn<bool>("taken");
        // A taken row must show exactly this text afterwards. For example, "notempty" is accepted
        // as stored and shown back in its list form, 不为空.
        const auto taken = [](const char *name, const char *key, const char *typed, const char *shown) {
            QTest::newRow(name) << QString::fromUtf8(key) << QString::fromUtf8(typed) << QString::fromUtf8(shown) << true;
        };
        // A refused row only needs its note to start with this text, so details after it are not
        // checked.
        const auto refused = [](const char *name, const char *key, const char *typed, const char *note) {
            QTest::newRow(name) << QString::fromUtf8(key) << QString::fromUtf8(typed) << QString::fromUtf8(note) << false;
        };
        taken("condition field", "显示条件字段", "类别", "类别");
        refused("condition field not in the template", "显示条件字段", "班级",
                "“显示条件字段”中的字段“班级”不是模板的字段。模板的字段：类别、部门、姓名");
        taken("comparison from the list", "显示条件", "不为空", "不为空");
        taken("comparison as stored", "显示条件", "notempty", "不为空");
        refused("comparison unknown", "显示条件", "像", "“显示条件”中没有“像”");
        // Spaces around "=" are dropped, lower-case hex comes back upper-case, and entries are
        // joined with the full-width "；". 研发部 is shown before 行政部 even though it was typed second.
        taken("colours", "颜色映射", "行政部=#ff0000; 研发部 = #0000FF", "研发部=#0000FF；行政部=#FF0000");
        refused("colour not a colour", "颜色映射", "行政部=红", "“颜色映射”中“行政部”的颜色“红”无效");
        refused("colour entry without a value", "颜色映射", "=#FF0000", "“颜色映射”的每一项写作“值=颜色”");
        taken("smallest size", "最小字号", "6", "6");
        refused("smallest size not whole", "最小字号", "6.5", "“最小字号”必须是整数");
        // The range includes 0, so only values below it or above 1000 are refused.
        refused("lines below zero", "最多行数", "-1", "“最多行数”必须在 0 到 1000 之间");
        // Character 4 is the "{" that follows "NO.".
        refused("counter without its numbers", "组合内容", "NO.{计数:1,1}", "“组合内容”无法使用：第 4 个字符：计数应写作");
        // Character 1 is the opening "{"; the ":" is followed directly by "}", so the format is
        // empty.
        refused("date without its format", "组合内容", "{入职日期+4年:}", "“组合内容”无法使用：第 1 个字符：“:”后面缺少日期格式");
        taken("counter and date", "组合内容", "NO.{计数:1,1,6} {今天:yyyy}", "NO.{计数:1,1,6} {今天:yyyy}");
    }

    void typedValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(bool, taken);
        // The label is refused by notes, never by errors, which the last check of typedValues
        // confirms for both kinds of case.
        ErrorLog log;
        TemplateDocument document;
        document.setFields({{QStringLiteral("类别"), 20, 0}, {QStringLiteral("部门"), 20, 0}, {QStringLiteral("姓名"), 20, 0}});
        TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
        auto *text = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
        text->Pattern = QStringLiteral("{姓名}");
        TInspector_F inspector;
        // The condition-field row checks a typed name against this document's fields, which is why
        // 班级 is refused.
        inspector.setDocument(&document);
        PageEditor editor(page);
        inspector.ShowPage(&editor);
        inspector.ShowObject(text);
        // The snapshot is taken before the commit so a refused case can show that every field a
        // typed key could touch is unchanged.
        const std::unique_ptr<CardObject> before = text->clone();

        commit(inspector, Grid::TextGrid, key, typed);
        if (taken) {
            QVERIFY2(log.notes().isEmpty(), qPrintable(log.notes().join(u'\n')));
            QCOMPARE(inspector.value(Grid::TextGrid, key), result);
        } else {
            QCOMPARE(log.notes().size(), 1);
            QVERIFY2(log.notes().first().startsWith(result), qPrintable(log.notes().first()));
            const auto &b = static_cast<const TAALabel &>(*before);
            // These five fields cover every key in the table: ShowWhen for the condition rows,
            // ColorMap, MinFontSize, MaxLines, and Pattern for 组合内容.
            QCOMPARE(text->ShowWhen, b.ShowWhen);
            QCOMPARE(text->ColorMap, b.ColorMap);
            QCOMPARE(text->MinFontSize, b.MinFontSize);
            QCOMPARE(text->MaxLines, b.MaxLines);
            QCOMPARE(text->Pattern, b.Pattern);
        }
        QVERIFY(log.errors().isEmpty());
    }

    // What the rows store, as the merge reads it; a fitting text keeps its box.
    void rowsStoreTheKeys()
    {
        // No document is set here, and the condition field 类别 is still taken without a note.
        ErrorLog log;
        TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
        auto *text = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
        text->Caption = QStringLiteral("姓名");
        // AutoSize is on so the width check shows that a typed width survives it.
        text->AutoSize = true;
        TInspector_F inspector;
        PageEditor editor(page);
        inspector.ShowPage(&editor);
        inspector.ShowObject(text);
        commit(inspector, Grid::TextGrid, QStringLiteral("显示条件字段"), QStringLiteral("类别"));
        commit(inspector, Grid::TextGrid, QStringLiteral("显示条件"), QStringLiteral("属于其中之一"));
        commit(inspector, Grid::TextGrid, QStringLiteral("显示条件值"), QStringLiteral("访客|临时"));
        commit(inspector, Grid::TextGrid, QStringLiteral("颜色映射字段"), QStringLiteral("部门"));
        commit(inspector, Grid::TextGrid, QStringLiteral("颜色映射"), QStringLiteral("行政部=#FF0000; 研发部=#0000FF"));
        commit(inspector, Grid::TextGrid, QStringLiteral("缩小以适应"), QStringLiteral("是"));
        // 30 mm at 300 dpi is 30 / 25.4 × 300 ≈ 354.3 pixels, stored as 354.
        commit(inspector, Grid::TextGrid, QStringLiteral("宽度（毫米）"), QStringLiteral("30"));
        commit(inspector, Grid::TextGrid, QStringLiteral("最小字号"), QStringLiteral("6"));
        commit(inspector, Grid::TextGrid, QStringLiteral("最多行数"), QStringLiteral("2"));
        // 属于其中之一 is stored as ShowOp::In, and the values stay one string with "|" between them.
        QCOMPARE(text->ShowWhen, (ShowCondition{QStringLiteral("类别"), ShowOp::In, QStringLiteral("访客|临时")}));
        // #FF0000 compares equal to clRed and #0000FF to clBlue.
        QCOMPARE(text->ColorMap, (ColorValueMap{QStringLiteral("部门"), {{QStringLiteral("行政部"), clRed}, {QStringLiteral("研发部"), clBlue}}}));
        QVERIFY(text->ShrinkToFit);
        QCOMPARE(text->MinFontSize, 6);
        QCOMPARE(text->MaxLines, 2);
        QCOMPARE(text->Width, 354);   // 30 mm at 300 dpi, kept though AutoSize is on
        QCOMPARE(inspector.value(Grid::TextGrid, QStringLiteral("颜色映射")), QStringLiteral("研发部=#0000FF；行政部=#FF0000"));
        QVERIFY2(log.notes().isEmpty(), qPrintable(log.notes().join(u'\n')));
    }

    // A picture map names readable pictures; one inside the program folder is kept relative.
    void pictureMapRow()
    {
        ErrorLog log;
        QTemporaryDir folder;
        // The program folder is pointed at the temporary folder so a picture inside it is stored
        // relative to it; the old folder is put back at the end.
        const QString programFolder = paths::programFolder();
        paths::setProgramFolder(folder.path());
        QDir().mkpath(folder.filePath(QStringLiteral("logos")));
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(folder.filePath(QStringLiteral("logos/red.png"))));
        TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
        auto *image = static_cast<TRotateImage *>(page.addObject(std::make_unique<TRotateImage>()));
        TInspector_F inspector;
        PageEditor editor(page);
        inspector.ShowPage(&editor);
        inspector.ShowObject(image);
        commit(inspector, Grid::ImageGrid, QStringLiteral("图片映射字段"), QStringLiteral("部门"));
        // An absolute path into the program folder is stored relative, as logos/red.png.
        commit(inspector, Grid::ImageGrid, QStringLiteral("图片映射"), QStringLiteral("行政部=") + folder.filePath(QStringLiteral("logos/red.png")));
        QCOMPARE(image->PictureMap.Map.value(QStringLiteral("行政部")), QStringLiteral("logos/red.png"));
        QVERIFY(log.notes().isEmpty());
        // logos/blue.png was never written, so the whole value is refused with one note naming it,
        // and the map keeps only the earlier 行政部 entry.
        commit(inspector, Grid::ImageGrid, QStringLiteral("图片映射"), QStringLiteral("研发部=logos/blue.png"));
        QCOMPARE(log.notes().size(), 1);
        QVERIFY2(log.notes().first().contains(QStringLiteral("logos/blue.png")), qPrintable(log.notes().first()));
        QCOMPARE(image->PictureMap.Map.keys(), QStringList{QStringLiteral("行政部")});
        paths::setProgramFolder(programFolder);
    }
};

// QTEST_MAIN supplies main and runs each private slot. The .moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestInspectorData)
#include "tst_inspector_data.moc"
