// The child process of the reliability tests.
//   save-loop <folder> <first generation>
//       saves the template, the table and the settings file of generation after generation
//       until it is killed; prints "ready" once it is about to start.
//   write-limited <folder> <kind> <generation> <largest file size in bytes>
//       saves one file under RLIMIT_FSIZE, as on a full disk; prints the error message and
//       exits with 3 when the save is refused, 0 when it succeeds.
//   field-list <template.tml> <file>
//       writes the template's field list to file, as the designer hands it to the data editor.
//   import-loop <folder> <first generation>
//       holds the table's write lock and commits the table and its import settings together,
//       generation after generation, until it is killed; prints "ready" first.
//   hold-lock <file>
//       takes the write lock of file, prints "locked" and keeps it until its input closes.
#include "support_generations.h"

#include "common/Error.h"
#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "document/TemplateFile.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kartovo-reliability-helper save-loop <folder> <first generation>\n"
                         "       kartovo-reliability-helper write-limited <folder> <kind> <generation> <bytes>\n"
                         "       kartovo-reliability-helper field-list <template.tml> <file>\n"
                         "       kartovo-reliability-helper import-loop <folder> <first generation>\n"
                         "       kartovo-reliability-helper hold-lock <file>\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("save-loop")) {
        const QString folder = args[2];
        std::puts("ready");
        std::fflush(stdout);
        try {
            for (int g = args[3].toInt();; ++g)
                generations::writeAll(folder, g);
        } catch (const KartovoError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    if (args.size() == 6 && args[1] == QLatin1String("write-limited")) {
        using generations::Kind;
        const QString kindText = args[3];
        const Kind kind = kindText == QLatin1String("template") ? Kind::Template
                          : kindText == QLatin1String("table") ? Kind::Table
                                                               : Kind::Settings;
        // A write beyond the limit then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(args[5].toLongLong());
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 1;
        try {
            generations::write(args[2], kind, args[4].toInt());
        } catch (const KartovoError &e) {
            std::fputs(e.message().toUtf8().constData(), stdout);
            return 3;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("field-list")) {
        try {
            WriteFileAtomic(args[3], FieldsToBytes(ReadTemplateFile(args[2]).fields));
        } catch (const KartovoError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("import-loop")) {
        try {
            FileWriteLock lock(generations::filePath(args[2], generations::Kind::Table));
            lock.acquire();
            std::puts("ready");
            std::fflush(stdout);
            for (int g = args[3].toInt();; ++g)
                generations::writeImportPair(args[2], g);
        } catch (const KartovoError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    if (args.size() == 3 && args[1] == QLatin1String("hold-lock")) {
        FileWriteLock lock(args[2]);
        if (!lock.tryAcquire(0))
            return 1;
        std::puts("locked");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    return usage();
}
