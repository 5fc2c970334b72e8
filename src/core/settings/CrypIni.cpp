/*
 * Reads and writes an INI-style settings file whose section names and name=value lines are stored
 * enciphered as uppercase hexadecimal text. Encode chains each byte to the previous cipher byte,
 * starting from a random seed byte, and XORs it with the key bytes taken in turn; Decode undoes
 * exactly that chain. Every public read or write runs open(), works on the in-memory m_lines, then
 * calls close(), which writes the file back only after put() has marked a change. A Session guard
 * drops the loaded lines when an error cuts an operation short, and writes hold the file's write
 * lock across the whole read, change and write.
 */
#include "CrypIni.h"

#include "SettingsText.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <utility>

namespace {

// Messages are translated in the "TCrypIni" context.
QString tr(const char *s) { return QCoreApplication::translate("TCrypIni", s); }

std::function<int()> &seedSource()
{
    // One source shared by every TCrypIni in the program; it stays empty until setSeedSource
    // installs one.
    static std::function<int()> source;
    return source;
}

int nextSeed()
{
    const auto &source = seedSource();
    const int v = source ? source() : int(QRandomGenerator::global()->bounded(256));
    // Brings any int into 0..255, negatives included: -1 gives ((-1 % 256) + 256) % 256 = 255.
    return ((v % 256) + 256) % 256;
}

QByteArray keyBytes(const QString &key)
{
    // An empty key is refused before any file access, so every operation without a CrypKey fails
    // early.
    if (key.isEmpty())
        throw KartovoError(tr("You must enter a valid CrypKey!"));
    return key.toUtf8();
}

// Name comparisons fold the ASCII letters only, byte for byte otherwise.
QByteArray foldAscii(QByteArray bytes)
{
    // Only A-Z are lowered, so names that differ in the case of non-ASCII letters stay distinct.
    for (char &c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return bytes;
}

bool isHeader(const QString &line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2;
}

// A single space counts as blank because put() writes " " before each new section.
bool isBlank(const QString &line) { return line.isEmpty() || line == QLatin1String(" "); }

const char hexDigits[] = "0123456789ABCDEF";

void appendHex(QString &out, int byte)
{
    // Two uppercase digits per byte, high nibble first: 0x5C becomes "5C".
    out += QLatin1Char(hexDigits[(byte >> 4) & 15]);
    out += QLatin1Char(hexDigits[byte & 15]);
}

} // namespace

QString ImportSettingsKey()
{
    return QStringLiteral("qmv");
}

QString ImportSettingsFile(const QString &tableFolder)
{
    return paths::lookup(tableFolder, QStringLiteral("Option.ini"));
}

TCrypIni::TCrypIni(const QString &fileName)
    : m_fileName(fileName)
{
}

void TCrypIni::setSeedSource(std::function<int()> source)
{
    seedSource() = std::move(source);
}

QString TCrypIni::Encode(const QByteArray &text) const
{
    const QByteArray key = keyBytes(CrypKey);
    const int seed = nextSeed();
    QString out;
    out.reserve(2 + 2 * text.size());
    appendHex(out, seed);
    int prev = seed;
    qsizetype k = 0;
    // Example with seed 16 and key byte 3: byte 65 gives ((65 + 16) % 255) ^ 3 = 81 ^ 3 = 82,
    // written "52", and 82 becomes prev for the next byte, so one text encodes differently under
    // different seeds.
    for (const char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        // k runs 1..key.size() and then wraps to 1, so the key bytes are used in order and repeat.
        k = k < key.size() ? k + 1 : 1;
        const int x = ((c + prev) % 255) ^ static_cast<unsigned char>(key.at(k - 1));
        appendHex(out, x);
        prev = x;
    }
    return out;
}

QByteArray TCrypIni::Decode(const QString &code) const
{
    const QByteArray key = keyBytes(CrypKey);
    auto pairAt = [&](qsizetype p) {
        const int hi = settings_text::hexDigit(code.at(p));
        const int lo = settings_text::hexDigit(code.at(p + 1));
        if (hi < 0 || lo < 0)
            throw KartovoError(tr("\"%1\" 不是有效的加密文本").arg(code));
        return hi * 16 + lo;
    };
    // An odd length, or fewer than two digits, cannot hold the seed byte followed by whole bytes.
    if (code.size() < 2 || code.size() % 2 != 0)
        throw KartovoError(tr("\"%1\" 不是有效的加密文本").arg(code));
    // A code that is only its start byte is the empty text (Encode writes one for an empty
    // section name), so that such a file stays readable.
    QByteArray out;
    out.reserve(code.size() / 2);
    // The first pair is the seed and serves as the starting prev.
    int prev = pairAt(0);
    qsizetype k = 0;
    for (qsizetype p = 2; p < code.size(); p += 2) {
        const int c = pairAt(p);
        k = k < key.size() ? k + 1 : 1;
        const int d = c ^ static_cast<unsigned char>(key.at(k - 1));
        // Reverses the Encode example: 82 ^ 3 = 81, and since 81 > 16 the byte is 81 - 16 = 65;
        // when d is not above prev, 255 is added back.
        out += char(d > prev ? d - prev : d - prev + 255);
        // prev is the cipher byte, not the plain one, matching how Encode chains.
        prev = c;
    }
    return out;
}

// ---- one operation = open, work on the lines, close -------------------------------------

namespace {

// Drops the loaded lines when an operation ends with an error, so that nothing is written
// and no state survives into the next operation.
class Session
{
public:
    Session(bool &open, bool &changed, QStringList &lines) : m_open(open), m_changed(changed), m_lines(lines) {}
    // Does nothing after a normal close(), which already cleared m_open; it acts only when an
    // exception skipped close().
    ~Session()
    {
        if (m_open) {
            m_open = false;
            m_changed = false;
            m_lines.clear();
        }
    }

private:
    bool &m_open;
    bool &m_changed;
    QStringList &m_lines;
};

} // namespace

void TCrypIni::open()
{
    keyBytes(CrypKey);
    // A file that is already open stays as loaded, keeping any pending changes.
    if (m_open)
        return;
    m_lines.clear();
    m_changed = false;
    // A missing file opens as no lines, so reads give their defaults and a write creates it.
    if (QFileInfo::exists(m_fileName))
        m_lines = settings_text::splitLines(QString::fromUtf8(ReadWholeFile(m_fileName)));
    m_open = true;
}

void TCrypIni::close()
{
    keyBytes(CrypKey);
    if (!m_open)
        return;
    const bool changed = m_changed;
    const QByteArray data = changed ? settings_text::joinLines(m_lines) : QByteArray();
    // State is reset before writing, so even a failing WriteFileAtomic leaves the object closed.
    m_open = false;
    m_changed = false;
    m_lines.clear();
    // A read leaves the file as it was: reading works in a folder the user may not change.
    if (changed)
        WriteFileAtomic(m_fileName, data);
}

QByteArray TCrypIni::decodeLine(qsizetype index, const QString &code) const
{
    try {
        return Decode(code);
    } catch (const KartovoError &) {
        // Rethrows as an error naming the file and the one-based line; no write follows, because
        // the Session discards the lines.
        throw KartovoError(tr("设置文件 \"%1\" 第 %2 行无法解码，文件未作修改").arg(m_fileName).arg(index + 1));
    }
}

bool TCrypIni::headerMatches(qsizetype index, const QString &section) const
{
    const QString &line = m_lines.at(index);
    if (!isHeader(line))
        return false;
    // Strips the brackets, decodes the name and compares it with the ASCII letters folded.
    return foldAscii(decodeLine(index, line.mid(1, line.size() - 2))) == foldAscii(section.toUtf8());
}

qsizetype TCrypIni::findSection(const QString &section, qsizetype from) const
{
    for (qsizetype i = from; i < m_lines.size(); ++i)
        if (headerMatches(i, section))
            return i;
    return -1;
}

qsizetype TCrypIni::findValue(qsizetype header, const QString &name, QString *value) const
{
    const QByteArray want = foldAscii(name.toUtf8());
    const qsizetype n = m_lines.size();
    qsizetype j = header + 1;
    while (j < n) {
        const QString &line = m_lines.at(j);
        ++j;
        if (isBlank(line)) {
            // A blank line belongs to the next section when a header follows it.
            if (j >= n || isHeader(m_lines.at(j)))
                return -1;
            continue;
        }
        if (isHeader(line))
            return -1;
        const QByteArray text = decodeLine(j - 1, line);
        const qsizetype eq = text.indexOf('=');
        // A line without '=' has an empty name.
        const QByteArray lineName = eq < 0 ? QByteArray() : text.left(eq);
        if (foldAscii(lineName) == want) {
            if (value)
                *value = QString::fromUtf8(text.mid(eq + 1));
            return j - 1;
        }
    }
    return -1;
}

QString TCrypIni::ReadString(const QString &section, const QString &name, const QString &defaultValue)
{
    open();
    Session session(m_open, m_changed, m_lines);
    QString result;
    // Every matching header is tried in order, so with duplicated sections the first non-empty
    // value wins; an empty value counts as not found and yields defaultValue.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!headerMatches(i, section))
            continue;
        QString value;
        if (findValue(i, name, &value) >= 0)
            result = value;
        if (!result.isEmpty())
            break;
    }
    // No put() ran, so close() leaves the file untouched.
    close();
    return result.isEmpty() ? defaultValue : result;
}

