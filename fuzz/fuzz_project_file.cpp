// Project files and the settings file come from disk and may be anything: neither reader may
// crash, and a project read must survive being written back and read again.

#include <cstddef>
#include <cstdint>

#include "TIniFile.h"
#include "TProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TIniFile ini = TIniFile::FromBytes(bytes);
    const TProjectData project = ProjectFromIni(ini);
    ProjectToIni(project, ini);
    const TProjectData again = ProjectFromIni(TIniFile::FromBytes(ini.ToBytes()));
    if (again.WTSize != project.WTSize || again.WTType != project.WTType) __builtin_trap();
    return 0;
}
