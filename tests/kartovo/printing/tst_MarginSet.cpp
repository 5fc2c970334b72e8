// The card print style dialog: what the boxes show, what leaving a box stores, and what
// accepting and cancelling do to the page records.
#include "support_print.h"

#include "printing/MarginSet_U.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

// Sets only the name, width, row count and right margin. Every other optional field of the record
// stays null.
PageRecord styled(const QString &name, double width, int rows)
{
    PageRecord p;
    p.sName = name;
    p.fReportWidth = width;
    p.iRowCount = rows;
    // The right margin has no box in the dialog. The value 7 lets acceptWritesBack see that
    // StorePages leaves it alone.
    p.fMarginRight = 7;
    return p;
}

// Shows the dialog as the command would and gives it the focus.
void showActive(TMarginSet_F &dlg)
{
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // A failing QVERIFY here returns only from this helper, not from the calling test.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

// Enters a box, types text and leaves it for another box, as a person tabbing through does.
void typeAndLeave(TMarginSet_F &dlg, const QString &field, const QString &text)
{
    // Focus moves, and boxes are left, only in the active window.
    if (!dlg.isActiveWindow()) {
        QApplication::setActiveWindow(&dlg);
        if (!QTest::qWaitForWindowActive(&dlg))
            qWarning("the style dialog did not become active");
    }
    QLineEdit *box = dlg.box(field);
    // The box first takes focus and then loses it to a different box, because leaving a box is
    // when the dialog checks and stores the text.
    box->setFocus(Qt::MouseFocusReason);
    box->setText(text);
    // The focus target is never the box being typed into: fMarginLeft when that box is fMarginTop,
    // otherwise fMarginTop.
    QLineEdit *other = dlg.box(field == QLatin1String("fMarginTop") ? QStringLiteral("fMarginLeft")
                                                                     : QStringLiteral("fMarginTop"));
    other->setFocus(Qt::TabFocusReason);
    // Lets the focus-out handling run, including any refusal message, before the caller checks the
    // results.
    QCoreApplication::processEvents();
}

// The value a field of a page holds in the dialog's working records; invalid when null.
QVariant stored(const TMarginSet_F &dlg, const QString &page, const QString &field)
{
    // Reads the dialog's working copies, not the caller's records. LayoutFields maps each box name
    // to a member pointer: an entry with count is an integer field, and otherwise it is a measure.
    // A null optional becomes an invalid QVariant.
    for (const PageRecord &p : dlg.workingPages()) {
        if (p.sName != page)
            continue;
        for (const TMarginSet_F::LayoutField &f : TMarginSet_F::LayoutFields()) {
            if (f.name == field && f.count)
                return p.*f.count ? QVariant(*(p.*f.count)) : QVariant();
            if (f.name == field)
                return p.*f.measure ? QVariant(*(p.*f.measure)) : QVariant();
        }
    }
    // An unknown page or field also gives an invalid QVariant, the same as a null value.
    return QVariant();
}

} // namespace

class TestMarginSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noPageRecord();
    void showsChosenPage_data();
    void showsChosenPage();
    void leavingABox_data();
    void leavingABox();
    void roundsToOneDecimalOnceLeft();
    void changingPageStoresIntoShownPage();
    void acceptWritesBack();
    void acceptRefusedWhileBoxIsNotANumber();
    void cancelDiscards();
};

