// The property window driven the way a person drives it: typing into the real grid cells and
// picking from their drop-down lists.
#include "support_inspector.h"

#include "inspector/Inspector_U.h"

#include "designer/DesignSurface.h"
#include "widgets/Dialogs.h"
#include "app/Main_U.h"
#include "common/Paths.h"
#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateDocument.h"
#include "render/PagePainter.h"
#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Grid = TInspector_F::Grid;

// Ends editing the way leaving the cell does.
void closeEditor(QTableWidget *table, QWidget *editor)
{
    // closeEditor is a protected slot of the table view, reached by name through the meta-object.
    // With NoHint the editor is released without moving to another cell.
    QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    // The released editor is only scheduled for deletion. Delivering the deferred deletes now
    // destroys it, so the next editItem on the cell opens a fresh editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the value cell's editor, replaces its text by typing, then closes the editor.
void typeInto(TInspector_F &inspector, Grid which, const QString &key, const QString &text)
{
    QTableWidget *table = inspector.grid(which);
    // rowOf counts from 1 and gives 0 or less for an unknown key; the table row is one less, and
    // column 1 holds the value.
    const int row = inspector.rowOf(which, key);
    QVERIFY2(row > 0, qPrintable(key));
    QTableWidgetItem *item = table->item(row - 1, 1);
    table->setCurrentItem(item);
    table->editItem(item);
    QWidget *editor = table->indexWidget(table->model()->index(row - 1, 1));
    QVERIFY(editor);
    // The editor is either a line edit or an editable combo box. For a combo the text goes into
    // its line edit; a combo without one fails the QVERIFY.
    QLineEdit *edit = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        edit = combo->lineEdit();
    QVERIFY(edit);
    // Selecting everything makes the typed keys replace the old text.
    edit->selectAll();
    // Sending an empty string as keys would leave the old text, so an empty value is made by
    // deleting the selection with Backspace.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    closeEditor(table, editor);
}

// Picks a choice from the drop-down list of a row.
void pick(TInspector_F &inspector, Grid which, const QString &key, const QString &choice)
{
    QTableWidget *table = inspector.grid(which);
    const int row = inspector.rowOf(which, key);
    QVERIFY(row > 0);
    QTableWidgetItem *item = table->item(row - 1, 1);
    table->editItem(item);
    // Only a combo box is accepted as the row's editor. findText needs the exact choice text.
    auto *combo = qobject_cast<QComboBox *>(table->indexWidget(table->model()->index(row - 1, 1)));
    QVERIFY2(combo, qPrintable(key));
    const int i = combo->findText(choice);
    QVERIFY2(i >= 0, qPrintable(choice));
    combo->setCurrentIndex(i);
    closeEditor(table, combo);
}


} // namespace

class TestInspector : public QObject
{
    Q_OBJECT
private slots:
    void millimetres();
    void numberRows_data();
    void numberRows();
    void pageResolutionKeepsSize();
    void bindingListsPerKind_data();
    void bindingListsPerKind();
    void rejectedBarcodeValue();
    void lockAndHiddenRows();
    void enumerationsAndDefaults();
    void lockThroughMainWindow();
    void twoDimensionalCodeRows();
    void missingFontFamilyKeepsItsName();
    void editsAreUndoSteps();
    void modifiedMark_data();
    void modifiedMark();
    void noGridOutlivesItsPage();
};

