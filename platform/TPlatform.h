#pragma once

// The seam between Tessary and the operating system. Plain C++ only: no Qt type crosses it,
// so the Linux side (platform/linux, Qt allowed inside) and the Windows side (platform/windows,
// plain Win32) build without each other. Text is UTF-16 (std::u16string), paths are
// std::filesystem::path, the settings store's date-time is an OLE Automation date (days since
// 30 December 1899 00:00 in local time, the time of day as the fraction) held in a double.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tplatform {

// ---------------------------------------------------------------------------------------------
// Settings store: one key per user ("Software\<maker>\<product>" under the current user on
// Windows, "<XDG config>/<maker>/<product>.reg" on Linux) holding named, typed values.
// Every call opens the store and closes it before returning; nothing is held between calls,
// so the update thread may write while the window thread reads or writes.

// How a read went. The caller decides the default for every outcome but Ok.
enum class TStoreStatus {
    Ok,          // the value exists with the asked type (and size); `value` holds it
    Absent,      // the store opened but holds no value of that name
    WrongType,   // a value of that name exists with another type or size
    Unavailable  // the store cannot be opened or read (no folder, damaged file, no rights)
};

// How the store as a whole looks: told to the user once, and it decides whether the program
// may write its own values (first-run defaults) into it.
enum class TStoreState {
    Missing,    // no store yet: every value reads as absent
    Sound,      // read completely
    Damaged,    // read, but some lines could not be: their values read as absent, the
                // others as stored; writes keep those lines as they are
    Unreadable  // cannot be read at all: every read is Unavailable; a file that is no
                // settings file is replaced (a copy kept) only when a value is written
};

struct TStoreCheck {
    TStoreState state = TStoreState::Missing;
    std::u16string location;        // the file (Linux) or key (Windows) as a user would name it
    std::u16string reason;          // Unreadable: why, in words a user can act on
    std::vector<int> damagedLines;  // Damaged: line numbers, from 1
};

template <typename T>
struct TStoreRead {
    TStoreStatus status = TStoreStatus::Unavailable;
    T value{};

    bool Ok() const { return status == TStoreStatus::Ok; }
};

class TSettingsStore {
public:
    // maker "Kelvo Software", product "Tessary" for the program; tests may use others.
    TSettingsStore(std::u16string maker, std::u16string product)
        : m_maker(std::move(maker)), m_product(std::move(product)) {}

    const std::u16string& Maker() const { return m_maker; }
    const std::u16string& Product() const { return m_product; }

    // Flags and counters: REG_DWORD (Linux: dword:XXXXXXXX). A counter is the same four bytes
    // read as a signed 32-bit number by the caller.
    TStoreRead<std::uint32_t> ReadDword(std::u16string_view name) const;
    // Text: REG_SZ (Linux: "..."), cut at its first null character.
    TStoreRead<std::u16string> ReadText(std::u16string_view name) const;
    // Date-time: REG_BINARY of exactly eight bytes, a little-endian double (Linux: hex:..).
    TStoreRead<double> ReadOleDate(std::u16string_view name) const;

    // Looks at the whole store without changing it and without ever blocking (a FIFO or a
    // device where the store should be is Unreadable at once).
    TStoreCheck Check() const;

    // Each returns false when the store cannot be opened or the value cannot be stored;
    // then nothing has changed.
    bool WriteDword(std::u16string_view name, std::uint32_t value) const;
    bool WriteText(std::u16string_view name, std::u16string_view value) const;
    bool WriteOleDate(std::u16string_view name, double value) const;

private:
    std::u16string m_maker;
    std::u16string m_product;
};

// ---------------------------------------------------------------------------------------------
// Folders.

// CSIDL numbers the program asks for. Linux maps them onto the XDG folders.
inline constexpr int kCsidlDesktop = 0x0010;       // 16
inline constexpr int kCsidlPersonal = 0x0005;      // 5, documents
inline constexpr int kCsidlAppData = 0x001a;       // 26, roaming application data
inline constexpr int kCsidlLocalAppData = 0x001c;  // 28
inline constexpr int kCsidlMyPictures = 0x0027;    // 39

// The current path of a special folder without a trailing separator; empty when the system
// cannot name it (or the number is unknown).
std::filesystem::path ShellFolder(int csidl);

// The per-user data folder: ShellFolder(kCsidlAppData) on Windows, the XDG data folder on
// Linux, then maker, product and a trailing separator. When the base folder cannot be named
// the result starts with the separator (rooted).
std::filesystem::path UserDataFolder(std::u16string_view maker, std::u16string_view product);

// The full path of the running executable; empty when unknown.
std::filesystem::path ExecutablePath();

// ---------------------------------------------------------------------------------------------
// Shell.

// Result numbers in the manner of ShellExecute: above 32 means success.
inline constexpr int kShellOk = 42;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellNoAssociation = 31;

// Hands a web address or a document path to the desktop's opener ("open" verb); when that
// fails, once more to a web browser with the text as its single argument. Never shows a
// message, never waits for the opened program. Returns the result of the last attempt.
int OpenURL(std::u16string_view target);

// The project file type, registered for the current user at every start.
struct TFileTypeInfo {
    std::u16string extension;          // without the dot: u"TSRY"
    std::u16string description;        // u"Tessary Project"
    std::u16string programName;        // u"tessary": Linux MIME type and desktop entry names
    std::filesystem::path executable;  // the running program
    std::filesystem::path icon;        // the project icon beside it ("tsryproject.ico")
};

// Writes the association (Windows: HKCU\Software\Classes\.<ext> with its open command, the
// executable's path quoted, and DefaultIcon; Linux: a MIME type for *.<ext> in both letter
// cases, a desktop entry opening the files with the program, the icon). True when written.
bool RegisterProjectFileType(const TFileTypeInfo& info);

// ---------------------------------------------------------------------------------------------
// Single instance: one running instance per user. The hand-over carries the bytes of a
// WM_COPYDATA message's COPYDATASTRUCT (see TCopyData.h); the receiver decodes them with
// DecodeCopyData and ignores what does not decode.

class TSingleInstance {
public:
    // Called on the thread that became primary, once per received argument (the decoded text,
    // possibly empty). The sender waits until it has returned.
    using TReceiver = std::function<void(const std::u16string& argument)>;

    // `name` identifies the program ("TsrykW9wmnj398rf8s8").
    explicit TSingleInstance(std::u16string name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process is (now) the one primary instance; it stays primary while this
    // object lives. False when another instance of the same user is running. An instance
    // left behind by a crashed process does not count.
    bool TryBecomePrimary();

    // Primary only: starts delivering hand-overs to `receiver` (Linux: through the Qt event
    // loop of the calling thread; Windows: through a hidden window of class "TMainForm").
    // False when the listener cannot be set up.
    bool Listen(TReceiver receiver);

    // Secondary only: hands `argument` to the primary and waits until the primary has handled
    // it. False when no primary could be reached (the argument is then lost).
    bool SendToPrimary(std::u16string_view argument);

private:
    struct TImpl;
    std::u16string m_name;
    std::unique_ptr<TImpl> m_impl;
};

}  // namespace tplatform
