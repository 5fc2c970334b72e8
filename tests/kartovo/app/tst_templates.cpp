// Template commands of the main window: save and reopen, save as with the recent list, damaged
// files, the unsaved-changes question and the start of the data editor.
#include "support_window.h"

#include "app/Main_U.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"
#include "library/TemplateSaveAs_U.h"

#include "common/AtomicFile.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// Splits on CRLF and skips the empty piece after the last line. Each stored entry is turned back
// into a full path with paths::fromStoredPath, so tests can compare against the absolute paths
// they wrote.
QStringList historyFile(const ProgramFolder &folder)
{
    // Entries below the program folder are written relative to it.
    const QString text = QString::fromUtf8(ReadWholeFile(folder.file(QStringLiteral("cfg/History.dat"))));
    QStringList lines;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << paths::fromStoredPath(line, folder.path());
    return lines;
}

// Answers the save-as dialog with a folder and name, counting how often it was asked.
struct SaveAsAnswer
{
    // Folder and name handed back as the save target. An empty name makes the chooser answer as if
    // cancelled.
    QString folder;
    QString name;
    // Raised on every call of the chooser, which shows whether a save asked for a place at all.
    int asked = 0;
};

void answerSaveAs(TMain_F &w, SaveAsAnswer &answer)
{
    // The lambda keeps a reference to answer, so answer must outlive every save the window makes.
    // Tests also change its fields afterwards to alter the next answer.
    w.setSaveAsChooser([&answer](QWidget *) -> std::optional<TemplateTarget> {
        ++answer.asked;
        if (answer.name.isEmpty())
            return std::nullopt;
        return TemplateTarget{answer.folder, answer.name};
    });
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void saveAndReopen();
    void saveFailureKeepsState();
    void firstSaveThroughLibraryDialog();
    void saveUsesRecordName_data();
    void saveUsesRecordName();
    void tenOpensThenSaveAs();
    void damagedFileLeavesWindowAsItWas_data();
    void damagedFileLeavesWindowAsItWas();
    void unsavedChangesQuestion();
    void startTabulix();
};

void TestTemplates::saveAndReopen()
{
    ProgramFolder folder;
    MessageLog log;
    SaveAsAnswer answer{folder.file(QStringLiteral("template/")), QStringLiteral("学生证")};
    QString savedFront;
    QString savedBack;
    {
        TMain_F w;
        answerSaveAs(w, answer);
        w.show();

        const TEditor_F *front = w.ActivePageSurface();
        // The label is added while the first page is active, so it lands on the front page with
        // Tag 1 and Hint "sName", which are checked after reopening.
        auto text = std::make_unique<TAALabel>();
        text->Caption = QStringLiteral("姓名");
        text->Left = 30;
        text->Top = 40;
        text->Tag = 1;
        text->Hint = QStringLiteral("sName");
        w.activeEditor()->addObject(std::move(text));
        // A 300×200 page at 72 dpi. Placing it makes it active, so the ellipse and the zoom that
        // follow apply to the back page.
        const TEditor_F *back = w.CreatePage(QStringLiteral("背面"), 300, 200, 72);
        w.PlacePage(back);
        auto shape = std::make_unique<TShape>();
        shape->Shape = stEllipse;
        shape->setBounds(QRect(5, 6, 70, 80));
        w.activeEditor()->addObject(std::move(shape));
        w.SetZoomExecute(9); // 200 % on the back page
        w.markModified();

        // A template that was never saved asks the chooser exactly once, writes template/学生证.tml
        // and gives one information message.
        QVERIFY(w.SaveTemplate());
        QCOMPARE(answer.asked, 1);
        QCOMPARE(log.texts(), QStringList{QStringLiteral("模板已保存成功！")});
        QVERIFY(!w.document().isNew());
        QVERIFY(!w.isModified());
        QCOMPARE(w.document().name(), QStringLiteral("学生证"));
        QCOMPARE(w.statusText(0), QStringLiteral("学生证"));
        QCOMPARE(w.windowTitle(), QStringLiteral("学生证[*] - Kartovo"));
        QCOMPARE(w.document().tableFolder(), folder.file(QStringLiteral("table/学生证/")));
        QCOMPARE(w.activeFrame()->pageView()->zoom().index(), 9); // saving leaves the view's zoom alone
        // Each page's saved content is kept as hex, so the reopened pages can be compared byte for
        // byte.
        savedFront = QString::fromLatin1(front->SaveContent().toHex());
        savedBack = QString::fromLatin1(back->SaveContent().toHex());

        // A second save writes one record per page again.
        QVERIFY(w.SaveTemplate());
        // asked stays at 1 because the document now has a path, so a second save does not ask
        // again.
        QCOMPARE(answer.asked, 1);
        QCOMPARE(ReadTemplateFile(w.document().path()).pages.size(), size_t(2));
    }

    const QString path = folder.file(QStringLiteral("template/学生证.tml"));
    const TemplateFile file = ReadTemplateFile(path);
    QCOMPARE(file.sName, QStringLiteral("学生证"));
    // The header records a width of 210 and no resolution.
    QCOMPARE(file.fWidth, std::optional<double>(210));
    QVERIFY(!file.iResolution.has_value());
    QCOMPARE(file.pages.size(), size_t(2));
    QCOMPARE(file.pages[0].sName, QStringLiteral("第一页"));
    QCOMPARE(file.pages[0].iWidth, 595);
    QCOMPARE(file.pages[1].sName, QStringLiteral("背面"));
    QCOMPARE(file.pages[1].iWidth, 300);
    // The first save puts exactly this one path into the recent list.
    QCOMPARE(historyFile(folder), QStringList{path});

    // A new window starts on the saved template and shows the same pages and objects.
    TMain_F w;
    w.show();
    QCOMPARE(w.document().name(), QStringLiteral("学生证"));
    QCOMPARE(w.pageCount(), 2);
    QCOMPARE(w.pageName(0), QStringLiteral("第一页"));
    QCOMPARE(w.pageName(1), QStringLiteral("背面"));
    QCOMPARE(w.PageControl1()->currentIndex(), 0); // a template opens on its first page
    QCOMPARE(QString::fromLatin1(w.PageSurfaceAt(0)->SaveContent().toHex()), savedFront);
    QCOMPARE(QString::fromLatin1(w.PageSurfaceAt(1)->SaveContent().toHex()), savedBack);
    const TEditor_F *front = w.PageSurfaceAt(0);
    QCOMPARE(front->objectCount(), 1);
    QCOMPARE(front->objectAt(0)->Tag, 1);
    QCOMPARE(front->objectAt(0)->Hint, QStringLiteral("sName"));
    // The front page keeps its 20,20 offset after loading.
    QCOMPARE(QPoint(front->Left, front->Top), QPoint(20, 20));
}

