/*
 * Returns the shared reader and writer lists, each a function-local constant built on first call
 * and empty as constructed.
 */
#include "TPictureCodec.h"

const std::vector<std::unique_ptr<TPictureReader>>& PictureReaders()
{
    static const std::vector<std::unique_ptr<TPictureReader>> readers;
    return readers;
}

const std::vector<std::unique_ptr<TPictureWriter>>& PictureWriters()
{
    static const std::vector<std::unique_ptr<TPictureWriter>> writers;
    return writers;
}
