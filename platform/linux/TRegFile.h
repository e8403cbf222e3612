#pragma once

// The Linux settings file: one key's values in the text syntax of a registry export, so a
// person can read and edit it:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Kelvo Software\Tessary]
//   "NotFirstRun"=dword:00000001
//   "NewFormat"="JPEG"
//   "LastUpdate"=hex:9a,99,99,99,f9,ba,e6,40
//
// Values keep the registry's types and raw bytes (text as UTF-16LE with its null character).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tplatform {

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct TRegFileValue {
    QString name;
    std::uint32_t type = kRegSz;
    QByteArray data;
};

class TRegFile {
public:
    // The parsed file; empty when the text is not a registry export at all (no header line).
    // A line that cannot be read (not UTF-8, bad syntax, a second key, a value before the key)
    // costs its own value only: it is noted in DamagedLines() and kept as it is, so writing
    // the file back loses nothing.
    static std::optional<TRegFile> Parse(const QByteArray& bytes);

    explicit TRegFile(QString keyPath) : m_keyPath(std::move(keyPath)) {}

    const QString& KeyPath() const { return m_keyPath; }
    void SetKeyPath(const QString& keyPath) { m_keyPath = keyPath; }
    // Line numbers of the damaged lines, from 1, in file order.
    const std::vector<int>& DamagedLines() const { return m_damagedLines; }

    // Names compare without regard to letter case, as in the registry.
    const TRegFileValue* Find(const QString& name) const;
    // Replaces the value of that name (keeping its spelling) or appends a new one.
    void Set(const QString& name, std::uint32_t type, const QByteArray& data);

    QByteArray Serialize() const;

private:
    // A value, or a line kept as it was read (a comment or a damaged line).
    struct TEntry {
        std::optional<TRegFileValue> value;
        QByteArray line;
    };
    void KeepLine(const QByteArray& line) { m_entries.push_back(TEntry{std::nullopt, line}); }

    QString m_keyPath;
    std::vector<TEntry> m_entries;
    std::vector<int> m_damagedLines;
};

// True when `text` holds no control character, so that it stands on one line of the file as it
// is: every value name, and a text value written in quotes rather than as hex bytes.
bool IsPrintable(const QString& text);

QByteArray TextToRegSz(const QString& text);
// REG_SZ bytes as text, cut at the first null character.
QString RegSzToText(const QByteArray& data);

}  // namespace tplatform
