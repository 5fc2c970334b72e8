// Both programs read through in each language: the designer and the data editor, their menus,
// and every dialog and window their menu commands open. The Chinese interface shows no English
// word that is not a name, unit or format; the English one shows no Chinese beyond the user's
// own data.
#include "support_walk.h"

#include "app/Main_U.h"
#include "i18n/Language.h"
#include "support/TestSupport.h"
#include "widgets/QtTranslations.h"
#include "SheetView.h"
#include "XLSheet_U.h"
#include "data/TableSheetModel.h"

#include "barcode/Barcode.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

// Names, units and formats that are the same in every language.
const QStringList kAllowed{
    QStringLiteral("Kartovo"), QStringLiteral("Tabulix"), QStringLiteral("PDF"), QStringLiteral("QR"),
    QStringLiteral("dpi"), QStringLiteral("mm"), QStringLiteral("pt"), QStringLiteral("px"), QStringLiteral("cm"),
    QStringLiteral("ID"), QStringLiteral("JPEG"), QStringLiteral("JPG"), QStringLiteral("BMP"), QStringLiteral("PNG"),
    QStringLiteral("Excel"), QStringLiteral("CSV"), QStringLiteral("SQL"), QStringLiteral("ODS"), QStringLiteral("XLS"),
    QStringLiteral("XLSX"), QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"), QStringLiteral("Qt"),
    QStringLiteral("CMYK"), QStringLiteral("RGB"), QStringLiteral("GB"), QStringLiteral("UTF"), QStringLiteral("CUPS"),
    QStringLiteral("EAN"), QStringLiteral("UPC"), QStringLiteral("ISBN"), QStringLiteral("ITF"), QStringLiteral("MSI"),
    QStringLiteral("Codabar"), QStringLiteral("Code 39"), QStringLiteral("Code 93"), QStringLiteral("Code 128"),
    QStringLiteral("Code 11"), QStringLiteral("Data Matrix"), QStringLiteral("PDF417"), QStringLiteral("Aztec"),
    QStringLiteral("Han Xin"), QStringLiteral("Interleaved 2 of 5"), QStringLiteral("Industrial 2 of 5"),
    QStringLiteral("Matrix 2 of 5"), QStringLiteral("Standard 2 of 5"), QStringLiteral("Postnet"), QStringLiteral("Plessey"),
    QStringLiteral("Telepen"), QStringLiteral("Pharmacode"), QStringLiteral("Code"), QStringLiteral("GS1"),
    QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("Executive"), QStringLiteral("Tabloid"),
    QStringLiteral("Ledger"), QStringLiteral("DL"), QStringLiteral("Folio"), QStringLiteral("Comm"), QStringLiteral("Env"),
    QStringLiteral("ANSI"), QStringLiteral("ISO"), QStringLiteral("JIS"), QStringLiteral("CR"), QStringLiteral("Modulo"),
    // The program folder's own folders, named as they are on disk, and the command-line program.
    QStringLiteral("template"), QStringLiteral("table"), QStringLiteral("cfg"), QStringLiteral("kartovo-cli"),
};

// The template and table of a badge in the interface's language, so that the user's data
// never counts as the interface's.
struct Library
{
    ProgramFolder folder;
    QString templatePath;
    QString tableFolder;

    Library(const QString &name, const QString &field, const QStringList &pages, const QString &value)
    {
        TemplateFile tpl;
        tpl.sName = name;
        tpl.fWidth = 85.6;
        tpl.fHeight = 54;
        tpl.hasPageList = true;
        tpl.hasFieldList = true;
        tpl.fields = {{field, 20, 0}};
        for (const QString &p : pages) {
            TEditor_F page(p, 243, 153, 72);
            tpl.pages.push_back({});
            tpl.pages.back().sName = p;
            tpl.pages.back().iWidth = page.Width;
            tpl.pages.back().iHeight = page.Height;
            tpl.pages.back().bContext = page.SaveContent();
        }
        const QString group = pages.first().at(0).unicode() < 128 ? QStringLiteral("staff") : QStringLiteral("员工");
        QDir().mkpath(folder.file(QStringLiteral("template/") + group));
        templatePath = folder.file(QStringLiteral("template/%1/%2.tml").arg(group, name));
        WriteTemplateFile(templatePath, tpl);
        tableFolder = folder.file(QStringLiteral("table/%1/%2").arg(group, name));
        QDir().mkpath(tableFolder);
        ClientDataSet table;
        table.addFieldDef(field, FieldType::ftString, 20);
        table.createDataSet();
        table.appendRow({value});
        table.saveToFile(tableFolder + QLatin1Char('/') + value + QStringLiteral(".DBF"));
        // The field list the designer hands to the data editor.
        ClientDataSet list;
        list.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
        list.addFieldDef(QStringLiteral("iSize"), FieldType::ftInteger);
        list.addFieldDef(QStringLiteral("iControlType"), FieldType::ftInteger);
        list.createDataSet();
        list.appendRow({field, 20, 0});
        list.saveToFile(folder.file(QStringLiteral("cdsFieldList.cds")));
    }
};

