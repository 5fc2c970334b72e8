/*
 * Depth-first walk that asks visit what to do with each entry and recurses on Enter. It threads a
 * set of canonical ancestor paths through the recursion to cut cycles made by links. The boolean
 * result carries a Stop up through every level, so no further visit or left call happens.
 */
#include "FolderWalk.h"

#include <QDir>
#include <QSet>

namespace {

bool walk(const QString &folder, const std::function<WalkStep(const QFileInfo &)> &visit,
          const std::function<void(const QFileInfo &)> &left, QSet<QString> &ancestors)
{
    // A link back to an ancestor would list the tree forever.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that cannot be resolved, or one already on the current chain, counts as walked and
    // returns true, so its siblings continue.
    if (canonical.isEmpty() || ancestors.contains(canonical))
        return true;
    ancestors.insert(canonical);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    bool go = true;
    for (const QFileInfo &fi : entries) {
        if (fi.fileName().startsWith(QLatin1Char('.')))
            continue;
        const WalkStep step = visit(fi);
        if (step == WalkStep::Stop) {
            go = false;
            break;
        }
        if (step != WalkStep::Enter || !fi.isDir())
            continue;
        go = walk(fi.filePath(), visit, left, ancestors);
        if (!go)
            break;
        // left runs only after a subfolder's walk has finished, never after a Stop.
        if (left)
            left(fi);
    }
    // Removed on the way out, so only the current chain is guarded; the same folder reached again
    // by a separate, non-cyclic route is walked again.
    ancestors.remove(canonical);
    return go;
}

} // namespace

bool WalkFolderTree(const QString &folder, const std::function<WalkStep(const QFileInfo &)> &visit,
                    const std::function<void(const QFileInfo &)> &left)
{
    QSet<QString> ancestors;
    return walk(folder, visit, left, ancestors);
}
