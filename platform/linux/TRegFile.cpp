/*
 * Converts one settings key between registry-export text and typed values. Parse joins hex
 * continuation lines, decodes each line as UTF-8 and turns value lines into raw bytes by type,
 * keeping comments and unreadable lines verbatim. Find and Set work on those entries by name, and
 * Serialize writes a fresh header and key line followed by every entry in order.
 */
#include "TRegFile.h"

#include <QStringDecoder>
#include <QStringList>

namespace tplatform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

QString Quote(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out + u'"';
}

// Reads a quoted string starting at `pos` (on the opening quote); moves `pos` past the closing
// quote. Only \\ and \" are escapes, as in a registry export.
std::optional<QString> ReadQuoted(const QString& line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c == u'\\') {
            if (pos + 1 >= line.size()) return std::nullopt;
            const QChar next = line[++pos];
            if (next != u'\\' && next != u'"') return std::nullopt;
            out += next;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> ParseHexBytes(const QString& text) {
    QByteArray out;
    const QString trimmed = text.trimmed();
    // An empty list is a valid zero-byte value, which is what HexBytes writes for empty data.
    if (trimmed.isEmpty()) return out;
    for (const QString& part : trimmed.split(u',')) {
        const QString byte = part.trimmed();
        bool ok = false;
        const uint value = byte.toUInt(&ok, 16);
        // Every item must be exactly two hex digits, so a trailing comma (an empty item) or a
        // single digit fails the whole value.
        if (!ok || byte.size() != 2) return std::nullopt;
        out.append(static_cast<char>(value));
    }
    return out;
}

QString HexBytes(const QByteArray& data) {
    QStringList parts;
    for (char b : data)
        parts << QStringLiteral("%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0'));
    return parts.join(u',');
}

std::optional<TRegFileValue> ParseData(const QString& name, const QString& text) {
    const QString data = text.trimmed();
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        const auto value = ReadQuoted(data, pos);
        // The closing quote must end the data; anything after it makes the line damaged.
        if (!value || pos != data.size()) return std::nullopt;
        return TRegFileValue{name, kRegSz, TextToRegSz(*value)};
    }
    if (data.startsWith(QStringLiteral("dword:"))) {
        const QString digits = data.mid(6);
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        // One to eight hex digits; "dword:1" gives bytes 01 00 00 00, least significant first.
        if (!ok || digits.isEmpty() || digits.size() > 8) return std::nullopt;
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return TRegFileValue{name, kRegDword, bytes};
    }
    std::uint32_t type = kRegBinary;
    QString hex;
    if (data.startsWith(QStringLiteral("hex:"))) {
        hex = data.mid(4);
    } else if (data.startsWith(QStringLiteral("hex("))) {
        // hex(N): carries any registry type, its number in hex: hex(2):41,00 gives type 2 with two
        // bytes.
        const qsizetype close = data.indexOf(QStringLiteral("):"));
        bool ok = false;
        type = data.mid(4, close - 4).toUInt(&ok, 16);
        if (close < 0 || !ok) return std::nullopt;
        hex = data.mid(close + 2);
    } else {
        return std::nullopt;
    }
    const auto bytes = ParseHexBytes(hex);
    if (!bytes) return std::nullopt;
    return TRegFileValue{name, type, *bytes};
}

std::optional<TRegFileValue> ParseValueLine(const QString& line) {
    qsizetype pos = 0;
    QString name;
    // A leading @ is the default value, kept with an empty name; the = must follow the name
    // directly, while blanks after it are trimmed by ParseData.
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        const auto quoted = ReadQuoted(line, pos);
        if (!quoted) return std::nullopt;
        name = *quoted;
    }
    if (pos >= line.size() || line[pos] != u'=') return std::nullopt;
    return ParseData(name, line.mid(pos + 1));
}

// One line of the file as the export means it: a hex value continued over several lines (each
// ending in ",\\") is one line. `raw` keeps the bytes as they were (a damaged line is written
// back exactly), `text` the joined content without the blanks and line ends around it.
struct TLogicalLine {
    int number = 0;  // of its first line, from 1
    QByteArray raw;
    QByteArray text;
};

// Splits on \n only, so a \r stays in raw while trimming drops it from text. A trimmed line ending
// in ",\\" loses the backslash but keeps its comma, so "aa,bb,\\" then "cc" yields "aa,bb,cc".
std::vector<TLogicalLine> LogicalLines(const QByteArray& bytes) {
    std::vector<TLogicalLine> lines;
    std::optional<TLogicalLine> pending;
    const QList<QByteArray> physical = bytes.split('\n');
    for (qsizetype i = 0; i < physical.size(); ++i) {
        const QByteArray& line = physical[i];
        if (pending) {
            pending->raw += '\n' + line;
        } else {
            pending = TLogicalLine{int(i) + 1, line, {}};
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.endsWith(",\\")) {
            pending->text += trimmed.chopped(1);
            continue;
        }
        pending->text += trimmed;
        lines.push_back(std::move(*pending));
        pending.reset();
    }
    if (pending) lines.push_back(std::move(*pending));
    return lines;
}

