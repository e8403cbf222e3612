#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "TPictureCodec.h"

// Metadata of the formats whose markers we do not walk ourselves (PNG, TIFF, WebP, PSD, raw
// photos, ...), read by the metadata library. False when it knows no metadata of this file.
bool ReadMetadataWithLibrary(TByteView file, TPictureMetadata& meta);

// Metadata of the formats whose markers we do not walk ourselves (see above) comes without the
// tags that only describe a TIFF file's raster.
//
// The metadata as a written result carries it: EXIF with the orientation set upright, no
// embedded thumbnail, no raster tags and the pixel dimensions of the new picture (dropped when
// the block cannot be parsed); the XMP orientation upright too; IPTC unchanged; the ICC profile
// only when it is an RGB profile, as every result is RGB.
TPictureMetadata MetadataForWriting(const TPictureMetadata& meta, QSize size);

// Writes `meta` into an encoded PNG or TIFF file held in `encoded`.
bool EmbedMetadataWithLibrary(QByteArray& encoded, const TPictureMetadata& meta, QString& error);
