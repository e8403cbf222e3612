/*
 * Turns bytes into a QR module grid with libqrencode, scales that grid into a grayscale picture
 * and writes the picture as PNG. EncodeQRCodePng runs the other two in order: a failed encoding
 * returns its status before any drawing, and a picture too small for the modules is reported as
 * TooLong.
 */
#include "TQREncoder.h"

#include <qrencode.h>

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

constexpr int kQuietZoneModules = 4;

// Level 1, 2 and 3 give M, Q and H; 0 and every other number give L.
QRecLevel LevelOf(int level) {
    switch (level) {
        case 1:
            return QR_ECLEVEL_M;
        case 2:
            return QR_ECLEVEL_Q;
        case 3:
            return QR_ECLEVEL_H;
        default:
            return QR_ECLEVEL_L;
    }
}

struct TQRcodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

TQREncodeStatus EncodeQRMatrix(const QByteArray& data, int level, TQRMatrix& matrix) {
    if (data.isEmpty()) return TQREncodeStatus::EmptyData;
    // Cleared first because libqrencode reports over-long input only by setting errno to ERANGE,
    // and a value left over from an earlier call would misreport the failure.
    errno = 0;
    // Version 0: the smallest version that holds the data.
    std::unique_ptr<QRcode, TQRcodeFree> code(QRcode_encodeData(
        static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0,
        LevelOf(level)));
    if (!code) return errno == ERANGE ? TQREncodeStatus::TooLong : TQREncodeStatus::Failed;
    matrix.size = code->width;
    matrix.dark.assign(static_cast<std::size_t>(code->width) * code->width, false);
    // libqrencode keeps one byte per module, row by row, with the dark bit lowest; the other bits
    // are dropped.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = code->data[i] & 1;
    return TQREncodeStatus::Ok;
}

QImage RenderQRMatrix(const TQRMatrix& matrix, int width, int height) {
    const int side = std::min(width, height);
    if (matrix.size <= 0 || matrix.size > side) return {};
    int quiet = kQuietZoneModules;
    while (matrix.size + 2 * quiet > side) --quiet;
    const int scale = side / (matrix.size + 2 * quiet);
    const int codeSide = matrix.size * scale;
    // Centred on the full width and height, so the longer side gets extra white; e.g. 21 modules
    // in 200 by 200: scale 200 / 29 = 6, code 126 pixels, left 37.
    const int left = (width - codeSide) / 2;
    const int top = (height - codeSide) / 2;

    QImage picture(width, height, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.IsDark(x, y)) continue;
            for (int py = 0; py < scale; ++py) {
                uchar* row = picture.scanLine(top + y * scale + py);
                std::fill_n(row + left + x * scale, scale, uchar(0));
            }
        }
    }
    return picture;
}

TQREncodeStatus EncodeQRCodePng(const QByteArray& data, int width, int height, int level,
                                QByteArray& png) {
    TQRMatrix matrix;
    const TQREncodeStatus status = EncodeQRMatrix(data, level, matrix);
    if (status != TQREncodeStatus::Ok) return status;
    const QImage picture = RenderQRMatrix(matrix, width, height);
    if (picture.isNull()) return TQREncodeStatus::TooLong;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(picture) ? TQREncodeStatus::Ok : TQREncodeStatus::Failed;
}
