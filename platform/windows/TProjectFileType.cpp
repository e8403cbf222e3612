// The project file association under HKEY_CURRENT_USER\SOFTWARE\CLASSES: the extension key
// carries the display text, the open command and the icon itself (no separate file-type key).

#include "TProjectFileType.h"

#include <windows.h>

#include "TPlatform.h"
#include "TRegKey.h"
#include "TWinText.h"

namespace {

bool WriteDefaultValue(const std::wstring& subKey, const std::wstring& text) {
    return TRegKey::Create(HKEY_CURRENT_USER, subKey).WriteString(std::wstring(), text);
}

}  // namespace

std::wstring ProjectOpenCommand(const std::filesystem::path& executable) {
    return L"\"" + executable.wstring() + L"\" \"%1\"";
}

namespace tplatform {

bool RegisterProjectFileType(const TFileTypeInfo& info) {
    const std::wstring extensionKey = L"SOFTWARE\\CLASSES\\." + ToWide(info.extension);
    // In this order, each key closed after its write; a failure does not skip the others.
    bool written = WriteDefaultValue(extensionKey, ToWide(info.description));
    written = WriteDefaultValue(extensionKey + L"\\shell\\open\\command",
                                ProjectOpenCommand(info.executable)) &&
              written;
    written = WriteDefaultValue(extensionKey + L"\\DefaultIcon", info.icon.wstring()) && written;
    return written;
}

}  // namespace tplatform