void TestInspector::millimetres()
{
    // Collects the notes, so the refusal text below can be checked.
    ErrorLog log;
    // Page 243 × 153 pixels at 72 pixels per inch.
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    auto *text = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    text->AutoSize = false;
    text->Left = 100;
    TInspector_F inspector;
    inspector.ShowPage(&page);
    inspector.ShowObject(text);
    QCOMPARE(inspector.currentGridKind(), TInspector_F::TextGrid);
    const QString left = tr("左边坐标（毫米）"), width = tr("宽度（毫米）");
    // 100 px at 72 per inch is 100 × 25.4 / 72 = 35.27778 mm, shown with five decimals.
    QCOMPARE(inspector.value(Grid::TextGrid, left), QStringLiteral("35.27778"));

    // Zoom is a view transform: the rows read the same at 200 %.
    inspector.SetZoomFactor(2.0);
    inspector.ShowObject(text);
    QCOMPARE(inspector.value(Grid::TextGrid, left), QStringLiteral("35.27778"));

    typeInto(inspector, Grid::TextGrid, width, QStringLiteral("85.6"));
    // 85.6 mm at 72 per inch is 85.6 × 72 / 25.4 ≈ 242.65, stored as 243 px.
    QCOMPARE(text->Width, 243);
    QCOMPARE(text->Left, 100); // the other rows are applied again unchanged
    inspector.ShowObject(text);
    // The row then reads 243 × 25.4 / 72 = 85.725 mm, not the typed 85.6.
    QCOMPARE(inspector.value(Grid::TextGrid, width), QStringLiteral("85.72500"));

    // Letters are refused when the cell is left: nothing is stored, the cell shows the object.
    typeInto(inspector, Grid::TextGrid, width, QStringLiteral("ab"));
    QCOMPARE(text->Width, 243);
    QCOMPARE(inspector.value(Grid::TextGrid, width), QStringLiteral("85.72500"));
    // The note quotes the row's name and the refused text.
    QCOMPARE(log.notes(), QStringList{QStringLiteral("“宽度（毫米）”不是有效的数值：“ab”，请重新输入！")});

    // Typing into the caption follows every keystroke.
    typeInto(inspector, Grid::TextGrid, tr("文本"), QStringLiteral("Li Si"));
    QCOMPARE(text->Caption, QStringLiteral("Li Si"));
}

// The ranges traced by the rows: width greater than 0 and at most 10000, resolution a whole number
// from 1 to 65535, alpha from 0 to 100. A decimal comma is not a number.
void TestInspector::numberRows_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString w = QStringLiteral("宽度（毫米）"), l = QStringLiteral("左边坐标（毫米）");
    QTest::newRow("page width, letters") << int(Grid::PageGrid) << w << "abc" << "“宽度（毫米）”不是有效的数值：“abc”，请重新输入！";
    QTest::newRow("page width, empty") << int(Grid::PageGrid) << w << "" << "“宽度（毫米）”不能为空，请输入一个数值！";
    QTest::newRow("page width, zero") << int(Grid::PageGrid) << w << "0" << "“宽度（毫米）”必须大于 0 且不大于 10000，请重新输入！";
    QTest::newRow("page width, huge") << int(Grid::PageGrid) << w << "99999" << "“宽度（毫米）”必须大于 0 且不大于 10000，请重新输入！";
    QTest::newRow("page width, decimal comma") << int(Grid::PageGrid) << w << "85,6" << "“宽度（毫米）”不是有效的数值：“85,6”，请重新输入！";
    QTest::newRow("resolution, fraction") << int(Grid::PageGrid) << "像素" << "72.5" << "“像素”必须是整数，请重新输入！";
    QTest::newRow("resolution, negative") << int(Grid::PageGrid) << "像素" << "-300" << "“像素”必须在 1 到 65535 之间，请重新输入！";
    QTest::newRow("text left, letters") << int(Grid::TextGrid) << l << "x1" << "“左边坐标（毫米）”不是有效的数值：“x1”，请重新输入！";
    QTest::newRow("text width, negative") << int(Grid::TextGrid) << w << "-5" << "“宽度（毫米）”必须大于 0 且不大于 10000，请重新输入！";
    QTest::newRow("text alpha") << int(Grid::TextGrid) << "透明度" << "101" << "“透明度”必须在 0 到 100 之间，请重新输入！";
    QTest::newRow("shape pen") << int(Grid::ShapeGrid) << "边框大小" << "wide" << "“边框大小”不是有效的数值：“wide”，请重新输入！";
}

// Every number row refuses what is not a number it takes, names itself, stores nothing and
// shows the object's value again.
void TestInspector::numberRows()
{
    QFETCH(int, grid);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ErrorLog log;
    TEditor_F page(QStringLiteral("正面"), 595, 842, 72);
    auto *text = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    text->AutoSize = false;
    CardObject *shape = page.addObject(std::make_unique<TShape>());
    TInspector_F inspector;
    inspector.ShowPage(&page);
    // The page grid needs no object shown; the other two grids need the matching object.
    const Grid which = Grid(grid);
    if (which == Grid::TextGrid)
        inspector.ShowObject(text);
    else if (which == Grid::ShapeGrid)
        inspector.ShowObject(shape);
    QVERIFY2(inspector.rowOf(which, key) > 0, qPrintable(key));
    const QString before = inspector.value(which, key);
    // The saved content is compared byte for byte, so a refused entry may change nothing on the
    // page, not only the row.
    const QByteArray pageBefore = page.SaveContent();
    const QSize sizeBefore(page.Width, page.Height);
    typeInto(inspector, which, key, typed);
    QCOMPARE(log.notes(), QStringList{message});
    QCOMPARE(inspector.value(which, key), before);
    QCOMPARE(page.SaveContent(), pageBefore);
    QCOMPARE(QSize(page.Width, page.Height), sizeBefore);
}

