// The settings store on Linux: one registry-export file per key in the XDG config folder,
// "<config>/<maker>/<product>.reg". Reads parse the whole file without locking (writes replace
// it atomically, so a reader sees the old or the new file, never a mix). Writes are serialised
// within the process by a mutex and across processes by an flock on a lock file beside the
// store; each re-reads the file, changes one value and replaces the file through a temporary
// file and a rename. The file is only ever read when it is a regular file, so a FIFO or a
// device in its place never blocks the program.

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
#include "TRegularFile.h"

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

// Missing, Good and Damaged give values; Foreign (no settings file at all) and Unreadable
// give none. A write replaces a Foreign file (keeping a copy) but never an Unreadable one.
enum class TFileState { Missing, Good, Damaged, Foreign, Unreadable };

struct TLoaded {
    TFileState state = TFileState::Missing;
    std::optional<TRegFile> file;
    QString reason;  // Foreign and Unreadable: why
};

TLoaded Load(const TStorePaths& paths) {
    if (paths.folder.isEmpty())
        return {TFileState::Unreadable, std::nullopt,
                QStringLiteral("the configuration folder is unknown")};
    TFileBytes bytes = ReadRegularFile(paths.file, kMaxStoreSize);
    switch (bytes.Problem) {
        case TFileProblem::None:
            break;
        case TFileProblem::Missing:
            return {TFileState::Missing, std::nullopt, {}};
        case TFileProblem::TooLarge:
            return {TFileState::Foreign, std::nullopt, bytes.Error};
        case TFileProblem::NotRegular:
        case TFileProblem::SystemError:
            return {TFileState::Unreadable, std::nullopt, bytes.Error};
    }
    auto parsed = TRegFile::Parse(*bytes.Bytes);
    if (!parsed)
        return {TFileState::Foreign, std::nullopt,
                QStringLiteral("not a settings file (no registry export header)")};
    const TFileState state =
        parsed->DamagedLines().empty() ? TFileState::Good : TFileState::Damaged;
    return {state, std::move(parsed), {}};
}

template <typename T, typename Decode>
TStoreRead<T> ReadValue(const TSettingsStore& store, std::u16string_view name, std::uint32_t type,
                        Decode decode) {
    const TLoaded loaded = Load(PathsOf(store));
    if (loaded.state == TFileState::Missing) return {TStoreStatus::Absent, T{}};
    if (!loaded.file) return {TStoreStatus::Unavailable, T{}};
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

// A file that is no settings file is kept aside for the user before a write replaces it.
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
    if (loaded.state == TFileState::Foreign) KeepDamagedCopy(paths.file);
    TRegFile file = loaded.file ? std::move(*loaded.file) : TRegFile(paths.keyPath);
    if (file.KeyPath().isEmpty()) file.SetKeyPath(paths.keyPath);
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

TStoreCheck TSettingsStore::Check() const {
    const TStorePaths paths = PathsOf(*this);
    const TLoaded loaded = Load(paths);
    TStoreCheck check;
    check.location = ToU16(paths.file);
    check.reason = ToU16(loaded.reason);
    switch (loaded.state) {
        case TFileState::Missing:
            check.state = TStoreState::Missing;
            break;
        case TFileState::Good:
            check.state = TStoreState::Sound;
            break;
        case TFileState::Damaged:
            check.state = TStoreState::Damaged;
            check.damagedLines = loaded.file->DamagedLines();
            break;
        case TFileState::Foreign:
        case TFileState::Unreadable:
            check.state = TStoreState::Unreadable;
            break;
    }
    return check;
}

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