void TestTemplates::saveFailureKeepsState()
{
    ProgramFolder folder;
    MessageLog log;
    // The target folder does not exist, so writing fails and shows a single error box.
    SaveAsAnswer answer{folder.file(QStringLiteral("template/no such type/")), QStringLiteral("x")};
    TMain_F w;
    answerSaveAs(w, answer);
    w.show();
    w.action(QStringLiteral("atSave"))->trigger();
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, Dialogs::Kind::Error);
    // On failure the document stays new and the status bar still says 新建模板. No recent list is
    // created.
    QVERIFY(w.document().isNew());
    QCOMPARE(w.statusText(0), QStringLiteral("新建模板"));
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("cfg/History.dat"))));

    // Cancelling the dialog saves nothing and says nothing.
    answer.name.clear();
    log.clear();
    QVERIFY(!w.SaveTemplate());
    QVERIFY(log.messages.isEmpty());
}

void TestTemplates::firstSaveThroughLibraryDialog()
{
    ProgramFolder folder;
    MessageLog log;
    QDir().mkpath(folder.file(QStringLiteral("template/员工")));
    TMain_F w;
    w.show();
    // No chooser is set, so the window's own library dialog appears. It is answered by picking the
    // 员工 folder, searched recursively in the tree, and typing the name 工牌.
    onNextDialog([](QDialog *d) {
        auto *dlg = qobject_cast<TTemplateSaveAs_F *>(d);
        QVERIFY(dlg);
        const QList<QTreeWidgetItem *> types = dlg->TreeView1->findItems(QStringLiteral("员工"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(types.size(), 1);
        dlg->TreeView1->setCurrentItem(types.first());
        dlg->Edit1->setText(QStringLiteral("工牌"));
        dlg->okButton->click();
    });
    w.action(QStringLiteral("atSave"))->trigger();
    QCOMPARE(log.texts(), QStringList{QStringLiteral("模板已保存成功！")});
    QVERIFY(QFile::exists(folder.file(QStringLiteral("template/员工/工牌.tml"))));
    QCOMPARE(w.document().folder(), folder.file(QStringLiteral("template/员工/")));
    // The table folder mirrors the template's place: table/<folder>/<name>/.
    QCOMPARE(w.document().tableFolder(), folder.file(QStringLiteral("table/员工/工牌/")));
}

void TestTemplates::saveUsesRecordName_data()
{
    QTest::addColumn<QString>("recordName");
    QTest::addColumn<bool>("written");
    // The name stored inside the file differs from the file name. A plain name leads to a new file
    // beside the original.
    QTest::newRow("other name") << QStringLiteral("别名") << true;
    // A name holding "../" is refused with an error, and nothing appears in template/.
    QTest::newRow("path in name") << QStringLiteral("../外面") << false;
}

void TestTemplates::saveUsesRecordName()
{
    QFETCH(QString, recordName);
    QFETCH(bool, written);
    ProgramFolder folder;
    MessageLog log;
    const QString tdir = folder.file(QStringLiteral("template/类型"));
    const QString path = writeSampleTemplate(tdir, QStringLiteral("原名"), {QStringLiteral("正面")});
    TemplateFile tpl = ReadTemplateFile(path);
    tpl.sName = recordName;
    WriteTemplateFile(path, tpl);
    const QByteArray before = ReadWholeFile(path);

    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(path));
    // The window shows the name taken from the file name, 原名, not the record's name.
    QCOMPARE(w.document().name(), QStringLiteral("原名"));
    w.action(QStringLiteral("atSave"))->trigger();
    QCOMPARE(QFile::exists(tdir + QStringLiteral("/") + recordName + QStringLiteral(".tml")), written);
    // Whichever row runs, the opened file keeps its bytes; only a new file may appear.
    QCOMPARE(ReadWholeFile(path), before);
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, written ? Dialogs::Kind::Information : Dialogs::Kind::Error);
    // "../外面" relative to template/类型 would resolve to template/外面.tml; that file must not exist.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("template/外面.tml"))));
}

