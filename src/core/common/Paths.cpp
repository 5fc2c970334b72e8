/*
 * Path helpers in namespace paths, plus code-page length counting. They join paths with one '/',
 * fix a program folder at start or choose one on demand, look up existing names regardless of
 * letter case, test containment after following links, and check or repair single file names.
 * overrideFolder is the only shared state; setProgramFolder writes it and programFolder reads it.
 */
#include "Paths.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

namespace paths {

QString withSeparator(const QString &folder)
{
    // Empty stays empty, so join can treat it as no folder at all.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString n = name;
    // Leading slashes are stripped, so join("a", "/b") gives "a/b" rather than an absolute path.
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return withSeparator(folder) + n;
}

void setProgramFolder(const QString &folder)
{
    // Stored cleaned and with a trailing '/'; an empty folder clears the override, and
    // programFolder goes back to choosing on demand.
    overrideFolder() = folder.isEmpty() ? QString() : withSeparator(QDir::cleanPath(folder));
}

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    // A program sets its folder at start (setUpProgramFolder); without that, the same choice
    // is made without filling anything.
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    // Without a QCoreApplication, arguments cannot be read, so the choice is made from an empty
    // list.
    return chooseProgramFolder(programFolderCandidates(arguments)).folder;
}

QString lookup(const QString &folder, const QString &name)
{
    QString current = folder;
    // Empty parts are skipped, so "a//b" and "/a/b" both look up "a" and then "b" below folder.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString exact = join(current, part);
        // An exact match wins. Otherwise the first name-sorted entry equal regardless of case is
        // taken, e.g. "data.DBF" for "DATA.dbf". With no match, the exact path is kept so later
        // parts still build on it, and the result may not exist.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        // An empty current means the working folder.
        QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        if (dir.exists()) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = join(current, e);
                    break;
                }
            }
        }
        current = found.isEmpty() ? exact : found;
    }
    return current;
}

namespace {

// The absolute path with every link of its existing part followed; the part that does not
// exist yet is appended cleaned.
QString resolved(const QString &path)
{
    // Walks up from the full path until an ancestor exists, canonicalizes that ancestor and
    // appends the missing tail: with /a a link to /x, "/a/new/f" gives "/x/new/f".
    QString existing = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QStringList rest;
    while (!existing.isEmpty()) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty()) {
            rest.prepend(canonical);
            return QDir::cleanPath(rest.join(QLatin1Char('/')));
        }
        const int cut = existing.lastIndexOf(QLatin1Char('/'));
        if (cut < 0)
            break;
        rest.prepend(existing.mid(cut + 1));
        existing = existing.left(cut);
        if (existing.isEmpty())
            existing = QStringLiteral("/");
        if (existing == QLatin1String("/") && rest.first().isEmpty())
            break;
    }
    // When no ancestor resolves, the cleaned absolute path is returned unresolved.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

bool isInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = resolved(path);
    const QString f = resolved(folder);
    if (p == f)
        return true;
    // Comparing with a trailing '/' keeps "/data2" from counting as inside "/data"; the root
    // already ends in '/'.
    return p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

bool isSafeName(const QString &name)
{
    // Refuses names that are empty, hold ".." anywhere, contain control characters or characters
    // that some file systems forbid, end in a space or a dot, or exceed 255 UTF-8 bytes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
        switch (c.unicode()) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default:
            break;
        }
    }
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return false;
    return name.toUtf8().size() <= 255;
}

QString cleanName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const ushort u = c.unicode();
        const bool bad = u < 32 || u == 127 || u == '/' || u == '\\' || u == ':' || u == '*'
            || u == '?' || u == '"' || u == '<' || u == '>' || u == '|';
        out.append(bad ? QLatin1Char('_') : c);
    }
    // Repeated until no ".." is left: "a...b" becomes "a_..b" and then "a__.b".
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("_."));
    // Trailing spaces and dots are chopped, so "..." ends as "__" after the replacement above.
    while (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('.')))
        out.chop(1);
    // A name made only of spaces or dots that chops down to nothing becomes "_".
    if (out.isEmpty())
        out = QStringLiteral("_");
    while (out.toUtf8().size() > 255)   // a character outside the BMP is two units: cut both
        out.chop(out.size() > 1 && out.back().isLowSurrogate() && out.at(out.size() - 2).isHighSurrogate() ? 2 : 1);
    return out;
}

} // namespace paths

// A surrogate pair counts once as two bytes, and any other non-ASCII unit counts two: "ab中" gives
// 4.
int CodePageLength(const QString &text)
{
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        n += c.unicode() < 128 ? 1 : 2;
    }
    return n;
}

QString CutToCodePageLength(const QString &text, int limit)
{
    int n = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const int units = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const int w = c.unicode() < 128 ? 1 : 2;
        // Stops before the first character that would exceed limit and never splits a pair: "a中b"
        // with limit 2 gives "a".
        if (n + w > limit)
            break;
        n += w;
        i += units;
    }
    return text.left(i);
}
