// The data structure dialog and the field dialog, driven as a person would: buttons clicked,
// names typed key by key, messages read and answered.
#include "support/TestSupport.h"

#include <QtTest>

#include "common/Paths.h"
#include "fields/DBStruct_U.h"
#include "fields/FieldEdit_U.h"
#include "document/TemplateFile.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

#include <optional>

namespace {

using Fields = std::vector<FieldEntry>;

// The aggregate takes name, size, type while this helper takes name, type, size with size
// defaulting to 0. Expected lists below are built with size 0 even where the fields were loaded
// with size 20, and they still compare equal to what the dialog returns.
FieldEntry field(const QString &name, int type, int size = 0)
{
    return FieldEntry{name, size, type};
}

// What the field dialog showed when it opened, and what became of it.
struct FieldDialogRun
{
    // Set inside the hook, so it stays false when no field dialog was opened by the click.
    bool shown = false;
    QString title;
    QString nameShown;
    bool nameEnabled = true;
    // -2 marks "never read"; a combo box with nothing selected reports -1, so the two stay apart.
    int typeShown = -2;
    // Read after typing, so it holds what the box accepted rather than what was typed; nameLimit
    // depends on this.
    QString nameTyped;     // the box after typing
    // True when the dialog was still visible after OK or Cancel was clicked, that is, it refused
    // to close.
    bool stayedOpen = false;
    // Meaningful only when stayedOpen is true; it stays false otherwise.
    bool focusInName = false;
};

// Clicks button ("btnAdd", "btnEdit") of dlg; in the field dialog types name (when given),
// picks type (when >= 0) and clicks "确定" or "取消". A dialog that refuses to close is
// cancelled afterwards.
FieldDialogRun runFieldDialog(QWidget *dlg, const char *button, const std::optional<QString> &name,
                              int type = -1, bool ok = true)
{
    // The hook has to exist before the button is clicked, because the click opens the field dialog
    // and returns only once that dialog has closed.
    FieldDialogRun run;
    OnDialog<TFieldEdit_F> on([&](TFieldEdit_F *f) {
        run.shown = true;
        run.title = f->windowTitle();
        run.nameShown = f->Edit1()->text();
        run.nameEnabled = f->Edit1()->isEnabled();
        run.typeShown = f->ComboBox1()->currentIndex();
        // std::nullopt leaves the shown name untouched, as the edit cases need. An empty QString
        // still retypes, which clears the box for the "empty name" case.
        if (name)
            retype(f->Edit1(), *name);
        // The default -1 keeps whatever type the dialog preselected.
        if (type >= 0)
            f->ComboBox1()->setCurrentIndex(type);
        run.nameTyped = f->Edit1()->text();
        clickButton(f, ok ? "btnOK" : "btnCancel");
        run.stayedOpen = f->isVisible();
        // A dialog that refused OK is still running its own loop. Rejecting it lets the outer
        // click return, so the test does not hang.
        if (run.stayedOpen) {
            run.focusInName = f->focusWidget() == f->Edit1(); // the focus child, active window or not
            f->reject();
        }
    });
    // This call blocks until the hook above has closed the field dialog.
    clickButton(dlg, button);
    return run;
}

// "name|类型 caption" per grid row.
QStringList gridRows(const TDBStruct_F &dlg)
{
    // Every row must have items in both columns, since item() is dereferenced without a check.
    QStringList rows;
    const QTableWidget *grid = dlg.DBGrid1();
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + QLatin1Char('|') + grid->item(r, 1)->text();
    return rows;
}

void selectRow(TDBStruct_F &dlg, int row)
{
    QTableWidget *grid = dlg.DBGrid1();
    // Clicking the centre of the row's first cell in the viewport makes the row current through
    // mouse handling, the way a user's click would.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
}

} // namespace

class TestDBStruct : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void addField();
    void addRefused_data();
    void addRefused();
    void nameLimit_data();
    void nameLimit();
    void editField();
    void deleteField();
    void emptyListButtonsDoNothing();
    void closeWithoutOkChangesNothing_data();
    void closeWithoutOkChangesNothing();
    void okStoresFieldList();
};