void TestInspector::pageResolutionKeepsSize()
{
    TEditor_F page(QStringLiteral("正面"), 595, 842, 72);
    auto *shape = page.addObject(std::make_unique<TShape>());
    shape->Left = 100;
    TInspector_F inspector;
    inspector.ShowPage(&page);
    // 595 px at 72 per inch is 595 × 25.4 / 72 ≈ 209.90277 mm.
    QCOMPARE(inspector.value(Grid::PageGrid, tr("宽度（毫米）")), QStringLiteral("209.90277"));
    QCOMPARE(inspector.value(Grid::PageGrid, tr("像素")), QStringLiteral("72"));

    typeInto(inspector, Grid::PageGrid, tr("像素"), QStringLiteral("300"));
    // The page's resolution is kept in Tag.
    QCOMPARE(page.Tag, 300);
    QCOMPARE(inspector.resolution(), 300);
    // Changing the resolution keeps the millimetre size and recomputes the pixel size from it.
    QCOMPARE(page.Width, MmToPixels(300, 209.90277f));
    QCOMPARE(page.Height, MmToPixels(300, PixelsToMm(72, 842)));
    // Object positions stay in pixels and are not rescaled with the page.
    QCOMPARE(shape->Left, 100);

    // Typing a width changes the width only.
    const int height = page.Height;
    typeInto(inspector, Grid::PageGrid, tr("宽度（毫米）"), QStringLiteral("85.6"));
    QCOMPARE(page.Width, MmToPixels(300, 85.6f));
    QCOMPARE(page.Height, height);

    typeInto(inspector, Grid::PageGrid, tr("页面名称"), QStringLiteral("Back"));
    QCOMPARE(page.Caption, QStringLiteral("Back"));
}

// Each field entry is name, size, type. "姓名" is text, "照片" an image and "编号" a number: text binds
// to text and number fields, an image to image fields, a barcode to number fields only.
void TestInspector::bindingListsPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withFields");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("text") << int(ObjectKind::Text) << true << QStringList{"姓名", "编号"};
    QTest::newRow("image") << int(ObjectKind::Image) << true << QStringList{"照片"};
    QTest::newRow("barcode") << int(ObjectKind::BarCode) << true << QStringList{"编号"};
    QTest::newRow("no fields") << int(ObjectKind::Text) << false << QStringList{};
}

void TestInspector::bindingListsPerKind()
{
    QFETCH(int, kind);
    QFETCH(bool, withFields);
    QFETCH(QStringList, expected);

    TemplateDocument document;
    if (withFields)
        document.setFields({{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("照片"), 0, 1}, {QStringLiteral("编号"), 0, 2}});
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    CardObject *obj = page.addObject(CreateCardObject(ObjectKind(kind)));
    TInspector_F inspector;
    inspector.setDocument(&document);
    inspector.ShowPage(&page);
    inspector.ShowObject(obj);
    const Grid which = inspector.currentGridKind();
    const int row = inspector.rowOf(which, tr("数据绑定"));
    QCOMPARE(inspector.pickList(which, row), expected);

    // With no fields there is no choice to pick.
    if (expected.isEmpty())
        return;
    // The real drop-down offers the same names, and picking one binds the object.
    QTableWidget *table = inspector.grid(which);
    // Opens the real editor only to read its items, and closes it before pick opens it again.
    table->editItem(table->item(row - 1, 1));
    auto *combo = qobject_cast<QComboBox *>(table->indexWidget(table->model()->index(row - 1, 1)));
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    QCOMPARE(offered, expected);
    closeEditor(table, combo);
    pick(inspector, which, tr("数据绑定"), expected.last());
    // The binding is stored in Hint.
    QCOMPARE(obj->Hint, expected.last());
}

