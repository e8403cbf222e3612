#pragma once

// An initialisation file held in memory, read and written the way the Windows private-profile
// functions do: "[section]" lines, "key=value" lines, section and key names compared without
// regard to letter case, blanks around names and values ignored, a value enclosed in matching
// quotes read without them. Writing a key replaces its line, or adds it at the end of its
// section, or adds the section at the end of the file; every other line is kept as it was.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "TTextDecoding.h"

// One section's keys gathered in a single pass over the file, so that reading many keys (a
// project's photo list) takes time in proportion to the file, not to its square.
class TIniSection {
public:
    std::optional<QString> Value(QStringView key) const;
    QString ReadString(QStringView key, const QString& fallback) const;
    int ReadInteger(QStringView key, int fallback) const;
    bool ReadBool(QStringView key, bool fallback) const;

private:
    friend class TIniFile;
    QHash<QString, QString> m_values;  // by case-folded key; the first line of a key counts
};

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
    // Many keys of one section at once, as WriteString one after another would write them, in
    // time proportional to the file rather than to the file times the keys.
    using TKeyValues = std::vector<std::pair<QString, QString>>;
    void WriteStrings(QStringView section, const TKeyValues& values);
    void WriteInteger(QStringView section, QStringView key, int value);
    void WriteBool(QStringView section, QStringView key, bool value);

    // The keys of the first section of that name (none when there is no such section).
    TIniSection Section(QStringView section) const;
    // Every "key=value" line of that section in file order, key and value as they read (a
    // key may come twice; the reads above take the first).
    using TKeyVisitor = std::function<void(QStringView key, QStringView value)>;
    void ForEachKey(QStringView section, const TKeyVisitor& visit) const;

    qsizetype LineCount() const { return m_lines.size(); }

private:
    struct TKeyLine {
        qsizetype index = -1;
        QString value;
    };
    // The first line of the named section, or -1.
    qsizetype FindSection(QStringView section) const;
    std::optional<TKeyLine> FindKey(qsizetype sectionLine, QStringView key) const;
    // A "key=value" line split at its first equals sign, both parts trimmed; empty for a line
    // without one.
    static std::optional<std::pair<QStringView, QStringView>> KeyLine(const QString& line);

    QStringList m_lines;
    TTextEncoding m_encoding = TTextEncoding::Utf8;
};