void TestTemplates::tenOpensThenSaveAs()
{
    ProgramFolder folder;
    MessageLog log;
    const QString tdir = folder.file(QStringLiteral("template"));
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths.append(writeSampleTemplate(tdir, QStringLiteral("t%1").arg(i), {QStringLiteral("正面")}));

    TMain_F w;
    w.show();
    for (const QString &path : paths)
        QVERIFY(w.OpenTemplate(path));
    // All ten opens are listed, oldest first, t0 to t9.
    QCOMPARE(historyFile(folder), paths); // opening applies no limit

    // The open template is never offered in the submenu; the others are, newest first.
    QStringList offered;
    for (const QAction *a : w.historyMenu()->actions())
        offered.append(a->text());
    // t9 is open, so the submenu offers the other nine, newest first, starting with t8.
    QCOMPARE(offered.size(), 9);
    QCOMPARE(offered.first(), QStringLiteral("t8"));
    QVERIFY(!offered.contains(QStringLiteral("t9")));

    SaveAsAnswer answer{tdir + QLatin1Char('/'), QStringLiteral("新名")};
    answerSaveAs(w, answer);
    QVERIFY(w.SaveTemplateAs());
    // withSeparator makes sure exactly one separator comes between the folder and the file name.
    const QString newPath = paths::withSeparator(tdir) + QStringLiteral("新名.tml");
    // After Save As the list holds t1 to t8 and then the new path: nine entries, with t0 and t9 no
    // longer listed.
    QStringList expected = paths.mid(1, 8);
    expected.append(newPath);
    QCOMPARE(historyFile(folder), expected);
    QCOMPARE(w.document().name(), QStringLiteral("新名"));
    QCOMPARE(w.statusText(0), QStringLiteral("新名"));
    QCOMPARE(log.last(), QStringLiteral("模板已保存成功！"));
    QVERIFY(QFile::exists(paths.last())); // the old file stays

    // Saving a listed path neither moves nor rewrites it.
    QVERIFY(w.SaveTemplate());
    QCOMPARE(historyFile(folder), expected);
    // The file still holds one page; the earlier Save As wrote it once, and this save rewrote it
    // in place.
    QCOMPARE(ReadTemplateFile(newPath).pages.size(), size_t(1));
}

void TestTemplates::damagedFileLeavesWindowAsItWas_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: pages with a damaged content stream
    // Bytes that are not a template at all.
    QTest::newRow("not a dataset") << QByteArray("garbage bytes, not a template");
    // An empty value means the file is built from a good template, with only the second page's
    // content stream damaged.
    QTest::newRow("damaged page content") << QByteArray();
    // "-" means no file is written, so the path names a missing file.
    QTest::newRow("missing file") << QByteArray("-");
}