void TestInspector::rejectedBarcodeValue()
{
    ErrorLog log;
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    auto *bar = static_cast<TBarCode *>(page.addObject(std::make_unique<TBarCode>()));
    bar->BarType = barcode::bcCode_2_5_industrial;
    TInspector_F inspector;
    inspector.ShowPage(&page);
    inspector.ShowObject(bar);
    QCOMPARE(inspector.value(Grid::BarcodeGrid, tr("类型")), barcode::displayName(barcode::bcCode_2_5_industrial));

    // A letter is refused when the cell is left: the barcode keeps the value it had before the
    // cell was edited, and the cell shows it.
    typeInto(inspector, Grid::BarcodeGrid, tr("值"), QStringLiteral("12"));
    typeInto(inspector, Grid::BarcodeGrid, tr("值"), QStringLiteral("12a"));
    QCOMPARE(bar->BarCode(), QStringLiteral("12"));
    QCOMPARE(inspector.value(Grid::BarcodeGrid, tr("值")), QStringLiteral("12"));
    // Exactly one note for the refused value, carrying the row's name and the typed text.
    QCOMPARE(log.notes().size(), 1);
    QVERIFY(log.notes().first().startsWith(QStringLiteral("“值”无法使用：")));
    QVERIFY(log.notes().first().contains(QStringLiteral("12a")));

    // Nothing of it comes back on an unrelated edit.
    pick(inspector, Grid::BarcodeGrid, tr("隐藏"), tr("是"));
    QCOMPARE(bar->Visible, false);
    QCOMPARE(bar->BarCode(), QStringLiteral("12"));

    typeInto(inspector, Grid::BarcodeGrid, tr("值"), QStringLiteral("345"));
    QCOMPARE(bar->BarCode(), QStringLiteral("345"));
    // A valid value later adds no note, and no error box appears at any point.
    QCOMPARE(log.notes().size(), 1);
    QVERIFY(log.errors().isEmpty());

    // An EAN-13 value of the wrong length or check digit is refused the same way.
    pick(inspector, Grid::BarcodeGrid, tr("类型"), barcode::displayName(barcode::bcCodeEAN13));
    typeInto(inspector, Grid::BarcodeGrid, tr("值"), QStringLiteral("590123412345"));
    // The stored value is read back rather than compared with the typed digits, so the test does
    // not depend on how the value is stored.
    const QString ean = bar->BarCode();
    typeInto(inspector, Grid::BarcodeGrid, tr("值"), QStringLiteral("590123412345X"));
    QCOMPARE(bar->BarCode(), ean);
    // The second refusal adds the second note.
    QCOMPARE(log.notes().size(), 2);
}

void TestInspector::lockAndHiddenRows()
{
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    CardObject *line = page.addObject(std::make_unique<TLMDTechnicalLine>());
    TInspector_F inspector;
    inspector.ShowPage(&page);
    inspector.ShowObject(line);
    QCOMPARE(inspector.value(Grid::LineGrid, tr("锁定")), tr("否"));
    QCOMPARE(inspector.pickList(Grid::LineGrid, inspector.rowOf(Grid::LineGrid, tr("锁定"))),
             (QStringList{tr("是"), tr("否")}));

    pick(inspector, Grid::LineGrid, tr("锁定"), tr("是"));
    // The lock is stored in Tag, 1 for locked and 0 for not.
    QCOMPARE(line->Tag, 1);
    pick(inspector, Grid::LineGrid, tr("隐藏"), tr("是"));
    // "隐藏" is the inverse of Visible.
    QCOMPARE(line->Visible, false);
    pick(inspector, Grid::LineGrid, tr("锁定"), tr("否"));
    QCOMPARE(line->Tag, 0);
    // Any text but "是" means no.
    typeInto(inspector, Grid::LineGrid, tr("隐藏"), QStringLiteral("x"));
    QCOMPARE(line->Visible, true);
}

// A family the desktop lacks ("宋体") comes back from the font dialog as the family shown in its
// place; changing only the size keeps the stored name.
void TestInspector::missingFontFamilyKeepsItsName()
{
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    label->Font.Name = QStringLiteral("宋体");
    TInspector_F inspector;
    inspector.ShowPage(&page);
    inspector.ShowObject(label);
    // The family the system actually uses for the stored name, which the chooser returns as if the
    // user had left it alone.
    const QString shown = QFontInfo(QFont(label->Font.Name)).family();
    // The chooser replaces the font dialog, so the row's edit takes this font without showing
    // anything.
    inspector.setFontChooser([shown](QWidget *, const QFont &) { return std::optional<QFont>(QFont(shown, 22)); });
    inspector.editDrawnRow(Grid::TextGrid, inspector.rowOf(Grid::TextGrid, tr("字体")));
    // The returned family is the substitute for the stored one, so the stored "宋体" is kept and
    // only the size changes.
    QCOMPARE(label->Font.Name, QStringLiteral("宋体"));
    QCOMPARE(label->Font.Size, 22);

    // Another family picked is taken.
    inspector.setFontChooser([](QWidget *, const QFont &) { return std::optional<QFont>(QFont(QStringLiteral("Noto Sans CJK SC"), 22)); });
    inspector.editDrawnRow(Grid::TextGrid, inspector.rowOf(Grid::TextGrid, tr("字体")));
    // A family other than the substitute replaces the stored name.
    QCOMPARE(label->Font.Name, QStringLiteral("Noto Sans CJK SC"));
}