// Reads both programs through: the designer with the template open, the data editor on its
// table with the cursor in the grid. Message boxes are read too and answered No / closed.
QList<SeenText> walkBothPrograms(const Library &lib, MessageRecorder &log)
{
    QList<SeenText> seen;
    {
        TMain_F w;
        w.setUrlOpener([](const QUrl &) { return true; });
        w.setProcessLauncher([](const QString &, const QStringList &, const QString &) { return true; });
        w.show();
        if (!w.OpenTemplate(lib.templatePath))
            qWarning("the template did not open");
        seen = walkMainWindow(&w, {QStringLiteral("atExit")}, {QStringLiteral("SpeedButton1")}, [&] {
            log.answers = {false, false, false};
            w.setModified(false);
            if (w.pageCount() < 2)
                w.OpenTemplate(lib.templatePath);
        });
        w.setModified(false);
    }
    {
        const QString oldCurrent = QDir::currentPath();
        QDir::setCurrent(lib.folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, lib.folder.file(QStringLiteral(".config")));
        TXLSheetDesigner t;
        t.setProcessLauncher([](const QString &, const QStringList &) { return true; });
        t.show();
        t.start(QDir::toNativeSeparators(lib.tableFolder), QStringLiteral("cdsFieldList.cds"));
        t.grid()->setFocus();
        t.grid()->setCurrentIndex(t.sheet()->index(0, 0));
        seen.append(walkMainWindow(&t, {QStringLiteral("AFExit")}, {QStringLiteral("BitBtn1")}, [&] { log.answers = {false, false, false}; }));
        QDir::setCurrent(oldCurrent);
    }
    for (const Dialogs::Message &m : log.messages) {
        seen.append({QStringLiteral("message box: title"), m.title});
        seen.append({QStringLiteral("message box"), m.text});
        for (const QString &c : m.choices)
            seen.append({QStringLiteral("message box: button"), c});
    }
    return seen;
}

void installLanguage(i18n::Language language)
{
    QVERIFY(i18n::install(language));
    QVERIFY(InstallQtTranslations(*qApp, language));
}

} // namespace

class TestLanguageWalk : public QObject
{
    Q_OBJECT
private slots:
    // As the programs' main() does: boxes without a title of their own carry the program's.
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Kartovo"));
        // The papers a printer's driver names.
        setSystemDataWidgets({QStringLiteral("paper")});
    }
    void chineseHasNoEnglish();
    void englishHasNoChinese();
    void realMessageBoxes();
    void guidesUseTheWindowsNames();
    void wordsOfALine_data();
    void wordsOfALine();
};

void TestLanguageWalk::chineseHasNoEnglish()
{
    installLanguage(i18n::Language::Chinese);
    MessageRecorder log;
    Library lib(QStringLiteral("工牌"), QStringLiteral("姓名"), {QStringLiteral("正面"), QStringLiteral("背面")},
                QStringLiteral("名单"));
    const QList<SeenText> seen = walkBothPrograms(lib, log);
    QVERIFY2(seen.size() > 300, qPrintable(QString::number(seen.size())));
    // The names of this machine's printers are its own, in no language of ours.
    const QStringList allowed = kAllowed + QPrinterInfo::availablePrinterNames();
    const QStringList bad = offending(seen, [&](const QString &text) { return englishWords(text, allowed).join(u' '); });
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("\n") + bad.join(u'\n')));
}

void TestLanguageWalk::englishHasNoChinese()
{
    installLanguage(i18n::Language::English);
    MessageRecorder log;
    Library lib(QStringLiteral("badge"), QStringLiteral("name"), {QStringLiteral("front"), QStringLiteral("back")},
                QStringLiteral("staff"));
    const QList<SeenText> seen = walkBothPrograms(lib, log);
    QVERIFY2(seen.size() > 300, qPrintable(QString::number(seen.size())));
    const QStringList bad = offending(seen, [](const QString &text) { return hasChinese(text) ? QStringLiteral("Chinese") : QString(); });
    installLanguage(i18n::Language::Chinese);
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("\n") + bad.join(u'\n')));
}

