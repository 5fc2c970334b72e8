// The designer's grid options, kept in the plain INI file "Cfg/Option.ini" of the program
// folder (section Grid: StepX, StepY, Show).
#pragma once

#include <QString>

struct GridOptions
{
    int stepX = 8;
    int stepY = 8;
    bool show = true;

    // Missing file, missing key or a value that is not an integer: that key keeps its
    // default; nothing is reported. The designer applies its own limits to the steps.
    static GridOptions load(const QString &programFolder);
    // Writes the three keys into section Grid, keeping every other line of the file; the
    // file is replaced whole. Throws KartovoError when it cannot be written.
    void save(const QString &programFolder) const;

    // The options file, found whatever the letter case of "cfg" and "Option.ini".
    static QString filePath(const QString &programFolder);

    bool operator==(const GridOptions &) const = default;
};
