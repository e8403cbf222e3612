#include "TFormatRegistry.h"

#include "TPcxReader.h"
#include "TPsdReader.h"
#include "TTgaReader.h"

// Readers with a signature first; those that go by extension last, so that a file whose
// content says otherwise still reaches the reader of its content.
void AppendFormatReaders(std::vector<std::unique_ptr<TPictureReader>>& readers)
{
    readers.push_back(std::make_unique<TPsdReader>());
    readers.push_back(std::make_unique<TDcxReader>());
    readers.push_back(std::make_unique<TPcxReader>());
    readers.push_back(std::make_unique<TTgaReader>());
}

void AppendFormatWriters(std::vector<std::unique_ptr<TPictureWriter>>&) {}