// A QR code: its level and encoding rows, a composed value, and a value too long for it
// refused where it is typed.
void TestInspector::twoDimensionalCodeRows()
{
    // Page 600 × 600 pixels at 300 per inch.
    TEditor_F page(QStringLiteral("正面"), 600, 600, 300);
    auto *bar = static_cast<TBarCode *>(page.addObject(std::make_unique<TBarCode>()));
    bar->SetBarCode(QStringLiteral("123"));
    TInspector_F inspector;
    ErrorLog log;
    inspector.ShowPage(&page);
    inspector.ShowObject(bar);
    pick(inspector, Grid::BarcodeGrid, tr("类型"), QStringLiteral("QR 码"));
    QCOMPARE(bar->BarType, int(barcode::bcQRCode));
    // Shown again after the type change, before the level row is read.
    inspector.ShowObject(bar);
    const QStringList levels = inspector.pickList(Grid::BarcodeGrid, inspector.rowOf(Grid::BarcodeGrid, tr("纠错等级")));
    QCOMPARE(levels.size(), 5);
    pick(inspector, Grid::BarcodeGrid, tr("纠错等级"), levels.last());
    // The stored level is the value of the last choice offered for QR codes, not its index.
    QCOMPARE(bar->ECLevel, barcode::ecLevelChoices(barcode::bcQRCode).back().value);
    pick(inspector, Grid::BarcodeGrid, tr("字符编码"), QStringLiteral("GB18030"));
    QCOMPARE(bar->Encoding, int(barcode::veGb18030));
    pick(inspector, Grid::BarcodeGrid, tr("字符编码"), QStringLiteral("UTF-8"));
    QCOMPARE(bar->Encoding, int(barcode::veUtf8));
    // The text is set on the grid item directly, without an editor, and the object's Pattern still
    // follows it.
    inspector.grid(Grid::BarcodeGrid)->item(inspector.rowOf(Grid::BarcodeGrid, tr("组合内容")) - 1, 1)
        ->setText(QStringLiteral("{姓名} {工号}"));
    QCOMPARE(bar->Pattern, QStringLiteral("{姓名} {工号}"));
    QVERIFY(log.errors().isEmpty());

    // 3 058 digits are one more than a version 40 symbol holds at level H: the value is refused
    // when the cell is left, and the code keeps the value it had.
    typeInto(inspector, Grid::BarcodeGrid, tr("值"), QString(3058, QLatin1Char('7')));
    QCOMPARE(bar->BarCode(), QStringLiteral("123"));
    QCOMPARE(log.notes().size(), 1);
    QVERIFY(log.errors().isEmpty());
}

