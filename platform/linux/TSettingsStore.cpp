// The settings store on Linux: one registry-export file per key in the XDG config folder,
// "<config>/<maker>/<product>.reg". Reads parse the whole file without locking (writes replace
// it atomically, so a reader sees the old or the new file, never a mix). Writes are serialised
// within the process by a mutex and across processes by an flock on a lock file beside the
// store; each re-reads the file, changes one value and replaces the file through a temporary
// file and a rename.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstring>
#include <mutex>

#include "TAtomicFile.h"
#include "TFileLock.h"
#include "TPlatform.h"
#include "TQtText.h"
#include "TRegFile.h"

namespace tplatform {

namespace {

// A settings file larger than this is not ours.
constexpr qint64 kMaxStoreSize = qint64{1024} * 1024;

struct TStorePaths {
    QString folder;
    QString file;
    QString keyPath;
};

TStorePaths PathsOf(const TSettingsStore& store) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString maker = ToQString(store.Maker());
    const QString product = ToQString(store.Product());
    TStorePaths paths;
    if (!config.isEmpty()) paths.folder = config + u'/' + maker;
    paths.file = paths.folder + u'/' + product + QStringLiteral(".reg");
    paths.keyPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\") + maker + u'\\' + product;
    return paths;
}

enum class TFileState { Missing, Good, Damaged, Unreadable };

struct TLoaded {
    TFileState state = TFileState::Missing;
    std::optional<TRegFile> file;
};

TLoaded Load(const TStorePaths& paths) {
    if (paths.folder.isEmpty()) return {TFileState::Unreadable, std::nullopt};
    QFile file(paths.file);
    if (!file.exists()) return {TFileState::Missing, std::nullopt};
    if (!file.open(QIODevice::ReadOnly)) return {TFileState::Unreadable, std::nullopt};
    if (file.size() > kMaxStoreSize) return {TFileState::Damaged, std::nullopt};
    auto parsed = TRegFile::Parse(file.read(kMaxStoreSize + 1));
    if (!parsed) return {TFileState::Damaged, std::nullopt};
    return {TFileState::Good, std::move(parsed)};
}

template <typename T, typename Decode>
TStoreRead<T> ReadValue(const TSettingsStore& store, std::u16string_view name, std::uint32_t type,
                        Decode decode) {
    const TLoaded loaded = Load(PathsOf(store));
    if (loaded.state == TFileState::Missing) return {TStoreStatus::Absent, T{}};
    if (loaded.state != TFileState::Good) return {TStoreStatus::Unavailable, T{}};
    const TRegFileValue* value = loaded.file->Find(ToQString(name));
    if (!value) return {TStoreStatus::Absent, T{}};
    if (value->type != type) return {TStoreStatus::WrongType, T{}};
    std::optional<T> decoded = decode(value->data);
    if (!decoded) return {TStoreStatus::WrongType, T{}};
    return {TStoreStatus::Ok, std::move(*decoded)};
}

std::mutex& WriterMutex() {
    static std::mutex mutex;
    return mutex;
}

// A damaged store is kept aside for the user before the first good write replaces it.
void KeepDamagedCopy(const QString& file) {
    const QString copy = file + QStringLiteral(".damaged");
    QFile::remove(copy);
    QFile::copy(file, copy);
}

bool WriteValue(const TSettingsStore& store, std::u16string_view name, std::uint32_t type,
                const QByteArray& data) {
    const QString valueName = ToQString(name);
    if (!IsPrintable(valueName)) return false;
    const TStorePaths paths = PathsOf(store);
    if (paths.folder.isEmpty() || !QDir().mkpath(paths.folder)) return false;

    std::lock_guard<std::mutex> guard(WriterMutex());
    const TFileLock lock(paths.file + QStringLiteral(".lock"));
    if (!lock.IsLocked()) return false;

    TLoaded loaded = Load(paths);
    if (loaded.state == TFileState::Unreadable) return false;
    if (loaded.state == TFileState::Damaged) KeepDamagedCopy(paths.file);
    TRegFile file = loaded.file ? std::move(*loaded.file) : TRegFile(paths.keyPath);
    file.Set(valueName, type, data);

    return WriteFileAtomically(paths.file, file.Serialize());
}

QByteArray DwordBytes(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray DoubleBytes(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

TStoreRead<std::uint32_t> TSettingsStore::ReadDword(std::u16string_view name) const {
    return ReadValue<std::uint32_t>(
        *this, name, kRegDword, [](const QByteArray& data) -> std::optional<std::uint32_t> {
            if (data.size() != 4) return std::nullopt;
            std::uint32_t value = 0;
            for (int i = 0; i < 4; ++i)
                value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
            return value;
        });
}

TStoreRead<std::u16string> TSettingsStore::ReadText(std::u16string_view name) const {
    return ReadValue<std::u16string>(*this, name, kRegSz,
                                     [](const QByteArray& data) -> std::optional<std::u16string> {
                                         return ToU16(RegSzToText(data));
                                     });
}

TStoreRead<double> TSettingsStore::ReadOleDate(std::u16string_view name) const {
    return ReadValue<double>(
        *this, name, kRegBinary, [](const QByteArray& data) -> std::optional<double> {
            if (data.size() != 8) return std::nullopt;
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        });
}

bool TSettingsStore::WriteDword(std::u16string_view name, std::uint32_t value) const {
    return WriteValue(*this, name, kRegDword, DwordBytes(value));
}

bool TSettingsStore::WriteText(std::u16string_view name, std::u16string_view value) const {
    return WriteValue(*this, name, kRegSz, TextToRegSz(ToQString(value)));
}

bool TSettingsStore::WriteOleDate(std::u16string_view name, double value) const {
    return WriteValue(*this, name, kRegBinary, DoubleBytes(value));
}

}  // namespace tplatform
