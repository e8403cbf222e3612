#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "TPictureCodec.h"

// Metadata of the formats whose markers we do not walk ourselves (PNG, TIFF, WebP, PSD, raw
// photos, ...), read by the metadata library. False when it knows no metadata of this file.
bool ReadMetadataWithLibrary(TByteView file, TPictureMetadata& meta);

// The metadata as a written result carries it: EXIF with the orientation set upright, no
// embedded thumbnail and the pixel dimensions of the new picture (dropped when the block
// cannot be parsed); the XMP orientation upright too; IPTC and ICC unchanged.
TPictureMetadata MetadataForWriting(const TPictureMetadata& meta, QSize size);

// Writes `meta` into an encoded PNG or TIFF file held in `encoded`.
bool EmbedMetadataWithLibrary(QByteArray& encoded, const TPictureMetadata& meta, QString& error);