void TestInspector::enumerationsAndDefaults()
{
    ErrorLog log;
    TEditor_F page(QStringLiteral("正面"), 243, 153, 72);
    auto *bar = static_cast<TBarCode *>(page.addObject(std::make_unique<TBarCode>()));
    bar->SetBarCode(QStringLiteral("123"));
    TInspector_F inspector;
    inspector.ShowPage(&page);
    inspector.ShowObject(bar);
    // Row 1 is the type row; it offers one entry per barcode type.
    QCOMPARE(inspector.pickList(Grid::BarcodeGrid, 1).size(), barcode::kBarTypeCount);
    QCOMPARE(inspector.value(Grid::BarcodeGrid, tr("对齐")), tr("居中"));

    // The type list shows readable names, one per type.
    const QStringList types = inspector.pickList(Grid::BarcodeGrid, 1);
    // As a set the names keep the full count, so no two types share a display name.
    QCOMPARE(QSet<QString>(types.begin(), types.end()).size(), barcode::kBarTypeCount);
    QVERIFY(types.contains(QStringLiteral("QR 码")));
    pick(inspector, Grid::BarcodeGrid, tr("类型"), barcode::displayName(barcode::bcCode128B));
    QCOMPARE(bar->BarType, int(barcode::bcCode128B));
    QCOMPARE(inspector.value(Grid::BarcodeGrid, tr("类型")), barcode::displayName(barcode::bcCode128B));
    pick(inspector, Grid::BarcodeGrid, tr("文字位置"), tr("右上角"));
    QCOMPARE(bar->TextPosition, int(tpTopRight));
    // A text that matches no choice leaves the property as it was.
    typeInto(inspector, Grid::BarcodeGrid, tr("文字位置"), QStringLiteral("?"));
    QCOMPARE(bar->TextPosition, int(tpTopRight));
    // A number that does not parse is refused; the property keeps its value.
    typeInto(inspector, Grid::BarcodeGrid, tr("比率"), QStringLiteral("x"));
    // 2.0 is the ratio the new barcode already had.
    QCOMPARE(bar->Ratio, 2.0);
    // One note, from the ratio. The text position that matched no choice was dropped without a
    // note.
    QCOMPARE(log.notes().size(), 1);
    typeInto(inspector, Grid::BarcodeGrid, tr("系数"), QStringLiteral("3"));
    QCOMPARE(bar->Modul, 3);

    auto *image = static_cast<TRotateImage *>(page.addObject(std::make_unique<TRotateImage>()));
    inspector.ShowObject(image);
    typeInto(inspector, Grid::ImageGrid, tr("旋转角度"), QStringLiteral("90"));
    QCOMPARE(image->Angle, 90.0);
    // Whole degrees only.
    typeInto(inspector, Grid::ImageGrid, tr("旋转角度"), QStringLiteral("45.5"));
    // The fractional angle is refused and adds the second note.
    QCOMPARE(image->Angle, 90.0);
    QCOMPARE(log.notes().size(), 2);
    QCOMPARE(inspector.value(Grid::ImageGrid, tr("适应方式")), tr("拉伸"));
    pick(inspector, Grid::ImageGrid, tr("适应方式"), tr("填满（按人脸裁剪）"));
    QCOMPARE(image->FitMode, int(fmFillFace));

    auto *shape = static_cast<TShape *>(page.addObject(std::make_unique<TShape>()));
    inspector.ShowObject(shape);
    pick(inspector, Grid::ShapeGrid, tr("是否透明"), tr("是"));
    // Transparent is stored as the clear brush style.
    QCOMPARE(shape->Brush.Style, int(bsClear));
    inspector.setColorChooser([](QWidget *, const QColor &) { return std::optional<QColor>(QColor(Qt::red)); });
    inspector.editDrawnRow(Grid::ShapeGrid, inspector.rowOf(Grid::ShapeGrid, tr("填充颜色")));
    QCOMPARE(shape->Brush.Color, clRed);
    // Picking a fill colour also turns the brush back to solid.
    QCOMPARE(shape->Brush.Style, int(bsSolid));
}

void TestInspector::lockThroughMainWindow()
{
    // The main window runs with a temporary program folder. The window lives in the inner block,
    // so it is destroyed before the folder setting is cleared.
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    ErrorLog log;
    {
        TMain_F w;
        w.show();
        TEditor_F *page = w.ActivePageSurface();
        QVERIFY(page);
        CardObject *shape = page->addObject(std::make_unique<TShape>());
        w.designer()->setSelection({shape});
        TInspector_F &inspector = *w.inspector();
        QCOMPARE(inspector.currentObject(), shape);
        // Two objects selected: the inspector keeps what it showed.
        CardObject *line = page->addObject(std::make_unique<TLMDTechnicalLine>());
        w.designer()->setSelection({line, shape});
        // With two objects selected the inspector keeps the grid it showed.
        QCOMPARE(inspector.currentObject(), shape);
        QCOMPARE(inspector.currentGridKind(), Grid::ShapeGrid);
        w.designer()->setSelection({shape});
        // Cleared here, so the lock pick alone has to set the modified mark.
        w.setModified(false);

        pick(inspector, Grid::ShapeGrid, tr("锁定"), tr("是"));
        QCOMPARE(shape->Tag, 1);
        // The designer's limitCount follows the lock: 1 after locking and 0 after unlocking.
        QCOMPARE(w.designer()->limitCount(), 1);
        QVERIFY(w.isModified());
        pick(inspector, Grid::ShapeGrid, tr("锁定"), tr("否"));
        QCOMPARE(shape->Tag, 0);
        QCOMPARE(w.designer()->limitCount(), 0);
        QVERIFY(log.errors().isEmpty());
        // Cleared before the window is destroyed at the end of the block.
        w.setModified(false);
    }
    paths::setProgramFolder(QString());
}