// Fixed sizes and column widths, and a grid with no in-place editing, so every change has to go
// through the field dialog.
void TestDBStruct::layout()
{
    TDBStruct_F dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("数据结构"));
    QCOMPARE(dlg.size(), QSize(418, 398));
    const QTableWidget *grid = dlg.DBGrid1();
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("类型"));
    QCOMPARE(grid->columnWidth(0), 300);
    QCOMPARE(grid->columnWidth(1), 80);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    TFieldEdit_F f;
    QCOMPARE(f.size(), QSize(306, 161));
    QVERIFY(!f.ComboBox1()->isEditable());
    // Index 0, 1 and 2 of these captions are the type numbers used in field(); gridRows shows them
    // as the second column.
    QCOMPARE(ControlTypeCaptions(), (QStringList{QStringLiteral("文本"), QStringLiteral("图片"), QStringLiteral("数字")}));
}

// Three field dialog runs on a one-field list: one adds an image field, one keeps the preselected
// type, and one is cancelled.
void TestDBStruct::addField()
{
    MessageRecorder messages;
    TDBStruct_F dlg;
    dlg.LoadFields({field(QStringLiteral("姓名"), 0)});
    dlg.show();

    const FieldDialogRun photo = runFieldDialog(&dlg, "btnAdd", QStringLiteral("照片"), 1);
    QVERIFY(photo.shown);
    QCOMPARE(photo.title, QStringLiteral("增加字段"));
    QCOMPARE(photo.nameShown, QString());
    QVERIFY(photo.nameEnabled);
    QCOMPARE(photo.typeShown, 0); // "文本" preselected
    QVERIFY(!photo.stayedOpen);

    // Type left as preselected: stored as text, never as "no type".
    runFieldDialog(&dlg, "btnAdd", QStringLiteral("编号"));
    // Cancelled: nothing added.
    runFieldDialog(&dlg, "btnAdd", QStringLiteral("备注"), 2, false);

    QCOMPARE(dlg.Fields(), (Fields{field(QStringLiteral("姓名"), 0), field(QStringLiteral("照片"), 1),
                                   field(QStringLiteral("编号"), 0)}));
    QCOMPARE(gridRows(dlg), (QStringList{QStringLiteral("姓名|文本"), QStringLiteral("照片|图片"),
                                         QStringLiteral("编号|文本")}));
    // The newly added field becomes current. The cancelled run does not move the current row off
    // index 2.
    QCOMPARE(dlg.DBGrid1()->currentRow(), 2);
    QCOMPARE(messages.texts(), QStringList());
}

// Each row pairs a refused name with its message. fieldDialogStaysOpen is true when the field
// dialog itself refuses, and false when it closes and the structure dialog refuses.
void TestDBStruct::addRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fieldDialogStaysOpen");

    const QString empty = QStringLiteral("字段名不能为空！");
    const QString duplicate = QStringLiteral("已存在相同的字段名称，保存失败！");
    QTest::newRow("empty name") << QString() << empty << true;
    QTest::newRow("blanks only") << QStringLiteral("   ") << empty << true;
    // Matches the loaded "姓名" exactly.
    QTest::newRow("same name") << QStringLiteral("姓名") << duplicate << false;
    // Data tables find their fields without regard to case: one column for both.
    QTest::newRow("other letter case") << QStringLiteral("NAME") << duplicate << false;
}

// The list holds both "姓名" and "Name", so the exact and the case-insensitive duplicate checks each
// have a match.
void TestDBStruct::addRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, fieldDialogStaysOpen);

    MessageRecorder messages;
    TDBStruct_F dlg;
    const Fields before{field(QStringLiteral("姓名"), 0), field(QStringLiteral("Name"), 2)};
    dlg.LoadFields(before);
    dlg.show();

    const FieldDialogRun run = runFieldDialog(&dlg, "btnAdd", name);
    QVERIFY(run.shown);
    // Exactly one message, whichever dialog refused.
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(run.stayedOpen, fieldDialogStaysOpen);
    // Focus goes back to the name box exactly when the field dialog stays open for another try.
    QCOMPARE(run.focusInName, fieldDialogStaysOpen);
    QVERIFY(dlg.isVisible());
    // Neither kind of refusal changes the list or the grid.
    QCOMPARE(dlg.Fields(), before);
    QCOMPARE(dlg.DBGrid1()->rowCount(), 2);
}

// Cases for the name box's length limit, which counts with CodePageLength against kFieldNameSize
// rather than in characters.
void TestDBStruct::nameLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    // At two bytes per CJK character, ten of them make 20 bytes. Nineteen letters make 19, so one
    // more letter fits but a CJK character (21) does not.
    const QString tenCjk = QStringLiteral("一二三四五六七八九十");
    const QString nineteen = QStringLiteral("abcdefghijklmnopqrs");
    QTest::newRow("ten CJK characters, at the limit") << tenCjk << tenCjk;
    QTest::newRow("eleventh CJK character refused") << tenCjk + QStringLiteral("壹") << tenCjk;
    // One byte left: a two-byte character does not fit, a letter does.
    QTest::newRow("no half character") << nineteen + QStringLiteral("名t") << nineteen + QStringLiteral("t");
    // Keys past the limit are dropped one by one, so 19 + 3 letters keeps 20.
    QTest::newRow("twenty-one letters") << nineteen + QStringLiteral("tuv") << nineteen + QStringLiteral("t");
}

