/*
 * Loads and saves the grid step and visibility options kept in the "Grid" section of
 * cfg/Option.ini under the program folder. The file passes through PlainIni, a small editor of its
 * lines held in memory. load reads three integers and falls back to the GridOptions defaults for
 * anything missing or unparsable, including an unreadable file. save starts from the current
 * lines, sets the three keys and replaces the file atomically, so other sections and keys in it
 * survive.
 */
#include "GridOptions.h"

#include "SettingsText.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QString kSection = QStringLiteral("Grid");

// The few INI rules the options file needs: "[section]" headers and "key=value" lines,
// names compared without regard to case, blanks around them ignored.
class PlainIni
{
public:
    explicit PlainIni(QStringList lines) : m_lines(std::move(lines)) {}

    // Returns the trimmed text after the first '=', or nullopt when the section or the key is
    // missing.
    std::optional<QString> value(const QString &section, const QString &key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return std::nullopt;
        const qsizetype at = findKey(header, key);
        if (at < 0)
            return std::nullopt;
        const QString &line = m_lines.at(at);
        return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    void setValue(const QString &section, const QString &key, const QString &value)
    {
        const QString line = key + QLatin1Char('=') + value;
        qsizetype header = findSection(section);
        if (header < 0) {
            // A blank line separates the new section from text above it; none is added to an empty
            // file or after a trailing blank.
            if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
                m_lines.append(QString());
            m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            m_lines.append(line);
            return;
        }
        const qsizetype at = findKey(header, key);
        if (at >= 0) {
            m_lines[at] = line;
            return;
        }
        // After the section's last non-blank line.
        qsizetype end = header + 1;
        for (qsizetype i = header + 1; i < m_lines.size() && !isHeader(m_lines.at(i)); ++i)
            if (!m_lines.at(i).trimmed().isEmpty())
                end = i + 1;
        m_lines.insert(end, line);
    }

    const QStringList &lines() const { return m_lines; }

private:
    static bool isHeader(const QString &line)
    {
        const QString t = line.trimmed();
        return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
    }

    qsizetype findSection(const QString &section) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QString t = m_lines.at(i).trimmed();
            // Header text is trimmed outside and inside the brackets, so "[ grid ]" matches
            // "Grid".
            if (isHeader(t) && t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    qsizetype findKey(qsizetype header, const QString &key) const
    {
        for (qsizetype i = header + 1; i < m_lines.size() && !isHeader(m_lines.at(i)); ++i) {
            const QString &line = m_lines.at(i);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // eq > 0 skips lines with no '=' and lines that start with one.
            if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QStringList m_lines;
};

QStringList readLines(const QString &path)
{
    // A path that is not a regular file, such as a missing file or a directory, gives no lines.
    if (!QFileInfo(path).isFile())
        return {};
    return settings_text::splitLines(QString::fromUtf8(ReadWholeFile(path)));
}

} // namespace

QString GridOptions::filePath(const QString &programFolder)
{
    return paths::lookup(programFolder, QStringLiteral("cfg/Option.ini"));
}

GridOptions GridOptions::load(const QString &programFolder)
{
    GridOptions o;
    QStringList lines;
    try {
        lines = readLines(filePath(programFolder));
    } catch (const std::exception &) {
        return o;   // an unreadable options file counts as a missing one
    }
    const PlainIni ini(lines);
    auto integer = [&](const QString &key) -> std::optional<int> {
        const auto text = ini.value(kSection, key);
        return text ? settings_text::parseInteger(*text) : std::nullopt;
    };
    o.stepX = integer(QStringLiteral("StepX")).value_or(o.stepX);
    o.stepY = integer(QStringLiteral("StepY")).value_or(o.stepY);
    // Any non-zero integer turns the grid on; an absent or unparsable value keeps the default.
    o.show = integer(QStringLiteral("Show")).value_or(o.show ? 1 : 0) != 0;
    return o;
}

void GridOptions::save(const QString &programFolder) const
{
    const QString path = filePath(programFolder);
    // Creates the cfg folder when needed, so the write has somewhere to go.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Starting from the current lines keeps every other section and key in the file.
    PlainIni ini(readLines(path));
    ini.setValue(kSection, QStringLiteral("StepX"), QString::number(stepX));
    ini.setValue(kSection, QStringLiteral("StepY"), QString::number(stepY));
    ini.setValue(kSection, QStringLiteral("Show"), show ? QStringLiteral("1") : QStringLiteral("0"));
    // The whole file is replaced in one step rather than edited in place.
    WriteFileAtomic(path, settings_text::joinLines(ini.lines()));
}
