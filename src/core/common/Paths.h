// Program folder, folder names below it, case-insensitive lookup and safe names.
#pragma once

#include <QString>

namespace paths {

// The program folder of this process (ProgramFolder.h says how it is chosen). Always ends
// with a separator. Set by each program at start and by tests with setProgramFolder().
QString programFolder();
void setProgramFolder(const QString &folder);

// Joins folder and name with exactly one separator.
QString join(const QString &folder, const QString &name);
// folder with a trailing separator.
QString withSeparator(const QString &folder);

// The existing entry of folder whose name equals name without regard to case (exact
// spelling preferred); name itself joined to folder when none exists, so that a new file
// is created with the spelling the caller gives. Each component of a relative name with
// separators is looked up in turn.
QString lookup(const QString &folder, const QString &name);

// True when path lies inside folder (or is folder itself). Both are taken against the current
// folder when relative, "." and ".." are resolved and symbolic links followed as far as the
// entries exist, so that "x/../../y" or a link cannot lead out of folder.
bool isInside(const QString &path, const QString &folder);

// True when name can be used as one file or folder name: not empty, no separator, not "."
// or "..", no control character, no character that common file systems refuse.
bool isSafeName(const QString &name);
// name with refused characters replaced by '_' (and "." / ".." / empty turned into "_").
QString cleanName(const QString &name);

} // namespace paths

// Length of a text as the old single-byte code page counted it: ASCII 1, anything else 2.
int CodePageLength(const QString &text);
// The longest prefix of text with CodePageLength <= limit, never half a character.
QString CutToCodePageLength(const QString &text, int limit);