// The message boxes themselves, not the stand-in: the three-way question has one 取消, and a
// box with a short text is wide enough for its whole title beside the title bar's buttons.
void TestLanguageWalk::realMessageBoxes()
{
    installLanguage(i18n::Language::Chinese);
    Dialogs::setHandler({});
    Dialogs::setChoiceHandler({});
    QStringList buttons;
    int width = 0;
    QString title;
    const auto read = [&](QMessageBox *box) {
        buttons.clear();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        width = box->width();
        title = box->windowTitle();
        box->reject();
    };
    {
        OnDialog<QMessageBox> answer(read);
        QCOMPARE(Dialogs::choose(nullptr, QStringLiteral("修改数据没有保存，是否保存？"), QStringLiteral("保存数据"),
                                 {QStringLiteral("保存"), QStringLiteral("不保存")}),
                 -1);
        QVERIFY(answer.ran());
    }
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("不保存"), QStringLiteral("保存"), QStringLiteral("取消")}));

    for (const QString &boxTitle : {QStringLiteral("Kartovo"), QStringLiteral("Kartovo-数据编辑")}) {
        OnDialog<QMessageBox> answer(read);
        Dialogs::information(nullptr, QStringLiteral("数据已保存！"), boxTitle);
        QVERIFY(answer.ran());
        QCOMPARE(title, boxTitle);
        // The title bar's font is bold and larger; its buttons take about a hundred pixels.
        QFont bar = QApplication::font();
        bar.setBold(true);
        bar.setPointSizeF(bar.pointSizeF() * 1.2);
        QVERIFY2(width >= QFontMetrics(bar).horizontalAdvance(boxTitle) + 120, qPrintable(QString::number(width)));
    }
}

// Each guide explains the 2D codes, value patterns and fit modes by the names its language's
// windows show them under.
void TestLanguageWalk::guidesUseTheWindowsNames()
{
    for (const i18n::Language language : {i18n::Language::Chinese, i18n::Language::English}) {
        installLanguage(language);
        QFile guide(qEnvironmentVariable("KARTOVO_SOURCE_DIR") + QStringLiteral("/src/kartovo/help/")
                    + i18n::localizedFileName(QStringLiteral("Kartovo.html"), language));
        QVERIFY2(guide.open(QIODevice::ReadOnly), qPrintable(guide.fileName()));
        const QString text = QString::fromUtf8(guide.readAll());
        QStringList names;
        for (int type = 0; type < barcode::kBarTypeCount; ++type)
            if (barcode::isMatrix(type))
                names << barcode::displayName(type);
        QCOMPARE(names.size(), 5);
        for (const char *label : {"组合内容", "纠错等级", "字符编码", "适应方式", "拉伸", "完整显示", "填满（居中裁剪）",
                                  "填满（按人脸裁剪）"})
            names << QCoreApplication::translate("TInspector_F", label);
        names << QStringLiteral("{{") << QStringLiteral("}}");
        for (const QString &name : names)
            QVERIFY2(text.contains(name), qPrintable(guide.fileName() + QStringLiteral(": ") + name));
    }
    installLanguage(i18n::Language::Chinese);
}

// The word check itself: names, units and file patterns pass, words do not.
void TestLanguageWalk::wordsOfALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("Chinese only") << "模板已保存成功！" << QStringList{};
    QTest::newRow("units and numbers") << "宽 85.6 mm，300 dpi" << QStringList{};
    QTest::newRow("file pattern") << "模板文件 (*.tml)" << QStringList{};
    QTest::newRow("symbology names") << "Code 128、Data Matrix、QR 码" << QStringList{};
    QTest::newRow("an English button") << "Close preview" << QStringList{"Close", "preview"};
    QTest::newRow("English in a Chinese line") << "Cell [0, 0]: 姓名" << QStringList{"Cell"};
    QTest::newRow("a name is no licence for its neighbour") << "Kartovo Folder" << QStringList{"Folder"};
}

void TestLanguageWalk::wordsOfALine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(englishWords(text, kAllowed), words);
}

QTEST_MAIN(TestLanguageWalk)
#include "tst_language_walk.moc"