void TestDBStruct::nameLimit()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    MessageRecorder messages;
    TDBStruct_F dlg;
    dlg.show();
    const FieldDialogRun run = runFieldDialog(&dlg, "btnAdd", typed);
    QCOMPARE(run.nameTyped, kept);
    QCOMPARE(dlg.Fields(), Fields{field(kept, 0)});
    // Checks the stored name against the limit directly, apart from what the box did.
    QVERIFY(CodePageLength(kept) <= kFieldNameSize);
    QCOMPARE(messages.texts(), QStringList());
}

void TestDBStruct::editField()
{
    MessageRecorder messages;
    TDBStruct_F dlg;
    // A field without a type, as an older template may hold one.
    dlg.LoadFields({field(QStringLiteral("姓名"), 0), field(QStringLiteral("照片"), 1),
                    field(QStringLiteral("年龄"), 0), field(QStringLiteral("旧字段"), -1)});
    dlg.show();
    // A field with type -1 shows an empty type caption.
    QCOMPARE(gridRows(dlg).last(), QStringLiteral("旧字段|"));

    selectRow(dlg, 2);
    // Row 2 is selected first, because Edit works on the grid's current row.
    const FieldDialogRun age = runFieldDialog(&dlg, "btnEdit", std::nullopt, 2);
    QCOMPARE(age.title, QStringLiteral("修改字段"));
    QCOMPARE(age.nameShown, QStringLiteral("年龄"));
    // In the edit dialog the name cannot be changed, only the type.
    QVERIFY(!age.nameEnabled);
    QCOMPARE(age.typeShown, 0);
    QVERIFY(!age.stayedOpen);

    selectRow(dlg, 1);
    // Picking type 0 and then cancelling leaves "照片" at type 1, as the final list confirms.
    const FieldDialogRun cancelled = runFieldDialog(&dlg, "btnEdit", std::nullopt, 0, false);
    QCOMPARE(cancelled.typeShown, 1);

    selectRow(dlg, 3);
    const FieldDialogRun old = runFieldDialog(&dlg, "btnEdit", std::nullopt);
    // A typeless field opens with "文本" preselected. OK then stores it as type 0.
    QCOMPARE(old.typeShown, 0);

    QCOMPARE(dlg.Fields(), (Fields{field(QStringLiteral("姓名"), 0), field(QStringLiteral("照片"), 1),
                                   field(QStringLiteral("年龄"), 2), field(QStringLiteral("旧字段"), 0)}));
    QCOMPARE(gridRows(dlg), (QStringList{QStringLiteral("姓名|文本"), QStringLiteral("照片|图片"),
                                         QStringLiteral("年龄|数字"), QStringLiteral("旧字段|文本")}));
    QCOMPARE(messages.texts(), QStringList());
}

void TestDBStruct::deleteField()
{
    MessageRecorder messages;
    // Answers are consumed in order: the first delete question gets No, the second gets Yes.
    messages.answers = {false, true};
    TDBStruct_F dlg;
    dlg.LoadFields({field(QStringLiteral("a"), 0), field(QStringLiteral("b"), 1), field(QStringLiteral("c"), 2)});
    dlg.show();
    selectRow(dlg, 1);

    clickButton(&dlg, "btnDelete"); // answered No
    // Answering No keeps all three fields.
    QCOMPARE(dlg.Fields().size(), size_t(3));
    clickButton(&dlg, "btnDelete"); // answered Yes
    QCOMPARE(dlg.Fields(), (Fields{field(QStringLiteral("a"), 0), field(QStringLiteral("c"), 2)}));
    QCOMPARE(gridRows(dlg), (QStringList{QStringLiteral("a|文本"), QStringLiteral("c|数字")}));

    // Both clicks asked the same confirmation; neither deleted without asking.
    QCOMPARE(messages.messages.size(), 2);
    for (const Dialogs::Message &m : messages.messages) {
        QCOMPARE(m.kind, Dialogs::Kind::Question);
        QCOMPARE(m.title, QStringLiteral("删除字段"));
        QCOMPARE(m.text, QStringLiteral("是否确定删除所选项?"));
    }

    // The grid's current row is the record the next command works on.
    selectRow(dlg, 0);
    const FieldDialogRun edit = runFieldDialog(&dlg, "btnEdit", std::nullopt);
    QCOMPARE(edit.nameShown, QStringLiteral("a"));
}

