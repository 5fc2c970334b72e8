// kartovo-cli import: records from a folder of pictures or a workbook, as the data editor does.
#include "CliTemplate.h"
#include "CmdImportDb.h"

#include "common/Error.h"
#include "common/FileLock.h"
#include "data/ImportJob.h"
#include "data/ImportJournal.h"
#include "data/TableFields.h"
#include "data/TableFiles.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

// A database import holds a few hundred bytes a record in many small blocks, all new to this
// short-lived process. The heap is grown once and marked for the system's large pages, so
// that the blocks come from 2 MB pages instead of a fault for every 4 KB page.
void PrepareHeapForManyRecords()
{
    // With the mmap threshold just above the block size, both 30 MB requests are served from the
    // heap rather than separate mappings, and the trim threshold of four blocks keeps the heap
    // from shrinking when they are freed.
    constexpr size_t kBlock = size_t(30) << 20;   // below malloc's largest mmap threshold
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    mallopt(M_MMAP_THRESHOLD, int(kBlock + (size_t(1) << 20)));
    mallopt(M_TRIM_THRESHOLD, int(kBlock * 4));
    void *blocks[2] = {std::malloc(kBlock), std::malloc(kBlock)};
    for (void *b : blocks) {
        // A failed allocation is skipped; the other block is still advised.
        if (!b)
            continue;
        // start is rounded up and end rounded down to 2 MB boundaries, so only whole large pages
        // inside the block are advised: a block at 3 MB gives start 4 MB and end 32 MB, so 28 MB
        // is advised.
        const uintptr_t start = (reinterpret_cast<uintptr_t>(b) + kLarge - 1) & ~(kLarge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(b) + kBlock) & ~(kLarge - 1);
        if (end > start)
            madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    }
    // Freeing returns the advised memory to malloc's free lists, where later allocations of the
    // import can reuse it.
    for (void *b : blocks)
        std::free(b);
}

QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

// How long an import waits for another writer of its table before it gives up, by default.
constexpr int kImportLockWaitSeconds = 10;
} // namespace