void TestTemplates::damagedFileLeavesWindowAsItWas()
{
    QFETCH(QByteArray, content);
    ProgramFolder folder;
    MessageLog log;
    const QString tdir = folder.file(QStringLiteral("template"));
    const QString good = writeSampleTemplate(tdir, QStringLiteral("好"), {QStringLiteral("甲"), QStringLiteral("乙")});
    const QString bad = tdir + QStringLiteral("/坏.tml");
    if (content.isEmpty()) {
        TemplateFile tpl = ReadTemplateFile(good);
        // The second page's content stream is replaced while the rest of the record is written
        // normally, so reading only fails when that page's objects are loaded.
        tpl.pages[1].bContext = QByteArray("\xa2\x01\x02 not a content stream", 24);
        WriteTemplateFile(bad, tpl);
    } else if (content != "-") {
        WriteFileAtomic(bad, content);
    }
    // Left empty when no file exists, so the comparison below only runs for files that were
    // written.
    const QByteArray badBefore = QFile::exists(bad) ? ReadWholeFile(bad) : QByteArray();

    TMain_F w;
    w.show();
    QVERIFY(w.OpenTemplate(good));
    QCOMPARE(w.document().name(), QStringLiteral("好"));
    // Taken after the good template opens, so that opening adds nothing from the failed attempt.
    const QStringList historyBefore = historyFile(folder);

    QVERIFY(!w.OpenTemplate(bad));
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, Dialogs::Kind::Error);
    QVERIFY2(log.last().contains(QStringLiteral("坏.tml")), qPrintable(log.last()));
    QCOMPARE(w.document().name(), QStringLiteral("好"));
    QCOMPARE(w.statusText(0), QStringLiteral("好"));
    QCOMPARE(w.pageCount(), 2);
    // The sample's second page still has its single object, so nothing from the bad file's page
    // was loaded.
    QCOMPARE(w.PageSurfaceAt(1)->objectCount(), 1);
    QCOMPARE(historyFile(folder), historyBefore);
    if (QFile::exists(bad))
        QCOMPARE(ReadWholeFile(bad), badBefore);

    // The window goes on working.
    QVERIFY(w.SaveTemplate());
    QCOMPARE(log.last(), QStringLiteral("模板已保存成功！"));
}

void TestTemplates::unsavedChangesQuestion()
{
    ProgramFolder folder;
    MessageLog log;
    const QString other = writeSampleTemplate(folder.file(QStringLiteral("template")), QStringLiteral("其他"), {QStringLiteral("正面")});
    int newDialogs = 0;
    TMain_F w;
    // Every open chooses the template 其他, and the new-template dialog always returns an empty
    // result.
    w.setOpenChooser([&](QWidget *) { return other; });
    w.setNewTemplateDialog([&](QWidget *) { ++newDialogs; return QString(); });
    w.show();

    // Nothing changed: no question.
    w.action(QStringLiteral("atNew"))->trigger();
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(newDialogs, 1);

    // Unsaved changes: 保存 / 不保存 / 取消. Cancel keeps everything as it is.
    w.markModified();
    // Each -1 answers one question with cancel. Both commands are asked once and both stop: the
    // dialog count stays 1 and the blank document stays.
    log.choices = {-1, -1};
    w.action(QStringLiteral("atNew"))->trigger();
    w.action(QStringLiteral("atOpen"))->trigger();
    QCOMPARE(log.messages.size(), 2);
    QCOMPARE(log.messages.first().kind, Dialogs::Kind::Choice);
    QCOMPARE(log.messages.first().choices, (QStringList{"保存", "不保存"}));
    QCOMPARE(newDialogs, 1);
    QVERIFY(w.document().isNew());
    log.choices = {-1};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // 保存 on a template never saved asks where; cancelling that keeps the window and its edits.
    bool askedWhere = false;
    // An empty optional stands for cancelling the place dialog, so the 保存 answer ends without
    // saving and close() is refused.
    w.setSaveAsChooser([&](QWidget *) { askedWhere = true; return std::optional<TemplateTarget>(); });
    log.choices = {0};
    QVERIFY(!w.close());
    QVERIFY(askedWhere);
    QVERIFY(w.isModified());
    // 不保存 drops the edits and goes on.
    log.choices = {1};
    w.action(QStringLiteral("atOpen"))->trigger();
    QCOMPARE(w.document().name(), QStringLiteral("其他"));
    QVERIFY(!w.isModified());
    // 保存 writes the template, then the window closes.
    w.CreatePage(QStringLiteral("新页"), 100, 100, 72);
    log.clear();
    log.choices = {0};
    QVERIFY(w.close());
    // A save on the way out is told in the status bar, not by a box to dismiss.
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, Dialogs::Kind::Choice);
    // Exactly one message, the question itself. The save is reported in the status bar, and the
    // file now has two pages.
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("模板“其他”已保存"));
    QCOMPARE(ReadTemplateFile(other).pages.size(), size_t(2));
    // Shown again because the close above hid the window.
    w.show();

    // Opened and untouched: the window closes without asking.
    log.clear();
    QVERIFY(w.close());
    QVERIFY(log.messages.isEmpty());
}