// With no rows, Edit and Delete neither open a dialog nor ask a question.
void TestDBStruct::emptyListButtonsDoNothing()
{
    MessageRecorder messages;
    TDBStruct_F dlg;
    dlg.show();
    // Rejects any dialog that does open, so a wrong behaviour fails the test instead of blocking
    // it. ran() reports whether one opened.
    OnDialog<QDialog> guard([](QDialog *d) { d->reject(); });
    clickButton(&dlg, "btnEdit");
    clickButton(&dlg, "btnDelete");
    QVERIFY(!guard.ran());
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(dlg.Fields().empty());
}

void TestDBStruct::closeWithoutOkChangesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消") << false;
    QTest::newRow("Escape") << true;
}

// Adds and deletes inside the dialog, then leaves it without OK. EditDataStructure must then
// return an empty optional.
void TestDBStruct::closeWithoutOkChangesNothing()
{
    QFETCH(bool, escape);

    MessageRecorder messages;
    const Fields before{field(QStringLiteral("姓名"), 0, 20), field(QStringLiteral("照片"), 1, 50)};

    bool addedAndDeleted = false;
    OnDialog<TDBStruct_F> on([&](TDBStruct_F *dlg) {
        runFieldDialog(dlg, "btnAdd", QStringLiteral("部门"), 0);
        selectRow(*dlg, 0);
        clickButton(dlg, "btnDelete");
        // Records that both changes really took effect in the dialog, so the empty result shows
        // they were discarded rather than never made.
        addedAndDeleted = dlg->Fields() == Fields{field(QStringLiteral("照片"), 1), field(QStringLiteral("部门"), 0)};
        if (escape)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            clickButton(dlg, "btnCancel");
    });
    // nullptr is passed as the parent. The result is the only output, because `before` is const.
    QVERIFY(!EditDataStructure(nullptr, before));
    QVERIFY(on.ran());
    QVERIFY(addedAndDeleted);
}

// A full round trip: the first run adds two fields and confirms with OK; the second reopens the
// result and confirms without changes.
void TestDBStruct::okStoresFieldList()
{
    MessageRecorder messages;
    Fields fields{field(QStringLiteral("姓名"), 0, 20)};

    QStringList opened;
    int openedRow = -1;
    OnDialog<TDBStruct_F> first([&](TDBStruct_F *dlg) {
        opened = gridRows(*dlg);
        // With a single loaded field, row 0 is current on opening.
        openedRow = dlg->DBGrid1()->currentRow();
        // A name exactly at the length limit is accepted by OK as well.
        runFieldDialog(dlg, "btnAdd", QStringLiteral("一二三四五六七八九十"), 1);
        runFieldDialog(dlg, "btnAdd", QStringLiteral("Photo"), 2);
        clickButton(dlg, "btnOK");
    });
    std::optional<Fields> edited = EditDataStructure(nullptr, fields);
    QVERIFY(edited);
    QCOMPARE(opened, QStringList{QStringLiteral("姓名|文本")});
    QCOMPARE(openedRow, 0);

    // The sizes come back as 0, though "姓名" was loaded with 20.
    const Fields after{field(QStringLiteral("姓名"), 0), field(QStringLiteral("一二三四五六七八九十"), 1),
                       field(QStringLiteral("Photo"), 2)};
    QCOMPARE(*edited, after);

    // Opened again: same fields, same order, the last one current.
    OnDialog<TDBStruct_F> again([&](TDBStruct_F *dlg) {
        opened = gridRows(*dlg);
        openedRow = dlg->DBGrid1()->currentRow();
        clickButton(dlg, "btnOK");
    });
    edited = EditDataStructure(nullptr, *edited);
    QVERIFY(edited);
    QCOMPARE(opened, (QStringList{QStringLiteral("姓名|文本"), QStringLiteral("一二三四五六七八九十|图片"),
                                  QStringLiteral("Photo|数字")}));
    // Three rows on reopening, and the last one, index 2, is current.
    QCOMPARE(openedRow, 2);
    QCOMPARE(*edited, after);
    QCOMPARE(messages.texts(), QStringList());
}

QTEST_MAIN(TestDBStruct)
#include "tst_dbstruct.moc"
