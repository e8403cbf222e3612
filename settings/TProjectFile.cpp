#include "TProjectFile.h"

#include <QFile>
#include <QSaveFile>

#include "TIniFile.h"

namespace {

// Far beyond any real project; a larger file is not one.
constexpr qint64 kMaxProjectSize = 64 * 1024 * 1024;

constexpr QStringView kImages = u"IMAGES";
constexpr QStringView kSettings = u"SETTINGS";

std::optional<QByteArray> ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProjectSize) return std::nullopt;
    QByteArray bytes = file.read(kMaxProjectSize + 1);
    if (bytes.size() > kMaxProjectSize) return std::nullopt;
    return bytes;
}

QStringList ReadImages(const TIniFile& ini) {
    const int last = ini.ReadInteger(kImages, u"ImageCount", 0);
    // A file of n lines holds at most n keys, so indexes beyond that are all missing.
    const qsizetype bound = std::min<qsizetype>(last, ini.LineCount());
    QStringList images;
    for (qsizetype i = 0; i <= bound; ++i)
        images << ini.ReadString(kImages, QString::number(i), QString());
    return images;
}

void ReadSource(const TIniFile& ini, TProjectData& data) {
    const TProjectData defaults;
    if (data.WTTypeUse == 1) {
        data.ImageFile = ini.ReadString(kSettings, u"ImageFile", defaults.ImageFile);
    } else if (data.WTTypeUse == 2) {
        data.WTText = ini.ReadString(kSettings, u"WTText", defaults.WTText);
        data.WTTextSized = ini.ReadBool(kSettings, u"WTTextSized", defaults.WTTextSized);
        data.WTTextFont = ini.ReadString(kSettings, u"WTTextFont", defaults.WTTextFont);
        data.WTTextSize = ini.ReadInteger(kSettings, u"WTTextSize", defaults.WTTextSize);
        data.WTTextColor = ini.ReadInteger(kSettings, u"WTTextColor", defaults.WTTextColor);
        data.WTTextRenderQ = ini.ReadInteger(kSettings, u"WTTextRenderQ", defaults.WTTextRenderQ);
    }
}

}  // namespace

TProjectData ProjectFromIni(const TIniFile& ini) {
    const TProjectData defaults;
    TProjectData data;
    data.Images = ReadImages(ini);
    data.WTTypeUse = ini.ReadInteger(kSettings, u"WTTypeUse", defaults.WTTypeUse);
    ReadSource(ini, data);
    data.WTAngle = ini.ReadInteger(kSettings, u"WTAngle", defaults.WTAngle);
    data.WTSize = ini.ReadInteger(kSettings, u"WTSize", defaults.WTSize);
    data.WTTextBlend = ini.ReadInteger(kSettings, u"WTTextBlend", defaults.WTTextBlend);
    data.WTSaveTo = ini.ReadString(kSettings, u"WTSaveTo", defaults.WTSaveTo);
    data.WTSaveParam = ini.ReadBool(kSettings, u"WTSaveParam", defaults.WTSaveParam);
    data.WTType = ini.ReadInteger(kSettings, u"WTType", defaults.WTType);
    return data;
}

std::optional<TProjectData> ReadProjectFile(const QString& path) {
    const auto bytes = ReadWhole(path);
    if (!bytes) return std::nullopt;
    return ProjectFromIni(TIniFile::FromBytes(*bytes));
}

void ProjectToIni(const TProjectData& data, TIniFile& ini) {
    ini.WriteInteger(kImages, u"ImageCount", static_cast<int>(data.Images.size()) - 1);
    for (qsizetype i = 0; i < data.Images.size(); ++i)
        ini.WriteString(kImages, QString::number(i), data.Images[i]);
    if (data.WTTypeUse == 1) {
        ini.WriteInteger(kSettings, u"WTTypeUse", 1);
        ini.WriteString(kSettings, u"ImageFile", data.ImageFile);
    } else {
        ini.WriteInteger(kSettings, u"WTTypeUse", 2);
        ini.WriteString(kSettings, u"WTText", data.WTText);
        ini.WriteBool(kSettings, u"WTTextSized", data.WTTextSized);
        ini.WriteString(kSettings, u"WTTextFont", data.WTTextFont);
        ini.WriteInteger(kSettings, u"WTTextSize", data.WTTextSize);
        ini.WriteInteger(kSettings, u"WTTextColor", data.WTTextColor);
        ini.WriteInteger(kSettings, u"WTTextRenderQ", data.WTTextRenderQ);
    }
    ini.WriteInteger(kSettings, u"WTAngle", data.WTAngle);
    ini.WriteInteger(kSettings, u"WTSize", data.WTSize);
    ini.WriteInteger(kSettings, u"WTTextBlend", data.WTTextBlend);
    ini.WriteString(kSettings, u"WTSaveTo", data.WTSaveTo);
    ini.WriteBool(kSettings, u"WTSaveParam", data.WTSaveParam);
    ini.WriteInteger(kSettings, u"WTType", data.WTType);
}

bool WriteProjectFile(const QString& path, const TProjectData& data) {
    TIniFile ini;
    if (QFile::exists(path)) {
        const auto bytes = ReadWhole(path);
        if (!bytes) return false;  // never replace a file we could not read
        ini = TIniFile::FromBytes(*bytes);
    }
    ProjectToIni(data, ini);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = ini.ToBytes();
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}