int TCrypIni::ReadInteger(const QString &section, const QString &name, int defaultValue)
{
    QString s = ReadString(section, name, QStringLiteral(" "));
    // A hexadecimal "0x1F" is rewritten as "$1F" before parsing; text that parseInteger rejects
    // gives defaultValue.
    if (s.size() > 2 && s.at(0) == QLatin1Char('0') && (s.at(1) == QLatin1Char('X') || s.at(1) == QLatin1Char('x')))
        s = QLatin1Char('$') + s.mid(2);
    return settings_text::parseInteger(s).value_or(defaultValue);
}

void TCrypIni::put(const QString &section, const QString &name, const QString &value)
{
    // A new section is added at the end as a blank line, its encoded header and the value; in an
    // existing section the value line is replaced in place or inserted right after the header.
    const qsizetype header = findSection(section, 0);
    if (header < 0) {
        m_lines.append(QStringLiteral(" "));
        m_lines.append(QLatin1Char('[') + Encode(section.toUtf8()) + QLatin1Char(']'));
        m_lines.append(Encode((name + QLatin1Char('=') + value).toUtf8()));
    } else {
        // Each Encode draws a fresh seed, so rewriting an unchanged value still changes its line.
        const QString line = Encode((name + QLatin1Char('=') + value).toUtf8());
        const qsizetype at = findValue(header, name, nullptr);
        if (at >= 0)
            m_lines[at] = line;
        else
            m_lines.insert(header + 1, line);
    }
    // Marks the lines for close() to write back.
    m_changed = true;
}

void TCrypIni::WriteString(const QString &section, const QString &name, const QString &value)
{
    WriteStrings(section, {{name, value}});
}

void TCrypIni::WriteStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    // The key is checked before the lock is taken.
    keyBytes(CrypKey);
    // Read, change and write back as one step against other writers of the file.
    FileWriteLock lock(m_fileName);
    // Locking before open() makes the lines read from disk the ones this write replaces, so
    // sections added by another writer survive.
    lock.acquire();
    open();
    Session session(m_open, m_changed, m_lines);
    for (const auto &[name, value] : values)
        put(section, name, value);
    close();
}

void TCrypIni::WriteInteger(const QString &section, const QString &name, int value)
{
    // Stored as decimal text, which ReadInteger parses back.
    WriteString(section, name, QString::number(value));
}
