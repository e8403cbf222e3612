#pragma once

#include <QString>

#include "TDibHeader.h"
#include "TPictureCodec.h"

// Where the parts of a device-independent bitmap lie in its file.
struct TDibParts {
    TByteView Palette;  // the stored palette; may hold fewer entries than the header names
    TByteView Pixels;   // from the first pixel byte to the end of the file
};

// Decodes the pixels of a parsed header into `out`, upright. Palette indices without an entry
// and pixels a run-length code leaves out are opaque black, as the common readers show them.
// Refuses pictures above the pixel limit and pixel data too short for the declared size
// before allocating. A JPEG or PNG held as the pixels is for the container to hand on.
bool DecodeDib(const TDibHeader& h, const TDibParts& parts, const TDecodeOptions& options,
               TBitmap32& out, QString& error);