// Takes exactly one source, opens the template and checks the table name and lock wait. It then
// takes the table's write lock, loads or creates the table under it and hands it to the folder,
// workbook or database import. Finally it reports the added count on standard error.
int RunImport(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(
        args, QStringList{QStringLiteral("--template"), QStringLiteral("--table"), QStringLiteral("--folder"),
               QStringLiteral("--filter"), QStringLiteral("--file-name-field"), QStringLiteral("--full-path-field"),
               QStringLiteral("--face-field"), QStringLiteral("--workbook"), QStringLiteral("--sheet"), QStringLiteral("--bind"),
               QStringLiteral("--lock-wait"), QStringLiteral("--program-folder")}
                  + DatabaseImportOptions(),
        {QStringLiteral("--refresh")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli import --template FILE.tml --table NAME\n"
            "         (--folder DIR [--filter JPG,JPEG,BMP] [--file-name-field F] [--full-path-field F] [--face-field F]\n"
            "          | --workbook FILE [--sheet S] --bind COLUMN=FIELD ...\n"
            "          | --db NAME (--view TABLE | --query SELECT) --bind COLUMN=FIELD ... [--max-rows N] [--timeout SECONDS]\n"
            "            [--photo-folder DIR] [--photo-name COLUMN]\n"
            "          | --refresh) [--lock-wait SECONDS] [--program-folder DIR]\n"
            "把图片文件夹（含子文件夹）中的每个图片，或工作簿（.xls/.xlsx/.ods/.fods/.csv）工作表的每一行，追加为数据表的一条记录。\n"
            "--db 从数据编辑程序中建立的数据库连接读取表、视图或一条 SELECT 查询（只读事务，行数上限 --max-rows 默认 100000，\n"
            "时间上限 --timeout 默认 60 秒）；连接需要密码时从标准输入读一行，否则由驱动自己的机制（如 .pgpass）提供。\n"
            "以二进制保存的照片写入 --photo-folder，以 --photo-name 列（默认第一列）的值命名。\n"
            "--refresh 按上次从数据库导入的来源和绑定重新导入，替换数据表中的全部记录。\n"
            "--face-field 的字段记录照片中是否找到人脸（是/否；不是可读的图片时为空）。\n"
            "数据表不存在时按模板的数据结构新建；导入设置与数据编辑程序写入的相同。\n"
            "同一数据表同时只能有一个程序修改：另一程序（导入或数据编辑）正在修改时，最多等待 --lock-wait 秒（默认 10），\n"
            "仍未完成则不导入并给出占用者。"));
        return 0;
    }
    const bool fromFolder = cl.has(QStringLiteral("--folder"));
    const bool fromWorkbook = cl.has(QStringLiteral("--workbook"));
    // --refresh counts as a database import, so together with --db it is still one source; the sum
    // rejects both no source and two, such as --folder with --workbook.
    const bool fromDatabase = cl.has(QStringLiteral("--db")) || cl.has(QStringLiteral("--refresh"));
    if (int(fromFolder) + int(fromWorkbook) + int(fromDatabase) != 1)
        throw UsageError(tr("请给出 --folder、--workbook、--db 或 --refresh 之一"));
    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    const QString tableName = cl.required(QStringLiteral("--table"));
    // Checked before the table path is built from it and locked.
    const QString problem = TableNameProblem(tableName);
    if (!problem.isEmpty())
        throw KartovoError(problem);
    int lockWaitSeconds = kImportLockWaitSeconds;
    if (cl.has(QStringLiteral("--lock-wait"))) {
        bool ok = false;
        lockWaitSeconds = cl.value(QStringLiteral("--lock-wait")).toInt(&ok);
        // Any non-integer text, or a value outside 0 to 3600, is refused; the value is in seconds.
        if (!ok || lockWaitSeconds < 0 || lockWaitSeconds > 3600)
            throw UsageError(tr("--lock-wait 应为 0 到 3600 之间的秒数：%1").arg(cl.value(QStringLiteral("--lock-wait"))));
    }
    const FieldList &fields = t.file.fields;
    // The template's field list defines a new table and is given when loading an existing one, so
    // a template without one is refused.
    if (fields.empty())
        throw KartovoError(tr("模板 \"%1\" 还没有数据结构").arg(t.file.sName));

    // One writer per table: a second import (or the data editor showing the table) waits
    // for this one or is refused with a message naming the holder. The table is loaded only
    // once the lock is held, so the rows of an import that finished meanwhile are kept.
    QDir().mkpath(t.tableFolder);
    const QString tablePath = TableFilePath(t.tableFolder, tableName);
    FileWriteLock lock(tablePath);
    // Seconds become milliseconds: the default 10 waits up to 10000.
    lock.acquire(lockWaitSeconds * 1000);
    // Recovery runs again now that the lock is held; the call inside OpenTemplateFromCommandLine
    // ran before the lock was taken.
    RecoverTableFolder(t.tableFolder);
    ClientDataSet table;
    // Filled when an existing file is loaded, and handed to whichever import runs.
    FileStamp stamp;
    // A refresh replaces every record: the ones in the file are not read.
    if (QFileInfo(tablePath).isFile() && cl.has(QStringLiteral("--refresh")))
        LoadTableDefinitions(table, tablePath, fields, &stamp);
    else if (QFileInfo(tablePath).isFile())
        LoadTableFile(table, tablePath, fields, &stamp);
    else
        table = NewTableDataSet(fields);

    Progress progress(tr("导入记录"));
    ImportProgress reporter;
    reporter.report = [&](qint64 done, qint64 total) { progress.update(done, total); };
    ImportResult result;
    if (fromDatabase) {
        // Only the database path prepares the heap, just before its import starts.
        PrepareHeapForManyRecords();
        result = RunDatabaseImport(cl, {table, tablePath, tableName, t.programFolder, stamp, reporter});
    } else if (fromFolder) {
        FolderImport source;
        // Made absolute before the directory check, so the error names the full path.
        source.folder = QDir(cl.value(QStringLiteral("--folder"))).absolutePath();
        if (!QFileInfo(source.folder).isDir())
            throw KartovoError(tr("找不到文件夹 \"%1\"").arg(source.folder));
        // The default filter is JPG,JPEG,BMP.
        source.extensions = ImportExtensions(cl.value(QStringLiteral("--filter"), QStringLiteral("JPG,JPEG,BMP")));
        source.fileNameField = cl.value(QStringLiteral("--file-name-field"));
        source.fullFileField = cl.value(QStringLiteral("--full-path-field"));
        source.programFolder = t.programFolder;
        // At least one of the file-name and full-path fields must be named; the face field is
        // optional.
        if (source.fileNameField.isEmpty() && source.fullFileField.isEmpty())
            throw UsageError(tr("请用 --file-name-field 或 --full-path-field 指定接收文件名或路径的字段"));
        source.faceField = cl.value(QStringLiteral("--face-field"));
        // Only the field options that were given are checked against the table.
        for (const QString &f : {source.fileNameField, source.fullFileField, source.faceField})
            if (!f.isEmpty() && !table.findField(f))
                throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, f));
        result = ImportFolderIntoTable(table, tablePath, source, reporter, &stamp);
    } else {
        const QString workbookPath = QFileInfo(cl.value(QStringLiteral("--workbook"))).absoluteFilePath();
        auto reader = OpenWorkbook(workbookPath);
        if (reader->sheetNames().isEmpty())
            throw KartovoError(tr("工作簿 \"%1\" 没有工作表").arg(workbookPath));
        // The sheet name is matched case-insensitively, but readSheet is given it as typed;
        // without --sheet the first sheet is used.
        const QString sheetName = cl.value(QStringLiteral("--sheet"), reader->sheetNames().first());
        if (!reader->sheetNames().contains(sheetName, Qt::CaseInsensitive))
            throw KartovoError(tr("工作簿中没有工作表 \"%1\"（现有：%2）").arg(sheetName, reader->sheetNames().join(QStringLiteral("、"))));
        const WorkbookSheet sheet = reader->readSheet(sheetName);
        std::vector<SheetBinding> bindings;
        const QStringList binds = cl.values(QStringLiteral("--bind"));
        if (binds.isEmpty())
            throw UsageError(tr("请至少给出一个 --bind 列名=字段名"));
        QStringList boundFields;
        for (const QString &b : binds) {
            const int eq = b.indexOf(QLatin1Char('='));
            // eq <= 0 refuses a missing '=' and "=FIELD", and the last position refuses "COLUMN=";
            // the split is at the first '=', so "a=b=c" binds column a to field "b=c".
            if (eq <= 0 || eq == b.size() - 1)
                throw UsageError(tr("--bind 应写作 列名=字段名：%1").arg(b));
            const QString column = b.left(eq);
            const QString field = b.mid(eq + 1);
            // Column names are checked against the sheet, so a mistyped column fails before any
            // record is added.
            if (sheet.columnIndex(column) < 0)
                throw KartovoError(tr("工作表 \"%1\" 没有列 \"%2\"（现有列：%3）").arg(sheet.name, column, sheet.columns.join(QStringLiteral("、"))));
            if (!table.findField(field))
                throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, field));
            // Each field may be bound only once, compared case-insensitively: Name=x and Alias=X
            // conflict, while one column may feed several fields.
            if (boundFields.contains(field, Qt::CaseInsensitive))
                throw KartovoError(tr("已绑定该字段，请重新选择") + QStringLiteral("：") + field);
            boundFields.append(field);
            bindings.push_back({column, field});
        }
        result = ImportSheetIntoTable(table, tablePath, workbookPath, sheet, bindings, reporter, &stamp, t.programFolder);
    }
    // result.added is the count in both messages; only the wording depends on --refresh.
    if (cl.has(QStringLiteral("--refresh")))
        PrintLine(stderr, tr("已从数据库刷新数据表 \"%1\"：%2 条记录").arg(tableName).arg(result.added));
    else
        PrintLine(stderr, tr("已导入 %1 条记录到数据表 \"%2\"").arg(result.added).arg(tableName));
    return 0;
}
