#pragma once

// Project files (".TSRY"): an initialisation file with the sections "IMAGES" (the photo list,
// "ImageCount" holding the last index) and "SETTINGS" (the watermark panel).

#include <QString>
#include <optional>

#include "TProjectData.h"

class TIniFile;

// Reads the project at `path`; empty when the file cannot be read, and `error` (when given)
// then says why ("not a regular file" for a folder, FIFO or device, which are never opened).
// Keys that are missing or not numbers take the defaults of TProjectData. Takes time in
// proportion to the file's size.
std::optional<TProjectData> ReadProjectFile(const QString& path, QString* error = nullptr);
TProjectData ProjectFromIni(const TIniFile& ini);

// Writes `data` into the project at `path`, creating it (as UTF-8) when missing. An existing
// file keeps every key and section it does not write. The file is replaced atomically; false
// when it cannot be read or written.
bool WriteProjectFile(const QString& path, const TProjectData& data);
void ProjectToIni(const TProjectData& data, TIniFile& ini);
