// Numbered generations of the three kinds of file a user keeps: a template, a data table and
// the import settings file. Generation g of each kind has one exact content, so a reader can
// tell which generation a file holds and whether it holds all of it.
#pragma once

#include <QString>

#include <utility>

namespace generations {

enum class Kind { Template, Table, Settings };

QString kindName(Kind kind);
QString filePath(const QString &folder, Kind kind);

// Saves generation g of kind into folder the way the programs save it (template file writer,
// table writer, enciphered settings class). Throws KartovoError when it cannot be written.
void write(const QString &folder, Kind kind, int g);
inline void writeAll(const QString &folder, int g)
{
    write(folder, Kind::Template, g);
    write(folder, Kind::Table, g);
    write(folder, Kind::Settings, g);
}

// Opens the file of kind in folder and returns the generation it holds. Throws KartovoError
// when it does not open, or when its content is not exactly that of one generation.
int read(const QString &folder, Kind kind);

// An import's pair in folder: the table of generation g and its import settings (sPath of
// generation g), committed together as an import commits them (the caller holds the table's
// write lock).
void writeImportPair(const QString &folder, int g);
// The generations the pair holds now: {table, settings}. Throws as read() does.
std::pair<int, int> readImportPair(const QString &folder);

} // namespace generations