std::optional<QString> DecodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QString SerializeValue(const TRegFileValue& value) {
    const QString name = value.name.isEmpty() ? QStringLiteral("@") : Quote(value.name);
    // A DWORD is written as eight zero-padded hex digits only when it has exactly four bytes;
    // other sizes fall through to hex(4):.
    if (value.type == kRegDword && value.data.size() == 4) {
        std::uint32_t dword = 0;
        for (int i = 0; i < 4; ++i)
            dword |= static_cast<std::uint32_t>(static_cast<unsigned char>(value.data[i]))
                     << (8 * i);
        return name + QStringLiteral("=dword:%1").arg(dword, 8, 16, QLatin1Char('0'));
    }
    // Quoted text is used only when it is printable and re-encodes to exactly the stored bytes;
    // e.g. 41 00 00 00 78 00 reads as "A", re-encodes to 41 00 00 00, and is written as hex(1):.
    if (value.type == kRegSz && value.data.size() % 2 == 0 && !value.data.isEmpty()) {
        const QString text = RegSzToText(value.data);
        if (IsPrintable(text) && TextToRegSz(text) == value.data) return name + u'=' + Quote(text);
    }
    if (value.type == kRegBinary) return name + QStringLiteral("=hex:") + HexBytes(value.data);
    return name + QStringLiteral("=hex(%1):").arg(value.type, 0, 16) + HexBytes(value.data);
}

}  // namespace

bool IsPrintable(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

QByteArray TextToRegSz(const QString& text) {
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    // Each UTF-16 code unit goes low byte first; "A" becomes 41 00, and the two zero bytes
    // appended after the loop end the string.
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

QString RegSzToText(const QByteArray& data) {
    QString text;
    // Reads whole pairs only, so an odd last byte is ignored; without a null unit the text runs to
    // the end of the data.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const auto c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                             (static_cast<unsigned char>(data[i + 1]) << 8));
        if (c == u'\0') break;
        text += QChar(c);
    }
    return text;
}

std::optional<TRegFile> TRegFile::Parse(const QByteArray& bytes) {
    const QByteArray bom("\xEF\xBB\xBF");
    TRegFile file{QString()};
    bool headerSeen = false;
    bool keySeen = false;
    for (const TLogicalLine& line : LogicalLines(bytes.startsWith(bom) ? bytes.mid(3) : bytes)) {
        const std::optional<QString> text = DecodeUtf8(line.text);
        if (text && text->isEmpty()) continue;
        // Before the header, blank lines and ; comments are skipped and dropped; any other first
        // line, one that is not UTF-8 included, means the bytes are no export.
        if (!headerSeen) {
            if (text && text->startsWith(u';')) continue;
            if (text != kHeader) return std::nullopt;  // not an export: no line is ours
            headerSeen = true;
        } else if (text && text->startsWith(u';')) {
            file.KeepLine(line.raw);
        } else if (text && !keySeen && text->startsWith(u'[') && text->endsWith(u']')) {
            keySeen = true;
            file.m_keyPath = text->mid(1, text->size() - 2);
        } else if (const auto value = (text && keySeen) ? ParseValueLine(*text) : std::nullopt) {
            // A repeated name overwrites the earlier value in place, so the last one wins while
            // the first spelling and position stay.
            file.Set(value->name, value->type, value->data);
        } else {
            // Damaged lines keep their raw bytes, continuations included, so Serialize writes them
            // back unchanged.
            file.m_damagedLines.push_back(line.number);
            file.KeepLine(line.raw);
        }
    }
    if (!headerSeen) return std::nullopt;
    return file;
}

const TRegFileValue* TRegFile::Find(const QString& name) const {
    for (const TEntry& entry : m_entries)
        if (entry.value && entry.value->name.compare(name, Qt::CaseInsensitive) == 0)
            return &*entry.value;
    return nullptr;
}

void TRegFile::Set(const QString& name, std::uint32_t type, const QByteArray& data) {
    for (TEntry& entry : m_entries) {
        if (entry.value && entry.value->name.compare(name, Qt::CaseInsensitive) == 0) {
            entry.value->type = type;
            entry.value->data = data;
            return;
        }
    }
    m_entries.push_back(TEntry{TRegFileValue{name, type, data}, {}});
}

QByteArray TRegFile::Serialize() const {
    // The header and key line are always written fresh, then each entry on its own line with LF
    // endings; an empty key path gives "[]".
    QByteArray out =
        (kHeader + QStringLiteral("\n\n[") + m_keyPath + QStringLiteral("]\n")).toUtf8();
    for (const TEntry& entry : m_entries)
        out += (entry.value ? SerializeValue(*entry.value).toUtf8() : entry.line) + '\n';
    return out;
}

}  // namespace tplatform