// Every inspector edit is one step of the designer's undo history: a value typed key by key, a
// font picked in its dialog, a page size; an earlier designer command stays its own step.
void TestInspector::editsAreUndoSteps()
{
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    ErrorLog log;
    {
        TMain_F w;
        w.show();
        TEditor_F *page = w.ActivePageSurface();
        auto *first = static_cast<TAALabel *>(page->addObject(std::make_unique<TAALabel>()));
        first->AutoSize = false;
        CardObject *second = page->addObject(std::make_unique<TShape>());
        w.designer()->setSelection({second});
        // A designer command before the inspector edits, which must stay its own undo step.
        w.action(QStringLiteral("atSendToBack"))->trigger();
        QCOMPARE(page->indexOf(second), 0);

        w.designer()->setSelection({first});
        TInspector_F &inspector = *w.inspector();
        const int widthBefore = first->Width;
        typeInto(inspector, Grid::TextGrid, tr("宽度（毫米）"), QStringLiteral("85.6"));
        // 85.6 mm on the default page gives 243 px, the same value as on the 72-per-inch page
        // above.
        QCOMPARE(first->Width, 243);
        const QString fontBefore = first->Font.Name;
        inspector.setFontChooser([](QWidget *, const QFont &) { return std::optional<QFont>(QFont(QStringLiteral("Noto Serif CJK SC"), 20)); });
        inspector.editDrawnRow(Grid::TextGrid, inspector.rowOf(Grid::TextGrid, tr("字体")));
        QCOMPARE(first->Font.Size, 20);

        w.action(QStringLiteral("atUndoCmd"))->trigger();          // the font only
        // The object is fetched from the page again after each undo instead of reusing the earlier
        // pointer.
        first = static_cast<TAALabel *>(page->objectAt(1));
        QCOMPARE(first->Font.Name, fontBefore);
        QCOMPARE(first->Width, 243);
        // The font undo leaves the send-to-back in place: the shape is still first.
        QCOMPARE(page->objectAt(0)->kind(), ObjectKind::Shape);
        w.action(QStringLiteral("atUndoCmd"))->trigger();          // the typed width, all its keys
        first = static_cast<TAALabel *>(page->objectAt(1));
        QCOMPARE(first->Width, widthBefore);
        QCOMPARE(page->objectAt(0)->kind(), ObjectKind::Shape);
        w.action(QStringLiteral("atUndoCmd"))->trigger();          // the send to back
        // The third undo reverses the send-to-back, so the text is first again.
        QCOMPARE(page->objectAt(0)->kind(), ObjectKind::Text);

        // A page edit is a step too, and undone with the page.
        w.designer()->clearSelection();
        QCOMPARE(inspector.currentGridKind(), Grid::PageGrid);
        const int pageWidth = page->Width;
        typeInto(inspector, Grid::PageGrid, tr("宽度（毫米）"), QStringLiteral("100"));
        // 100 mm × 72 / 25.4 ≈ 283.46, stored as 283 px.
        QCOMPARE(page->Width, 283);
        w.action(QStringLiteral("atUndoCmd"))->trigger();
        QCOMPARE(page->Width, pageWidth);
        // After the undo the row reads 209.90277 again, the millimetre value of 595 px.
        QCOMPARE(inspector.value(Grid::PageGrid, tr("宽度（毫米）")), QStringLiteral("209.90277"));
        QVERIFY(log.errors().isEmpty());
        w.setModified(false);
    }
    paths::setProgramFolder(QString());
}

void TestInspector::modifiedMark_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("autoSize");  // AutoSize / AutoWidth of the object
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");  // empty: the text the row shows, typed again
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("note");   // part of the message that refuses the entry
    const int text = int(ObjectKind::Text), bar = int(ObjectKind::BarCode);
    const QString width = QStringLiteral("宽度（毫米）"), height = QStringLiteral("高度（毫米）");
    QTest::newRow("letters") << text << false << width << "abc" << false << "不是有效的数值";
    QTest::newRow("same value") << text << false << width << "" << false << "";
    // 20.0 mm gives the same pixel width as the 20 mm the object was made with, so nothing
    // changes.
    QTest::newRow("same value, other digits") << text << false << width << "20.0" << false << "";
    QTest::newRow("new value") << text << false << width << "30" << true << "";
    // An auto-sized text refuses width and height with a note naming the automatic size, yet it
    // takes a new caption.
    QTest::newRow("auto-size text width") << text << true << width << "30" << false << "自动大小";
    QTest::newRow("auto-size text height") << text << true << height << "30" << false << "自动大小";
    QTest::newRow("auto-size text caption") << text << true << QStringLiteral("文本") << "Li Si" << true << "";
    // An auto-width barcode refuses only the width; its height is still taken.
    QTest::newRow("auto-width barcode length") << bar << true << width << "60" << false << "自动宽度";
    QTest::newRow("auto-width barcode height") << bar << true << height << "30" << true << "";
    QTest::newRow("barcode width") << bar << false << width << "60" << true << "";
}

