#include "TFormatRegistry.h"
#include "TJpegCodec.h"
#include "TPictureCodec.h"
#include "TQtImageCodec.h"

// Order matters: the first reader that accepts a file decodes it.
// JPEG codec first, then the formats of formats/, then Qt's image I/O as the fallback.

const std::vector<std::unique_ptr<TPictureReader>>& PictureReaders() {
    static const std::vector<std::unique_ptr<TPictureReader>> readers = [] {
        std::vector<std::unique_ptr<TPictureReader>> list;
        list.push_back(std::make_unique<TJpegReader>());
        AppendFormatReaders(list);
        list.push_back(std::make_unique<TQtImageReader>());
        return list;
    }();
    return readers;
}

const std::vector<std::unique_ptr<TPictureWriter>>& PictureWriters() {
    static const std::vector<std::unique_ptr<TPictureWriter>> writers = [] {
        std::vector<std::unique_ptr<TPictureWriter>> list;
        list.push_back(std::make_unique<TJpegWriter>());
        AppendFormatWriters(list);
        list.push_back(std::make_unique<TQtImageWriter>());
        return list;
    }();
    return writers;
}
