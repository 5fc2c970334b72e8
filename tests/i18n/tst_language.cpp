// The choice of the interface language (locale, "--lang"), the English translation built into
// the programs, and kartovo-cli and tabulix speaking the chosen language.
#include "cli/support_cli.h"
#include "i18n/Language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using i18n::Language;

namespace {

// Runs a program with the locale variables set to locale (LANGUAGE, LC_ALL, LC_MESSAGES cleared).
Run runIn(const QString &program, const QString &locale, const QStringList &args)
{
    // Removing LANGUAGE, LC_ALL and LC_MESSAGES matters because each of them takes precedence over
    // LANG, so a value inherited from the test's own environment would otherwise decide the
    // child's language instead of locale.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), locale);
    // The offscreen platform lets Tabulix, which builds a GUI application, start without a
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Waits up to 120000 ms, two minutes; on timeout the child is killed and reaped so it never
    // outlives the test, and the result carries code -1 with the reason in place of standard
    // error.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, QStringLiteral("still running after two minutes")};
    }
    // A crash also gives -1, so it can never match an expected 0, 1 or 2; standard error is
    // trimmed so exact comparisons ignore the trailing newline.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// The lines a program wrote itself, without Qt's notes.
QStringList ownLines(const QString &text, const char *prefix)
{
    // Keeps only lines that begin with prefix: "tabulix: …" stays, while Qt's own notes are
    // dropped; an empty text splits into one empty line, which no non-empty prefix matches, so the
    // result is empty.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String(prefix)))
            lines.append(line);
    return lines;
}

const QString kCli = QStringLiteral(KARTOVO_CLI_PATH);

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void helpFileNames();
    void builtInTranslation();
    void cliSpeaksTheChosenLanguage_data();
    void cliSpeaksTheChosenLanguage();
    void badLanguageIsRefused();
};

// The bad column tells a null string (no refused value) from an empty one (the row where "--lang"
// has no value); choice() tests c.bad against isNull(), so that difference decides the row.
void TestLanguage::choice_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("language");      // 0 Chinese, 1 English
    QTest::addColumn<QStringList>("rest");  // the arguments left for the program
    QTest::addColumn<QString>("bad");       // the refused value of "--lang", if any

    const int zh = int(Language::Chinese), en = int(Language::English);
    const QStringList none;
    QTest::newRow("English locale") << "en_US" << none << en << none << QString();
    QTest::newRow("British locale") << "en_GB" << none << en << none << QString();
    QTest::newRow("Chinese locale") << "zh_CN" << none << zh << none << QString();
    QTest::newRow("Taiwanese locale") << "zh_TW" << none << zh << none << QString();
    // Only English locales select English: "C" and "de_DE" fall back to Chinese, the language of
    // the sources.
    QTest::newRow("C locale") << "C" << none << zh << none << QString();
    QTest::newRow("German locale: no translation") << "de_DE" << none << zh << none << QString();
    // The option and its value are taken out of args and the other arguments keep their order:
    // {"a", "--lang", "en", "b"} leaves {"a", "b"}.
    QTest::newRow("--lang en over a Chinese locale")
        << "zh_CN" << QStringList{"a", "--lang", "en", "b"} << en << QStringList{"a", "b"} << QString();
    QTest::newRow("--lang zh_CN over an English locale")
        << "en_US" << QStringList{"--lang", "zh_CN"} << zh << none << QString();
    QTest::newRow("--lang=en") << "C" << QStringList{"--lang=en", "x"} << en << QStringList{"x"} << QString();
    QTest::newRow("--lang en-US") << "C" << QStringList{"--lang", "en-US"} << en << none << QString();
    QTest::newRow("last --lang wins")
        << "C" << QStringList{"--lang", "en", "--lang", "zh_CN"} << zh << none << QString();
    // A refused value falls back to the locale, here en_US and so English, and is reported with
    // badValue "fr".
    QTest::newRow("unknown language") << "en_US" << QStringList{"--lang", "fr"} << en << none << "fr";
    // With zh_CN and a bare trailing "--lang", the result is Chinese, "--lang" is still removed,
    // and badValue is the empty string.
    QTest::newRow("--lang without a value") << "zh_CN" << QStringList{"x", "--lang"} << zh << QStringList{"x"} << "";
    QTest::newRow("a value that only looks alike stays")
        << "C" << QStringList{"--language", "en"} << zh << QStringList{"--language", "en"} << QString();
}

void TestLanguage::choice()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, args);
    QFETCH(int, language);
    QFETCH(QStringList, rest);
    QFETCH(QString, bad);

    // takeLanguageOption edits args in place, which is why args itself is then compared with rest.
    const i18n::LanguageChoice c = i18n::takeLanguageOption(args, QLocale(locale));
    QCOMPARE(int(c.language), language);
    QCOMPARE(args, rest);
    QCOMPARE(c.bad, !bad.isNull());
    if (c.bad)
        QCOMPARE(c.badValue, bad);
}

void TestLanguage::helpFileNames()
{
    // For English, "_en" goes before the extension, or at the end when there is none ("README"
    // gives "README_en"); Chinese keeps the name unchanged.
    QCOMPARE(i18n::localizedFileName(QStringLiteral("Kartovo.html"), Language::English), QStringLiteral("Kartovo_en.html"));
    QCOMPARE(i18n::localizedFileName(QStringLiteral("Kartovo.html"), Language::Chinese), QStringLiteral("Kartovo.html"));
    QCOMPARE(i18n::localizedFileName(QStringLiteral("README"), Language::English), QStringLiteral("README_en"));
}