void TestTemplates::startTabulix()
{
    ProgramFolder folder;
    MessageLog log;
    // The current directory is switched to a temporary one, because cdsFieldList.cds is written
    // there.
    QTemporaryDir workDir;
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(workDir.path());

    const QString tdir = folder.file(QStringLiteral("template/my type"));
    const QString withFields = writeSampleTemplate(tdir, QStringLiteral("an id"), {QStringLiteral("正面")});
    TemplateFile tpl = ReadTemplateFile(withFields);
    tpl.hasFieldList = true;
    // Two field entries, each a name, a size and a type value. The last check below requires the
    // handed-over file to give back exactly these.
    tpl.fields = {{QStringLiteral("sName"), 20, 0}, {QStringLiteral("photo"), 100, 1}};
    WriteTemplateFile(withFields, tpl);
    const QString noFields = writeSampleTemplate(tdir, QStringLiteral("empty"), {QStringLiteral("正面")});

    struct Launch
    {
        QString program;
        QStringList arguments;
        QString dir;
    };
    QList<Launch> launches;
    TMain_F w;
    w.setProcessLauncher([&](const QString &program, const QStringList &arguments, const QString &dir) {
        launches.append({program, arguments, dir});
        return true;
    });
    w.show();

    // A template that was never saved gets "请先保存模板！". A saved one with no field list gets
    // "请先定义好数据结构！". Neither starts anything or writes the field file.
    w.action(QStringLiteral("atDataManage"))->trigger();
    QCOMPARE(log.last(), QStringLiteral("请先保存模板！"));
    QVERIFY(w.OpenTemplate(noFields));
    w.action(QStringLiteral("atDataManage"))->trigger();
    QCOMPARE(log.last(), QStringLiteral("请先定义好数据结构！"));
    QVERIFY(launches.isEmpty());
    QVERIFY(!QFile::exists(workDir.filePath(QStringLiteral("cdsFieldList.cds"))));

    QVERIFY(w.OpenTemplate(withFields));
    log.clear();
    w.action(QStringLiteral("atDataManage"))->trigger();
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(launches.size(), 1);
    const QString tableFolder = folder.file(QStringLiteral("table/my type/an id/"));
    QCOMPARE(w.document().tableFolder(), tableFolder);
    // Starting the editor creates the table folder table/my type/an id/.
    QVERIFY(QFileInfo(tableFolder).isDir());
    QCOMPARE(QFileInfo(launches[0].program).fileName(), QStringLiteral("tabulix"));
    // The program is tabulix in the same folder as the running executable.
    QCOMPARE(QFileInfo(launches[0].program).absolutePath(), QCoreApplication::applicationDirPath());
    QString expectedArg = tableFolder;
    // Spaces in the folder argument are sent as %20. ".../table/my type/an id/" becomes
    // ".../table/my%20type/an%20id/".
    expectedArg.replace(QStringLiteral(" "), QStringLiteral("%20"));
    QVERIFY(expectedArg.contains(QStringLiteral("my%20type/an%20id/")));
    QCOMPARE(launches[0].arguments, (QStringList{expectedArg, QStringLiteral("cdsFieldList.cds")}));
    // The program starts in the current directory. Paths are compared in canonical form, so a
    // temporary path that goes through a link still matches.
    QCOMPARE(QDir(launches[0].dir).canonicalPath(), QDir(workDir.path()).canonicalPath());

    // The field list handed over is the template's, in the dataset file format.
    ClientDataSet handed;
    handed.loadFromFile(workDir.filePath(QStringLiteral("cdsFieldList.cds")));
    QCOMPARE(ReadFieldEntries(handed), tpl.fields);

    QDir::setCurrent(oldCurrent);
}

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
