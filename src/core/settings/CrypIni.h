// TCrypIni: an INI-like settings file whose sections, names and values are enciphered as
// hexadecimal text. Every operation loads the file, works on its lines and writes it back.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The key every caller uses for the per-table import settings; a setting, not a constant
// buried in the callers.
QString ImportSettingsKey();

class TCrypIni
{
public:
    explicit TCrypIni(const QString &fileName);

    QString CrypKey;

    QString ReadString(const QString &section, const QString &name, const QString &defaultValue);
    int ReadInteger(const QString &section, const QString &name, int defaultValue);
    void WriteString(const QString &section, const QString &name, const QString &value);
    void WriteInteger(const QString &section, const QString &name, int value);

    const QString &fileName() const { return m_fileName; }

    // Cipher primitives (public for tests). Text is handled as UTF-8 bytes.
    QString Encode(const QByteArray &text) const;
    QByteArray Decode(const QString &code) const;   // throws KartovoError on non-hex text

    // The source of Encode's random start byte (0..255). Tests install a fixed one.
    static void setSeedSource(std::function<int()> source);

private:
    void open();
    void close();

    QString m_fileName;
    bool m_open = false;
    QStringList m_lines;
};
