/*
 * Puts the platform layer's settings store, folders, desktop opening and file-type registration
 * behind Qt types. Each settings call opens a fresh store for the maker and product names and
 * passes names and values as UTF-16 views, and dates go through the OLE date conversion both ways.
 */
#include "OtherFunc.h"

#include "KelvoConsts.h"
#include "TIntegerText.h"
#include "TOleDate.h"
#include "TPathText.h"
#include "TPlatform.h"
#include "TSettingsValues.h"

namespace {

tplatform::TSettingsStore Store() {
    return tplatform::TSettingsStore(KelvoConsts::MakerName.toStdU16String(),
                                     KelvoConsts::ProductPathName.toStdU16String());
}

// No copy: the view points into the string's own buffer, so it must not outlive that string.
std::u16string_view View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FromU16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The current date-time as the store keeps it (to the millisecond of its OLE date).
QDateTime NowAsStored(double oleNow) {
    // A round trip through the stored form, so a first read returns the same millisecond value
    // that later reads will; a failed conversion falls back to the clock.
    return FromOleDate(oleNow).value_or(QDateTime::currentDateTime());
}

}  // namespace

QString RegReadString(QStringView name) {
    const auto read = Store().ReadText(View(name));
    return read.Ok() ? FromU16(read.value) : QString();
}

bool RegWriteString(QStringView name, const QString& value) {
    return Store().WriteText(View(name), View(value));
}

bool RegReadBool(QStringView name) {
    const auto read = Store().ReadDword(View(name));
    return read.Ok() && read.value != 0;
}

bool RegWriteBool(QStringView name, bool value) {
    return Store().WriteDword(View(name), value ? 1u : 0u);
}

QDateTime RegReadDate(QStringView name) {
    const tplatform::TSettingsStore store = Store();
    const auto read = store.ReadOleDate(View(name));
    if (read.Ok()) {
        if (auto date = FromOleDate(read.value)) return *date;
    }
    const double now = ToOleDate(QDateTime::currentDateTime());
    // Only an absent value is seeded; a present but unusable value is left as it is.
    if (read.status == tplatform::TStoreStatus::Absent) store.WriteOleDate(View(name), now);
    return NowAsStored(now);
}

bool RegWriteDate(QStringView name, const QDateTime& value) {
    if (!value.isValid()) return false;
    return Store().WriteOleDate(View(name), ToOleDate(value));
}

std::optional<int> RegReadInteger(QStringView name) {
    const auto read = Store().ReadDword(View(name));
    if (!read.Ok()) return std::nullopt;
    // The stored bits are read as signed: 0xFFFFFFFF gives -1, and the write below turns -1 back
    // into the same bits.
    return static_cast<int>(static_cast<std::int32_t>(read.value));
}

bool RegWriteInteger(QStringView name, int value) {
    return Store().WriteDword(View(name), static_cast<std::uint32_t>(value));
}

int ResizeSideFromText(const QString& text) {
    return ParseIntegerText(text).value_or(kDefaultResizeSide);
}

QString GetShellFolder(int csidl) {
    return PathToQString(tplatform::ShellFolder(csidl));
}

QString GetUserDataFolder() {
    return PathToQString(tplatform::UserDataFolder(KelvoConsts::MakerName.toStdU16String(),
                                                   KelvoConsts::ProductPathName.toStdU16String()));
}

int OpenURL(const QString& target) {
    return tplatform::OpenURL(View(target));
}

bool RegisterProjectFileType() {
    tplatform::TFileTypeInfo info;
    info.extension = u"TSRY";
    info.description = u"Tessary Project";
    info.programName = u"tessary";
    info.executable = tplatform::ExecutablePath();
    // Without the executable's path nothing is registered, since the icon path is built beside it.
    if (info.executable.empty()) return false;
    info.icon = info.executable.parent_path() / QStringToPath(QStringLiteral("tsryproject.ico"));
    return tplatform::RegisterProjectFileType(info);
}

TMessageBoxOwner ChooseMessageBoxOwner(const TWindowRef& active, const TWindowRef& mainWindow,
                                       const void* applicationWindow) {
    // A null active window and the main window itself both go to the application window, titled
    // with the main window's caption.
    if (active.window == nullptr || active.window == mainWindow.window)
        return {applicationWindow, mainWindow.caption};
    return {active.window, active.caption};
}
