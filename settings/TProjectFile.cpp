#include "TProjectFile.h"

#include <QFile>
#include <variant>
#include <vector>

#include "TAtomicFile.h"
#include "TIniFile.h"
#include "TIntegerText.h"
#include "TRegularFile.h"

namespace {

// Far beyond any real project; a larger file is not one.
constexpr qint64 kMaxProjectSize = qint64{64} * 1024 * 1024;

constexpr QStringView kImages = u"IMAGES";
constexpr QStringView kSettings = u"SETTINGS";

// Never blocks: a FIFO or device named as a project is refused before it is read.
std::optional<QByteArray> ReadWhole(const QString& path, QString* error) {
    TFileBytes file = ReadRegularFile(path, kMaxProjectSize);
    if (error) *error = file.Error;
    return std::move(file.Bytes);
}

// The photo key's index: a decimal number without leading zeros, as the keys are written and
// looked up; empty for any other key.
std::optional<qsizetype> PhotoIndex(QStringView key) {
    if (key.isEmpty() || key.size() > 9 || (key.size() > 1 && key.front() == u'0')) return {};
    qsizetype index = 0;
    for (QChar c : key) {
        if (c < u'0' || c > u'9') return {};
        index = index * 10 + (c.unicode() - u'0');
    }
    return index;
}

// One pass over the section: a project of n photos reads in time proportional to n. The
// first line of a key counts, as for every other read.
QStringList ReadImages(const TIniFile& ini) {
    std::optional<int> last;
    // A file of n lines holds at most n keys, so indexes beyond that are all missing.
    std::vector<std::optional<QString>> byIndex(std::size_t(ini.LineCount()) + 1);
    ini.ForEachKey(kImages, [&](QStringView key, QStringView value) {
        if (!last && key.compare(u"ImageCount", Qt::CaseInsensitive) == 0)
            last = ParseIntegerText(value).value_or(0);
        const auto index = PhotoIndex(key);
        if (index && std::size_t(*index) < byIndex.size() && !byIndex[std::size_t(*index)])
            byIndex[std::size_t(*index)] = value.toString();
    });
    const qsizetype bound = std::min<qsizetype>(last.value_or(0), ini.LineCount());
    QStringList paths;
    if (bound >= 0) paths.reserve(bound + 1);
    for (qsizetype i = 0; i <= bound; ++i) paths << byIndex[std::size_t(i)].value_or(QString());
    return paths;
}

// Which watermark source a key belongs to: its keys are read and written only for that source.
enum class TKeyGroup { Always, Picture, Text };

// One key of the "SETTINGS" section and the field it holds.
struct TSettingsKey {
    QStringView name;
    std::variant<int TProjectData::*, bool TProjectData::*, QString TProjectData::*> field;
    TKeyGroup group;
};

// The one list of the section's keys, in file order, for reading and for writing. "WTTypeUse"
// comes first: it decides which source's keys follow.
const TSettingsKey kSettingsKeys[] = {
    {u"WTTypeUse", &TProjectData::WTTypeUse, TKeyGroup::Always},
    {u"ImageFile", &TProjectData::ImageFile, TKeyGroup::Picture},
    {u"WTText", &TProjectData::WTText, TKeyGroup::Text},
    {u"WTTextSized", &TProjectData::WTTextSized, TKeyGroup::Text},
    {u"WTTextFont", &TProjectData::WTTextFont, TKeyGroup::Text},
    {u"WTTextSize", &TProjectData::WTTextSize, TKeyGroup::Text},
    {u"WTTextColor", &TProjectData::WTTextColor, TKeyGroup::Text},
    {u"WTTextRenderQ", &TProjectData::WTTextRenderQ, TKeyGroup::Text},
    {u"WTAngle", &TProjectData::WTAngle, TKeyGroup::Always},
    {u"WTSize", &TProjectData::WTSize, TKeyGroup::Always},
    {u"WTTextBlend", &TProjectData::WTTextBlend, TKeyGroup::Always},
    {u"WTSaveTo", &TProjectData::WTSaveTo, TKeyGroup::Always},
    {u"WTSaveParam", &TProjectData::WTSaveParam, TKeyGroup::Always},
    {u"WTType", &TProjectData::WTType, TKeyGroup::Always},
};

bool InGroup(TKeyGroup group, int wtTypeUse) {
    switch (group) {
        case TKeyGroup::Picture:
            return wtTypeUse == 1;
        case TKeyGroup::Text:
            return wtTypeUse == 2;
        case TKeyGroup::Always:
            break;
    }
    return true;
}

// A field still holding its default reads with that default as the fallback.
void ReadValue(const TIniSection& settings, QStringView key, int& value) {
    value = settings.ReadInteger(key, value);
}
void ReadValue(const TIniSection& settings, QStringView key, bool& value) {
    value = settings.ReadBool(key, value);
}
void ReadValue(const TIniSection& settings, QStringView key, QString& value) {
    value = settings.ReadString(key, value);
}

void WriteValue(TIniFile& ini, QStringView key, int value) {
    ini.WriteInteger(kSettings, key, value);
}
void WriteValue(TIniFile& ini, QStringView key, bool value) {
    ini.WriteBool(kSettings, key, value);
}
void WriteValue(TIniFile& ini, QStringView key, const QString& value) {
    ini.WriteString(kSettings, key, value);
}

}  // namespace

TProjectData ProjectFromIni(const TIniFile& ini) {
    TProjectData data;  // every field at its default until its key is read
    data.Images = ReadImages(ini);
    const TIniSection settings = ini.Section(kSettings);
    // Each key's group is checked against the "WTTypeUse" read before it.
    for (const TSettingsKey& key : kSettingsKeys)
        if (InGroup(key.group, data.WTTypeUse))
            std::visit([&](auto field) { ReadValue(settings, key.name, data.*field); }, key.field);
    return data;
}

std::optional<TProjectData> ReadProjectFile(const QString& path, QString* error) {
    const auto bytes = ReadWhole(path, error);
    if (!bytes) return std::nullopt;
    return ProjectFromIni(TIniFile::FromBytes(*bytes));
}

void ProjectToIni(const TProjectData& data, TIniFile& ini) {
    TIniFile::TKeyValues images;
    images.reserve(std::size_t(data.Images.size()) + 1);
    images.emplace_back(QStringLiteral("ImageCount"), QString::number(data.Images.size() - 1));
    for (qsizetype i = 0; i < data.Images.size(); ++i)
        images.emplace_back(QString::number(i), data.Images[i]);
    ini.WriteStrings(kImages, images);
    // A project always names a source: anything but a picture is saved as text.
    TProjectData written = data;
    written.WTTypeUse = data.WTTypeUse == 1 ? 1 : 2;
    for (const TSettingsKey& key : kSettingsKeys)
        if (InGroup(key.group, written.WTTypeUse))
            std::visit([&](auto field) { WriteValue(ini, key.name, written.*field); }, key.field);
}

bool WriteProjectFile(const QString& path, const TProjectData& data) {
    TIniFile ini;
    if (QFile::exists(path)) {
        const auto bytes = ReadWhole(path, nullptr);
        if (!bytes) return false;  // never replace a file we could not read
        ini = TIniFile::FromBytes(*bytes);
    }
    ProjectToIni(data, ini);
    return WriteFileAtomically(path, ini.ToBytes());
}
