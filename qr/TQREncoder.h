#pragma once

// The local QR encoder: turns bytes into a QR code picture on this machine (libqrencode), so
// QR codes work offline and the user's text stays on the computer.

#include <QByteArray>
#include <QImage>
#include <vector>

enum class TQREncodeStatus {
    Ok,
    EmptyData,  // a QR code needs at least one byte
    TooLong,    // more bytes than the largest code holds at that level, or too many modules
                // for the picture's size
    Failed      // the encoder gave up for another reason (out of memory)
};

// The modules of one code, row by row; true is dark.
struct TQRMatrix {
    int size = 0;
    std::vector<bool> dark;

    bool IsDark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

// Encodes `data` as bytes at error-correction level 0 ("L") to 3 ("H"), the smallest code
// that holds them.
TQREncodeStatus EncodeQRMatrix(const QByteArray& data, int level, TQRMatrix& matrix);

// Draws the code black on white, centred in a picture of exactly width × height pixels, every
// module the same whole number of pixels (crisp edges a reader finds). The quiet zone is four
// modules when it fits, as narrow as it must be otherwise. A null picture when the modules
// alone do not fit.
QImage RenderQRMatrix(const TQRMatrix& matrix, int width, int height);

// EncodeQRMatrix and RenderQRMatrix, written as PNG bytes into `png`.
TQREncodeStatus EncodeQRCodePng(const QByteArray& data, int width, int height, int level,
                                QByteArray& png);
