#include "TFormatRegistry.h"

void AppendFormatReaders(std::vector<std::unique_ptr<TPictureReader>>&) {}
void AppendFormatWriters(std::vector<std::unique_ptr<TPictureWriter>>&) {}