// Only an entry that changes the page marks the template modified (the title's "*", the save
// question on closing); a refused entry says why and leaves the object as it was.
void TestInspector::modifiedMark()
{
    QFETCH(int, kind);
    QFETCH(bool, autoSize);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(bool, modified);
    QFETCH(QString, note);
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    ErrorLog log;
    {
        TMain_F w;
        w.show();
        TEditor_F *page = w.ActivePageSurface();
        CardObject *obj = nullptr;
        Grid grid = Grid::TextGrid;
        if (kind == int(ObjectKind::Text)) {
            auto text = std::make_unique<TAALabel>();
            text->Caption = QStringLiteral("张三");
            text->AutoSize = autoSize;
            obj = page->addObject(std::move(text));
        } else {
            auto code = std::make_unique<TBarCode>();
            code->SetBarCode(QStringLiteral("12345678"));
            code->AutoWidth = autoSize;
            obj = page->addObject(std::move(code));
            grid = Grid::BarcodeGrid;
        }
        // 20 mm wide in the page's pixels, with a height of 120 px.
        obj->setBounds(QRect(10, 10, MmToPixels(page->resolution(), 20), 120));
        // Auto-sized objects take their computed size before the bounds are recorded, so `before`
        // is what a refused entry must leave.
        render::applyAutoSize(*obj, page->resolution());
        w.designer()->setSelection({obj});
        // Cleared, so only the typed entry can set the mark.
        w.setModified(false);
        const QRect before = obj->bounds();
        TInspector_F &inspector = *w.inspector();
        const QString shown = inspector.value(grid, key);

        // An empty `typed` retypes the shown text exactly.
        typeInto(inspector, grid, key, typed.isEmpty() ? shown : typed);
        QCOMPARE(w.isModified(), modified);
        // The window's own modified flag has to agree with the template's mark.
        QCOMPARE(w.isWindowModified(), modified);
        if (note.isEmpty()) {
            QVERIFY2(log.notes().isEmpty(), qPrintable(log.notes().join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(log.notes().size(), 1);
            QVERIFY2(log.notes().first().contains(note), qPrintable(log.notes().first()));
            QCOMPARE(obj->bounds(), before);
            QCOMPARE(inspector.value(grid, key), shown);
        }
        QVERIFY(log.errors().isEmpty());
        w.setModified(false);
    }
    paths::setProgramFolder(QString());
}

// Opening a template or switching tabs leaves no lock message in the status bar and no grid
// pointing at an object of a page that is gone.
void TestInspector::noGridOutlivesItsPage()
{
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    ErrorLog log;
    {
        // A template whose page list is empty.
        TemplateFile empty;
        empty.sName = QStringLiteral("空");
        empty.fWidth = 85.6;
        empty.fHeight = 54;
        // A page list that is present but empty, so opening this template leaves no page at all.
        empty.hasPageList = true;
        const QString path = dir.filePath(QStringLiteral("空.tml"));
        WriteTemplateFile(path, empty);

        TMain_F w;
        w.show();
        TEditor_F *page = w.ActivePageSurface();
        CardObject *shape = page->addObject(std::make_unique<TShape>());
        shape->Tag = 1;
        // Tag 1 marks the shape locked. Registering the page's locks makes selecting the shape
        // show "锁定" in status field 2.
        w.RegisterLocks(page);
        w.designer()->setSelection({shape});
        QCOMPARE(w.statusText(2), tr("锁定"));
        QCOMPARE(w.inspector()->currentGridKind(), Grid::ShapeGrid);

        // Cleared, so opening another template meets no unsaved changes.
        w.setModified(false);
        QVERIFY(w.OpenTemplate(path));
        QCOMPARE(w.pageCount(), 0);
        QCOMPARE(w.statusText(2), QString());
        // With no page left, the inspector falls back to the page grid and holds no object.
        QCOMPARE(w.inspector()->currentGridKind(), Grid::PageGrid);
        QCOMPARE(w.inspector()->currentObject(), nullptr);
        QVERIFY(log.errors().isEmpty());
    }
    paths::setProgramFolder(QString());
}

QTEST_MAIN(TestInspector)
#include "tst_inspector.moc"