void TestMarginSet::initTestCase()
{
    // A decimal point, as on a Chinese desktop.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void TestMarginSet::noPageRecord()
{
    MessageLog log;
    // No page list and no onNextModal are set up. The false result and the single message mean the
    // dialog was never opened; an open dialog would have waited in exec().
    std::vector<PageRecord> pages;
    QVERIFY(!EditReportStyle(nullptr, pages, QStringLiteral("正面")));
    QCOMPARE(log.texts(), QStringList{QStringLiteral("请先保存页面！")});
}

void TestMarginSet::showsChosenPage_data()
{
    QTest::addColumn<QString>("onView");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("rows");
    QTest::newRow("page on view") << "背面" << "背面" << "54.0" << "2";
    // The page on view has no record here, so the first page is chosen. Its null row count shows
    // as "0" and its width with one decimal.
    QTest::newRow("page without record: first page") << "新页" << "正面" << "85.6" << "0";
}

void TestMarginSet::showsChosenPage()
{
    QFETCH(QString, onView);
    QFETCH(QString, chosen);
    QFETCH(QString, width);
    QFETCH(QString, rows);
    TMarginSet_F dlg;
    PageRecord front;   // never styled: nulls read as 0
    front.sName = QStringLiteral("正面");
    front.fReportWidth = 85.6;
    dlg.LoadPages({front, styled(QStringLiteral("背面"), 54, 2)}, onView);
    showActive(dlg);
    QCOMPARE(dlg.cb_Page()->count(), 2);
    QCOMPARE(dlg.cb_Page()->currentText(), chosen);
    QCOMPARE(dlg.box(QStringLiteral("fReportWidth"))->text(), width);
    QCOMPARE(dlg.box(QStringLiteral("iRowCount"))->text(), rows);
    // Both pages have a null left margin, and nulls are shown as 0 with one decimal.
    QCOMPARE(dlg.box(QStringLiteral("fMarginLeft"))->text(), QStringLiteral("0.0"));
}

void TestMarginSet::leavingABox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");   // invalid: refused, old value kept
    QTest::addColumn<QString>("message");     // the refusal names the box
    const QString none;
    QTest::newRow("measure") << "fReportWidth" << "85.6" << QVariant(85.6) << none;
    QTest::newRow("measure, more decimals kept as typed") << "fReportWidth" << "12.34" << QVariant(12.34) << none;
    QTest::newRow("negative measure") << "fMarginLeft" << "-3.5" << QVariant(-3.5) << none;
    QTest::newRow("zero measure") << "fColumnGap" << "0" << QVariant(0.0) << none;
    // "1,500" is refused as well, so group separators are not accepted either.
    QTest::newRow("decimal comma") << "fReportWidth" << "1,5" << QVariant() << "“证件大小：宽”不是数值类型！";
    QTest::newRow("thousands grouping") << "fReportWidth" << "1,500" << QVariant() << "“证件大小：宽”不是数值类型！";
    QTest::newRow("empty measure") << "fRowGap" << "" << QVariant() << "“打印间距：行间距”不是数值类型！";
    QTest::newRow("text") << "fMarginTop" << "abc" << QVariant() << "“页偏移：顶”不是数值类型！";
    QTest::newRow("negative card size") << "fReportHeight" << "-54" << QVariant()
                                        << "“证件大小：高”必须在 0 到 10000 之间，请重新输入！";
    QTest::newRow("huge offset") << "fMarginLeft" << "5000" << QVariant()
                                 << "“页偏移：左”必须在 -1000 到 1000 之间，请重新输入！";
    QTest::newRow("count") << "iRowCount" << "3" << QVariant(3) << none;
    QTest::newRow("negative count") << "iColCount" << "-2" << QVariant() << "“打印数目：列数”必须在 1 到 1000 之间，请重新输入！";
    QTest::newRow("count with fraction") << "iRowCount" << "1.5" << QVariant() << "“打印数目：行数”必须是整数，请重新输入！";
    QTest::newRow("empty count") << "iColCount" << "" << QVariant() << "“打印数目：列数”不是数值类型！";
}

void TestMarginSet::leavingABox()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QFETCH(QString, message);
    MessageLog log;
    TMarginSet_F dlg;
    PageRecord p = styled(QStringLiteral("正面"), 50, 4);
    // Margins, gaps and columns get distinct values so that a refusal can be told from a store.
    // fReportHeight stays null, so for the negative card size row, before is invalid and must stay
    // so.
    p.fMarginLeft = 1;
    p.fMarginTop = 2;
    p.fRowGap = 3;
    p.fColumnGap = 4;
    p.iColCount = 5;
    dlg.LoadPages({p}, QStringLiteral("正面"));
    showActive(dlg);
    // Taken before typing, so a refused entry is compared with the value the record really held.
    const QVariant before = stored(dlg, QStringLiteral("正面"), field);

    typeAndLeave(dlg, field, text);
    if (expected.isValid()) {
        QVERIFY(log.texts().isEmpty());
        QCOMPARE(stored(dlg, QStringLiteral("正面"), field), expected);
    } else {
        QCOMPARE(log.texts(), QStringList{message});
        QCOMPARE(stored(dlg, QStringLiteral("正面"), field), before);
        // The check is polled, since focus may return to the refused box only after more events.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.box(field)));
    }
}

void TestMarginSet::roundsToOneDecimalOnceLeft()
{
    TMarginSet_F dlg;
    PageRecord p = styled(QStringLiteral("正面"), 12.34, 1);
    p.fReportHeight = 5.56;
    dlg.LoadPages({p}, QStringLiteral("正面"));
    showActive(dlg);
    // The box shows 12.34 with one decimal.
    QCOMPARE(dlg.box(QStringLiteral("fReportWidth"))->text(), QStringLiteral("12.3"));
    // Entered and left unchanged: the shown text is stored; a box not entered keeps its value.
    typeAndLeave(dlg, QStringLiteral("fReportWidth"), dlg.box(QStringLiteral("fReportWidth"))->text());
    // Leaving the box unchanged stores the shown, rounded text, so the second decimal is lost.
    QCOMPARE(stored(dlg, QStringLiteral("正面"), QStringLiteral("fReportWidth")), QVariant(12.3));
    QCOMPARE(stored(dlg, QStringLiteral("正面"), QStringLiteral("fReportHeight")), QVariant(5.56));
}

