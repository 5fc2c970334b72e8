// TCrypIni: an INI-like settings file whose sections, names and values are enciphered as
// hexadecimal text. Every operation loads the file and works on its lines; a write puts them
// back in one replacement of the file, under the file's write lock so that two programs
// writing sections of one file keep both. Reading never writes (nor creates) the file.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The key every caller uses for the per-table import settings; a setting, not a constant
// buried in the callers.
QString ImportSettingsKey();
// The import settings file "Option.ini" of a table folder, found whatever the letter case of
// its name; the path to create it under ("Option.ini") when there is none.
QString ImportSettingsFile(const QString &tableFolder);

class TCrypIni
{
public:
    explicit TCrypIni(const QString &fileName);

    QString CrypKey;

    QString ReadString(const QString &section, const QString &name, const QString &defaultValue);
    int ReadInteger(const QString &section, const QString &name, int defaultValue);
    void WriteString(const QString &section, const QString &name, const QString &value);
    void WriteInteger(const QString &section, const QString &name, int value);
    // Writes the values in order, each as WriteString would, in one replacement of the file.
    void WriteStrings(const QString &section, const QList<std::pair<QString, QString>> &values);

    const QString &fileName() const { return m_fileName; }

    // Cipher primitives (public for tests). Text is handled as UTF-8 bytes.
    QString Encode(const QByteArray &text) const;
    QByteArray Decode(const QString &code) const;   // throws KartovoError on non-hex text

    // The source of Encode's random start byte (taken modulo 256). Tests install a fixed
    // one; an empty function restores the default random source.
    static void setSeedSource(std::function<int()> source);

private:
    void open();
    void close();
    void put(const QString &section, const QString &name, const QString &value);
    QByteArray decodeLine(qsizetype index, const QString &code) const;
    bool headerMatches(qsizetype index, const QString &section) const;
    qsizetype findSection(const QString &section, qsizetype from) const;
    // Index of the value line of name in the section that starts at header, or -1.
    qsizetype findValue(qsizetype header, const QString &name, QString *value) const;

    QString m_fileName;
    bool m_open = false;
    bool m_changed = false;   // close() writes the lines back only after a change
    QStringList m_lines;
};