void TestLanguage::builtInTranslation()
{
    // English is built into the program: no file beside it is needed.
    QVERIFY(i18n::install(Language::English));
    QCOMPARE(i18n::current(), Language::English);
    // Lookups use the context and the Chinese source text as the key, so these strings must match
    // the sources exactly.
    QCOMPARE(QCoreApplication::translate("TMain_F", "帮助说明"), QStringLiteral("User Guide"));
    QCOMPARE(QCoreApplication::translate("kartovo-cli", "未知命令 %1"), QStringLiteral("unknown command %1"));
    // Installing a plain Language records no "--lang" choice, so no arguments are handed on to
    // launched programs.
    QVERIFY(i18n::languageArguments().isEmpty());

    // Back to Chinese: the sources' texts again; a choice made with "--lang" is passed on.
    QStringList args{QStringLiteral("--lang"), QStringLiteral("zh_CN")};
    // A choice read from "--lang" is remembered and returned by languageArguments(); installing
    // Language::Chinese afterwards clears it, so later tests start in Chinese with nothing to pass
    // on.
    QVERIFY(i18n::install(i18n::takeLanguageOption(args, QLocale(QStringLiteral("en_US")))));
    QCOMPARE(QCoreApplication::translate("TMain_F", "帮助说明"), QStringLiteral("帮助说明"));
    QCOMPARE(i18n::languageArguments(), (QStringList{QStringLiteral("--lang"), QStringLiteral("zh_CN")}));
    QVERIFY(i18n::install(Language::Chinese));
    QVERIFY(i18n::languageArguments().isEmpty());
}

void TestLanguage::cliSpeaksTheChosenLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // A prefix match, not an exact one, so only the first line of a help text needs to be listed.
    QTest::addColumn<QString>("expected");   // the start of standard output, or else of standard error

    QTest::newRow("help, --lang en") << "C.UTF-8" << QStringList{"--lang", "en", "--help"} << 0
                                     << "Usage: kartovo-cli <command> [options]";
    QTest::newRow("help, English locale") << "en_US.UTF-8" << QStringList{"--help"} << 0
                                          << "Usage: kartovo-cli <command> [options]";
    // "--lang=zh_CN" placed after "--help" still takes effect, so the option is read before the
    // help is printed.
    QTest::newRow("help, --lang zh_CN over English") << "en_US.UTF-8" << QStringList{"--help", "--lang=zh_CN"} << 0
                                                     << "用法: kartovo-cli <命令> [选项]";
    QTest::newRow("help, Chinese locale") << "zh_CN.UTF-8" << QStringList{"--help"} << 0 << "用法: kartovo-cli <命令> [选项]";
    // The option is also found after the command name and its own "--help".
    QTest::newRow("command help, --lang after the command")
        << "C.UTF-8" << QStringList{"dump", "--help", "--lang", "en"} << 0 << "Usage: kartovo-cli dump --table FILE.DBF";
    QTest::newRow("usage error") << "en_US.UTF-8" << QStringList{"frobnicate"} << 2
                                 << "kartovo-cli: unknown command frobnicate (see kartovo-cli --help)";
    QTest::newRow("error from the engine") << "C.UTF-8" << QStringList{"--lang", "en", "dump", "--table", "/nonexistent/x.DBF"} << 1
                                           << "kartovo-cli: Cannot read the file";
}

void TestLanguage::cliSpeaksTheChosenLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, expected);

    const Run r = runIn(kCli, locale, args);
    QCOMPARE(r.code, code);
    // The exit code picks the stream: standard output for 0, standard error for the error codes 1
    // and 2.
    const QString said = code == 0 ? QString::fromUtf8(r.out) : r.err;
    QVERIFY2(said.startsWith(expected), qPrintable(said));
}

void TestLanguage::badLanguageIsRefused()
{
    // A language we have no translation for is a usage error with one clear line, in the
    // locale's language, before anything else is done.
    Run r = runIn(kCli, QStringLiteral("en_US.UTF-8"), {QStringLiteral("--lang"), QStringLiteral("fr"), QStringLiteral("--help")});
    // Exit code 2 marks a usage error; nothing reaches standard output, and the trimmed standard
    // error must be exactly one line, in English because the locale is en_US.
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QStringLiteral("kartovo-cli: Unknown interface language \"fr\": use en (English) or zh_CN (Chinese)."));

    // Tabulix makes its application (and Qt may note the desktop's state) before it reads it.
    r = runIn(QStringLiteral(TABULIX_PATH), QStringLiteral("zh_CN.UTF-8"), {QStringLiteral("--lang"), QStringLiteral("xx"), QStringLiteral("table")});
    // Under zh_CN the refusal is in Chinese; ownLines drops whatever Qt writes before Tabulix
    // reads its arguments.
    QCOMPARE(r.code, 2);
    QCOMPARE(ownLines(r.err, "tabulix:"), QStringList{QStringLiteral("tabulix: 未知的界面语言“xx”：可用 en（英文）或 zh_CN（中文）。")});

    // "--lang" is no table folder: Tabulix with nothing else to open ends at once.
    r = runIn(QStringLiteral(TABULIX_PATH), QStringLiteral("C.UTF-8"), {QStringLiteral("--lang"), QStringLiteral("en")});
    // Exit 0 and no line of its own show that "en" was consumed as the value of "--lang" rather
    // than opened as a table folder.
    QCOMPARE(r.code, 0);
    QCOMPARE(ownLines(r.err, "tabulix:"), QStringList());
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
