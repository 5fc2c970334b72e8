// Walking a folder tree, as the template library lists its types and templates and a photo
// import reads a folder of pictures: every entry in the order the file system gives it, each
// folder's entries right after the folder.
#pragma once

#include <QFileInfo>
#include <QString>

#include <functional>

// What to do after an entry: Enter a folder (for a file, the same as Skip), Skip a folder's
// entries, or Stop the walk at once.
enum class WalkStep { Enter, Skip, Stop };

// Calls visit for the entries of folder and, depth first, of the folders in it that visit
// enters. Names beginning with "." are passed over; a folder that leads back (through a link)
// to one being walked is not walked again. left, when given, is called for every folder visit
// entered, after its entries. False when visit stopped the walk (nothing is called after).
bool WalkFolderTree(const QString &folder, const std::function<WalkStep(const QFileInfo &entry)> &visit,
                    const std::function<void(const QFileInfo &folder)> &left = {});
