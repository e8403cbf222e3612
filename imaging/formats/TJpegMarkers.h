#pragma once

#include <QByteArray>

#include "TPictureCodec.h"

// What the marker segments before a JPEG's first scan say beside the pixels.
struct TJpegHeaderInfo {
    TPictureMetadata Meta;
    // An Adobe APP14 segment is present: four-component data is stored inverted.
    bool Adobe = false;
};

// Walks the segments from SOI up to SOS, collecting EXIF (APP1), XMP (APP1), the ICC profile
// (APP2 chunks, joined in sequence order; dropped when incomplete) and IPTC (APP13 Photoshop
// resource 0x0404). False when the data does not start like a JPEG; a damaged segment ends
// the walk and keeps what was found before it.
bool ReadJpegHeaderInfo(TByteView file, TJpegHeaderInfo& info);

// The marker segments that carry `meta` in a JPEG: APP1 EXIF, APP1 XMP, APP2 ICC chunks and
// APP13 IPTC, in that order. A block too large for one segment (EXIF, XMP) is left out.
QByteArray JpegMetadataSegments(const TPictureMetadata& meta);

// Inserts `segments` into an encoded JPEG after SOI and the JFIF APP0 segment when there is
// one, and sets the JFIF density to dpi (dots per inch) when dpi > 0.
bool InsertJpegSegments(QByteArray& jpeg, const QByteArray& segments, int dpi);
