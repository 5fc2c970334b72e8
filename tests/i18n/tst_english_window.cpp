// Kartovo on a desktop set to English (the test runs with LANG=en_US.UTF-8): English menus,
// Qt's own texts in English, the English guide, and Tabulix started in the same language.
#include "app/Main_U.h"
#include "i18n/Language.h"
#include "support/TestSupport.h"
#include "widgets/QtTranslations.h"

#include "common/AtomicFile.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList captions(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *a : actions)
        list.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

} // namespace

class TestEnglishWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menusInEnglish();
    void englishGuide();
    void tabulixGetsAChosenLanguage();
};

void TestEnglishWindow::initTestCase()
{
    // As main() does: no "--lang", so the locale decides.
    QStringList args;
    const i18n::LanguageChoice choice = i18n::takeLanguageOption(args, QLocale::system());
    QCOMPARE(choice.language, i18n::Language::English);
    QVERIFY(i18n::install(choice));
    QVERIFY(InstallQtTranslations(*qApp, choice.language));
}

void TestEnglishWindow::menusInEnglish()
{
    ProgramFolder folder;
    MessageRecorder log;
    TMain_F w;
    w.show();
    QCOMPARE(captions(w.menuBar()->actions()),
             (QStringList{"File", "Edit", "Align", "View", "Insert", "Data", "Print", "Help"}));
    const QList<QAction *> menus = w.menuBar()->actions();
    QCOMPARE(captions(menus.at(0)->menu()->actions()).mid(0, 2), (QStringList{"New Template...", "Open Template..."}));
    QCOMPARE(captions(menus.at(6)->menu()->actions()).first(), QStringLiteral("Card Layout"));
    QCOMPARE(captions(menus.at(7)->menu()->actions()), (QStringList{"User Guide", "-", "About..."}));
    QCOMPARE(w.pageName(0), QStringLiteral("Page 1"));
    QVERIFY(log.messages.isEmpty());

    // No Chinese left in Qt's own buttons either.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TestEnglishWindow::englishGuide()
{
    ProgramFolder folder;
    MessageRecorder log;
    TMain_F w;
    QList<QUrl> opened;
    w.setUrlOpener([&](const QUrl &url) { opened.append(url); return true; });
    w.show();

    // Only the Chinese guide: better than none.
    WriteFileAtomic(folder.file(QStringLiteral("Kartovo.html")), "<html lang=\"zh-CN\"></html>");
    w.action(QStringLiteral("atHelp"))->trigger();
    QCOMPARE(opened.value(0), QUrl::fromLocalFile(folder.file(QStringLiteral("Kartovo.html"))));

    // Both: the English one.
    WriteFileAtomic(folder.file(QStringLiteral("Kartovo_en.html")), "<html lang=\"en\"></html>");
    w.action(QStringLiteral("atHelp"))->trigger();
    QCOMPARE(opened.value(1), QUrl::fromLocalFile(folder.file(QStringLiteral("Kartovo_en.html"))));
    QVERIFY(log.messages.isEmpty());

    // The guide that ships with the program exists in English and says so.
    QFile shipped(qEnvironmentVariable("KARTOVO_SOURCE_DIR") + QStringLiteral("/src/kartovo/help/Kartovo_en.html"));
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
    QVERIFY(shipped.readAll().contains("<html lang=\"en\">"));
}

void TestEnglishWindow::tabulixGetsAChosenLanguage()
{
    ProgramFolder folder;
    MessageRecorder log;
    QTemporaryDir workDir;
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(workDir.path());

    // A saved template with a field, as the data editor needs.
    TemplateFile tpl;
    tpl.sName = QStringLiteral("badge");
    tpl.fWidth = 85.6;
    tpl.fHeight = 54;
    tpl.hasPageList = true;
    tpl.hasFieldList = true;
    tpl.fields = {{QStringLiteral("name"), 20, 0}};
    TEditor_F page(QStringLiteral("front"), 243, 153, 72);
    tpl.pages.push_back({});
    tpl.pages.back().sName = QStringLiteral("front");
    tpl.pages.back().iWidth = page.Width;
    tpl.pages.back().iHeight = page.Height;
    tpl.pages.back().bContext = page.SaveContent();
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("template/staff"))));
    const QString path = folder.file(QStringLiteral("template/staff/badge.tml"));
    WriteTemplateFile(path, tpl);

    QList<QStringList> launches;
    TMain_F w;
    w.setProcessLauncher([&](const QString &, const QStringList &args, const QString &) {
        launches.append(args);
        return true;
    });
    w.show();
    QVERIFY(w.OpenTemplate(path));

    // The language came from the locale: Tabulix follows the same locale, two arguments.
    w.action(QStringLiteral("atDataManage"))->trigger();
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches[0].size(), 2);

    // Chosen with "--lang": Tabulix is told so.
    QStringList args{QStringLiteral("--lang"), QStringLiteral("en")};
    QVERIFY(i18n::install(i18n::takeLanguageOption(args, QLocale::system())));
    w.action(QStringLiteral("atDataManage"))->trigger();
    QCOMPARE(launches.size(), 2);
    QCOMPARE(launches[1].mid(2), (QStringList{QStringLiteral("--lang"), QStringLiteral("en")}));
    QVERIFY(log.messages.isEmpty());
    QDir::setCurrent(oldCurrent);
}

QTEST_MAIN(TestEnglishWindow)
#include "tst_english_window.moc"
