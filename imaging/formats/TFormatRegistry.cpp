#include "TFormatRegistry.h"

#include "TBmpReader.h"
#include "TGifWriter.h"
#include "THeifReader.h"
#include "THeifWriter.h"
#include "TIcoReader.h"
#include "TJp2Reader.h"
#include "TJp2Writer.h"
#include "TPcxReader.h"
#include "TPcxWriter.h"
#include "TPsdReader.h"
#include "TPsdWriter.h"
#include "TRawReader.h"
#include "TTgaReader.h"
#include "TTgaWriter.h"
#include "TWebpReader.h"
#include "TWmfReader.h"

// Readers with a signature first; those that go by extension last, so that a file whose
// content says otherwise still reaches the reader of its content.
void AppendFormatReaders(std::vector<std::unique_ptr<TPictureReader>>& readers) {
    readers.push_back(std::make_unique<TPsdReader>());
    readers.push_back(std::make_unique<TBmpReader>());
    readers.push_back(std::make_unique<TJp2Reader>());
    readers.push_back(std::make_unique<THeifReader>());
    readers.push_back(std::make_unique<TWmfReader>());
    readers.push_back(std::make_unique<TWebpReader>());
    readers.push_back(std::make_unique<TDcxReader>());
    readers.push_back(std::make_unique<TPcxReader>());
    readers.push_back(std::make_unique<TTgaReader>());
    // After TGA: a true-colour TGA starts like a cursor directory.
    readers.push_back(std::make_unique<TIcoReader>());
    // Most raw formats are TIFF inside: they are taken by extension, before the TIFF reader.
    readers.push_back(std::make_unique<TRawReader>());
}

void AppendFormatWriters(std::vector<std::unique_ptr<TPictureWriter>>& writers) {
    writers.push_back(std::make_unique<TPsdWriter>());
    writers.push_back(std::make_unique<TGifWriter>());
    writers.push_back(std::make_unique<TTgaWriter>());
    writers.push_back(std::make_unique<TPcxWriter>());
    writers.push_back(std::make_unique<TJp2Writer>());
    writers.push_back(std::make_unique<THeifWriter>());
}
