#pragma once

#include <memory>
#include <vector>

#include "TPictureCodec.h"

// Readers and writers of the formats in this folder, appended to the codec lists
// after the JPEG codec and before the generic Qt image I/O fallback.
void AppendFormatReaders(std::vector<std::unique_ptr<TPictureReader>>& readers);
void AppendFormatWriters(std::vector<std::unique_ptr<TPictureWriter>>& writers);
