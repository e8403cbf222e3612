#pragma once

#include <QByteArray>

// What a photo file carries beside its pixels and what a result must keep:
// raw EXIF, IPTC and XMP packets and the ICC colour profile.
struct TPictureMetadata {
    QByteArray Exif;  // TIFF-structured EXIF block, without the "Exif\0\0" prefix
    QByteArray Iptc;  // IPTC-IIM records
    QByteArray Xmp;   // XMP packet (UTF-8 XML)
    QByteArray Icc;   // ICC profile

    bool IsEmpty() const {
        return Exif.isEmpty() && Iptc.isEmpty() && Xmp.isEmpty() && Icc.isEmpty();
    }
};
