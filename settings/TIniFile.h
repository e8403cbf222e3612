#pragma once

// An initialisation file held in memory, read and written the way the Windows private-profile
// functions do: "[section]" lines, "key=value" lines, section and key names compared without
// regard to letter case, blanks around names and values ignored, a value enclosed in matching
// quotes read without them. Writing a key replaces its line, or adds it at the end of its
// section, or adds the section at the end of the file; every other line is kept as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "TTextDecoding.h"

class TIniFile {
public:
    TIniFile() = default;
    static TIniFile FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    std::optional<QString> Value(QStringView section, QStringView key) const;
    QString ReadString(QStringView section, QStringView key, const QString& fallback) const;
    // A value that is not a decimal integer gives the fallback.
    int ReadInteger(QStringView section, QStringView key, int fallback) const;
    // Read as an integer; any non-zero number is true.
    bool ReadBool(QStringView section, QStringView key, bool fallback) const;

    // Line breaks cannot be stored in a value; they are written as spaces.
    void WriteString(QStringView section, QStringView key, const QString& value);
    void WriteInteger(QStringView section, QStringView key, int value);
    void WriteBool(QStringView section, QStringView key, bool value);

    qsizetype LineCount() const { return m_lines.size(); }

private:
    struct TKeyLine {
        qsizetype index = -1;
        QString value;
    };
    // The first line of the named section, or -1.
    qsizetype FindSection(QStringView section) const;
    std::optional<TKeyLine> FindKey(qsizetype sectionLine, QStringView key) const;

    QStringList m_lines;
    TTextEncoding m_encoding = TTextEncoding::Utf8;
};
