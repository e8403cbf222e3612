/*
 * Keeps an INI file as its list of text lines and answers every read by scanning them, so
 * comments, blank lines and untouched keys come back unchanged apart from line endings. FromBytes
 * decodes and splits. Reads find the first section of that name and then its first matching key.
 * Writes edit or splice lines in place, and ToBytes joins the lines with CR LF in the encoding the
 * file was read in. Section gathers one section into a case-folded hash for repeated lookups.
 */
#include "TIniFile.h"

#include "TIntegerText.h"

namespace {

std::optional<QString> SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0) return std::nullopt;
    // The text between '[' and the first ']', trimmed; anything after the ']' is ignored, so
    // "[Photos] ; note" names Photos.
    return trimmed.mid(1, close - 1).trimmed();
}

QStringView Unquoted(QStringView value) {
    // Only matching quotes at both ends are removed: "a" in double quotes gives a, while a value
    // opened with a double quote and closed with a single one is kept whole.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

QString OneLine(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

int IntegerOr(const std::optional<QString>& value, int fallback) {
    if (!value) return fallback;
    return ParseIntegerText(*value).value_or(fallback);
}

}  // namespace

std::optional<QString> TIniSection::Value(QStringView key) const {
    // Keys were stored case-folded, so folding the lookup key too makes the match blind to letter
    // case.
    const auto found = m_values.constFind(key.toString().toCaseFolded());
    if (found == m_values.constEnd()) return std::nullopt;
    return *found;
}

QString TIniSection::ReadString(QStringView key, const QString& fallback) const {
    return Value(key).value_or(fallback);
}

int TIniSection::ReadInteger(QStringView key, int fallback) const {
    return IntegerOr(Value(key), fallback);
}

bool TIniSection::ReadBool(QStringView key, bool fallback) const {
    // The fallback goes in as 1 or 0, so a missing or non-numeric value returns the fallback
    // unchanged.
    return ReadInteger(key, fallback ? 1 : 0) != 0;
}

TIniFile TIniFile::FromBytes(const QByteArray& bytes) {
    TDecodedText decoded = DecodeText(bytes);
    TIniFile file;
    file.m_encoding = decoded.encoding;
    QString text = std::move(decoded.text);
    // CR LF first, then lone CR, so every break style becomes one '\n' and a CR LF pair never
    // yields an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    file.m_lines = text.split(u'\n');
    // A final line break leaves one empty piece after the split; dropping it keeps ToBytes from
    // adding a blank line at every save.
    if (!file.m_lines.isEmpty() && file.m_lines.back().isEmpty()) file.m_lines.removeLast();
    return file;
}

QByteArray TIniFile::ToBytes() const {
    QString text;
    for (const QString& line : m_lines) text += line + QStringLiteral("\r\n");
    return EncodeText(text, m_encoding);
}

qsizetype TIniFile::FindSection(QStringView section) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i]);
        if (name && name->compare(section, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

std::optional<std::pair<QStringView, QStringView>> TIniFile::KeyLine(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    const QStringView view(line);
    return std::pair{view.left(equals).trimmed(), Unquoted(view.mid(equals + 1).trimmed())};
}

std::optional<TIniFile::TKeyLine> TIniFile::FindKey(qsizetype sectionLine, QStringView key) const {
    for (qsizetype i = sectionLine + 1; i < m_lines.size(); ++i) {
        // The next section header ends the search, so keys of a later section with the same name
        // are never seen.
        if (SectionName(m_lines[i])) break;
        const auto keyLine = KeyLine(m_lines[i]);
        if (keyLine && keyLine->first.compare(key, Qt::CaseInsensitive) == 0)
            return TKeyLine{i, keyLine->second.toString()};
    }
    return std::nullopt;
}

void TIniFile::ForEachKey(QStringView section, const TKeyVisitor& visit) const {
    const qsizetype sectionLine = FindSection(section);
    if (sectionLine < 0) return;
    for (qsizetype i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i])) break;
        if (const auto keyLine = KeyLine(m_lines[i])) visit(keyLine->first, keyLine->second);
    }
}

TIniSection TIniFile::Section(QStringView section) const {
    TIniSection result;
    ForEachKey(section, [&](QStringView key, QStringView value) {
        const QString folded = key.toString().toCaseFolded();
        // Only a repeated key's first line is kept, the same line that Value and FindKey return.
        if (!result.m_values.contains(folded)) result.m_values.insert(folded, value.toString());
    });
    return result;
}

std::optional<QString> TIniFile::Value(QStringView section, QStringView key) const {
    const qsizetype sectionLine = FindSection(section);
    if (sectionLine < 0) return std::nullopt;
    const auto found = FindKey(sectionLine, key);
    if (!found) return std::nullopt;
    return found->value;
}

QString TIniFile::ReadString(QStringView section, QStringView key, const QString& fallback) const {
    return Value(section, key).value_or(fallback);
}

int TIniFile::ReadInteger(QStringView section, QStringView key, int fallback) const {
    return IntegerOr(Value(section, key), fallback);
}

bool TIniFile::ReadBool(QStringView section, QStringView key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(QStringView section, QStringView key, const QString& value) {
    WriteStrings(section, {{key.toString(), value}});
}

void TIniFile::WriteStrings(QStringView section, const TKeyValues& values) {
    const qsizetype sectionLine = FindSection(section);
    if (sectionLine < 0) {
        // A missing section is appended at the end of the file, followed by the keys in the order
        // given.
        m_lines << u'[' + OneLine(section.toString()) + u']';
        for (const auto& [key, value] : values) m_lines << OneLine(key) + u'=' + OneLine(value);
        return;
    }
    // Where each key stands (its first line) and where new keys go: after the section's last
    // non-blank line, before the blank lines that end it.
    QHash<QString, qsizetype> lineOf;
    qsizetype insertAt = sectionLine + 1;
    for (qsizetype i = sectionLine + 1; i < m_lines.size() && !SectionName(m_lines[i]); ++i) {
        // insertAt follows the last non-blank line, so for "[A]", "x=1", "" new keys land between
        // x=1 and the blank line; comment lines count as non-blank.
        if (!m_lines[i].trimmed().isEmpty()) insertAt = i + 1;
        const auto keyLine = KeyLine(m_lines[i]);
        if (!keyLine) continue;
        const QString folded = keyLine->first.toString().toCaseFolded();
        // The first line of a key is the one rewritten, the same line the reads take; later
        // duplicates stay as they are.
        if (!lineOf.contains(folded)) lineOf.insert(folded, i);
    }
    QStringList added;
    QHash<QString, qsizetype> addedAt;
    for (const auto& [key, value] : values) {
        const QString line = OneLine(key) + u'=' + OneLine(value);
        const QString folded = key.toCaseFolded();
        if (const auto at = lineOf.constFind(folded); at != lineOf.constEnd()) {
            m_lines[*at] = line;
        } else if (const auto was = addedAt.constFind(folded); was != addedAt.constEnd()) {
            added[*was] = line;
        } else {
            addedAt.insert(folded, added.size());
            added << line;
        }
    }
    if (added.isEmpty()) return;
    // Spliced in at once: inserting line by line would move the rest of the file every time.
    m_lines = m_lines.mid(0, insertAt) + added + m_lines.mid(insertAt);
}

void TIniFile::WriteInteger(QStringView section, QStringView key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(QStringView section, QStringView key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