void TestMarginSet::changingPageStoresIntoShownPage()
{
    TMarginSet_F dlg;
    dlg.LoadPages({styled(QStringLiteral("正面"), 10, 1), styled(QStringLiteral("背面"), 20, 2)}, QStringLiteral("正面"));
    showActive(dlg);
    QLineEdit *width = dlg.box(QStringLiteral("fReportWidth"));
    width->setFocus(Qt::MouseFocusReason);
    width->setText(QStringLiteral("99"));
    // A click on the chooser leaves the focus in the box; choosing the other page leaves it.
    dlg.cb_Page()->setCurrentIndex(1);
    // The shown page gets 99 before the chooser switches, and the box is then refilled from the
    // other page.
    QCOMPARE(stored(dlg, QStringLiteral("正面"), QStringLiteral("fReportWidth")), QVariant(99.0));
    QCOMPARE(stored(dlg, QStringLiteral("背面"), QStringLiteral("fReportWidth")), QVariant(20.0));
    QCOMPARE(width->text(), QStringLiteral("20.0"));
}

void TestMarginSet::acceptWritesBack()
{
    std::vector<PageRecord> pages{styled(QStringLiteral("正面"), 10, 1), styled(QStringLiteral("背面"), 20, 2)};
    TMarginSet_F dlg;
    dlg.LoadPages(pages, QStringLiteral("背面"));
    showActive(dlg);
    // The column count is left properly. The width below is only typed, so it depends on btnOK
    // committing it.
    typeAndLeave(dlg, QStringLiteral("iColCount"), QStringLiteral("3"));
    QLineEdit *width = dlg.box(QStringLiteral("fReportWidth"));
    width->setFocus(Qt::MouseFocusReason);
    width->setText(QStringLiteral("85.6"));
    dlg.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();   // leaves the box first
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Copies the working records into the caller's vector; nothing is written back before this
    // call.
    dlg.StorePages(pages);

    QCOMPARE(pages[1].fReportWidth, std::optional<double>(85.6));
    QCOMPARE(pages[1].iColCount, std::optional<std::int32_t>(3));
    // The row count was never entered, so it keeps 2.
    QCOMPARE(pages[1].iRowCount, std::optional<std::int32_t>(2));
    QCOMPARE(pages[1].fMarginRight, std::optional<double>(7));     // not the dialog's
    QVERIFY(!pages[1].fRowGap.has_value());                          // never entered: still null
    QCOMPARE(pages[0].fReportWidth, std::optional<double>(10));
}

void TestMarginSet::acceptRefusedWhileBoxIsNotANumber()
{
    MessageLog log;
    TMarginSet_F dlg;
    dlg.LoadPages({styled(QStringLiteral("正面"), 10, 1)}, QStringLiteral("正面"));
    showActive(dlg);
    QLineEdit *rows = dlg.box(QStringLiteral("iRowCount"));
    rows->setFocus(Qt::MouseFocusReason);
    rows->setText(QStringLiteral("x"));
    dlg.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    // The OK click leaves the box first, and that is why the refusal message appears.
    QCOMPARE(log.texts(), QStringList{QStringLiteral("“打印数目：行数”不是数值类型！")});
    // Still visible: the refusal stopped accept from closing the dialog.
    QVERIFY(dlg.isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rows));
}

void TestMarginSet::cancelDiscards()
{
    const std::vector<PageRecord> original{styled(QStringLiteral("正面"), 10, 1)};
    std::vector<PageRecord> pages = original;
    // Armed before each EditReportStyle call, because that call blocks in exec(). Each watcher
    // deletes itself after its first match, so a second run needs a new one.
    onNextModal("TMarginSet_F", [](QDialog *d) {
        auto *dlg = static_cast<TMarginSet_F *>(d);
        typeAndLeave(*dlg, QStringLiteral("fReportWidth"), QStringLiteral("33"));
        dlg->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    // Cancel returns false and leaves the caller's pages equal to the original, even though 33 had
    // already been stored in the dialog's working records.
    QVERIFY(!EditReportStyle(nullptr, pages, QStringLiteral("正面")));
    QCOMPARE(pages, original);

    onNextModal("TMarginSet_F", [](QDialog *d) {
        auto *dlg = static_cast<TMarginSet_F *>(d);
        typeAndLeave(*dlg, QStringLiteral("fReportWidth"), QStringLiteral("33"));
        dlg->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    // The same edit followed by OK returns true and writes 33 into the caller's page.
    QVERIFY(EditReportStyle(nullptr, pages, QStringLiteral("正面")));
    QCOMPARE(pages[0].fReportWidth, std::optional<double>(33));
}

QTEST_MAIN(TestMarginSet)
#include "tst_MarginSet.moc"
