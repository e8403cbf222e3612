/*
 * Encodes a bitmap losslessly as JPEG 2000. MakeImage copies the red, green and blue channels into
 * an 8-bit unsigned sRGB OpenJPEG image, plus alpha as a fourth component only when the bitmap has
 * transparency. Encode picks the boxed or bare codestream codec from the extension and asks for
 * one lossless layer, with as many wavelet levels as the size allows. It streams the result
 * through OpenWriteStream into a QByteArray that becomes out only when every step succeeds.
 */
#include "TJp2Writer.h"

#include <algorithm>

#include "TOpenJpegStream.h"
#include "TWriterSupport.h"

namespace {

// The bare codestream extensions; .jp2 gets the boxed file format.
bool IsCodestream(const QString& lowerExt) {
    return lowerExt == QLatin1String(".j2k") || lowerExt == QLatin1String(".jpc") ||
           lowerExt == QLatin1String(".j2c");
}

// The usual number of wavelet levels, fewer for pictures too small for them.
int ResolutionLevels(int w, int h) {
    // Example: 20 x 10 has a smaller side of 10, and 10 >> 1, >> 2 and >> 3 are non-zero, so
    // levels is 4; the count never exceeds 6.
    int levels = 1;
    while (levels < 6 && (std::min(w, h) >> levels) > 0) ++levels;
    return levels;
}

TOpjImage MakeImage(const TBitmap32& bitmap, bool withAlpha) {
    const int channels = withAlpha ? 4 : 3;
    opj_image_cmptparm_t parameters[4] = {};
    for (int c = 0; c < channels; ++c) {
        parameters[c].dx = parameters[c].dy = 1;
        parameters[c].w = OPJ_UINT32(bitmap.Width());
        parameters[c].h = OPJ_UINT32(bitmap.Height());
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    TOpjImage image(opj_image_create(OPJ_UINT32(channels), parameters, OPJ_CLRSPC_SRGB));
    // A failed creation returns the empty holder, which Encode reports as a failed start.
    if (!image) return image;
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(bitmap.Width());
    image->y1 = OPJ_UINT32(bitmap.Height());
    if (withAlpha) image->comps[3].alpha = 1;
    // Bits() is read as width * height consecutive pixels, one per sample of each component.
    const std::size_t n = std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    const TColor32* src = bitmap.Bits();
    for (std::size_t i = 0; i < n; ++i) {
        image->comps[0].data[i] = RedComponent(src[i]);
        image->comps[1].data[i] = GreenComponent(src[i]);
        image->comps[2].data[i] = BlueComponent(src[i]);
        if (withAlpha) image->comps[3].data[i] = AlphaComponent(src[i]);
    }
    return image;
}

}  // namespace

bool TJp2Writer::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".jp2") || IsCodestream(lowerExt);
}

bool TJp2Writer::Encode(const TBitmap32& bitmap, const QString& lowerExt, int,
                        const TPictureMetadata*, QByteArray& out, QString& error) {
    if (bitmap.Empty()) {
        error = QStringLiteral("the picture is empty");
        return false;
    }
    TOpjImage image = MakeImage(bitmap, HasTransparency(bitmap));
    // .j2k, .jpc and .j2c get the bare codestream; any other accepted extension gets the boxed
    // file.
    TOpjCodec codec(opj_create_compress(IsCodestream(lowerExt) ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    if (!image || !codec) {
        error = QStringLiteral("cannot start the JPEG 2000 encoder");
        return false;
    }
    QString libraryError;
    CollectMessages(codec.get(), libraryError);
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;  // lossless
    parameters.cp_disto_alloc = 1;
    parameters.numresolution = ResolutionLevels(bitmap.Width(), bitmap.Height());

    QByteArray encoded;
    // The memory target lives until the end of the function, longer than the stream that writes
    // into it.
    TOpjMemory memory{{}, &encoded, 0};
    TOpjStream stream = OpenWriteStream(memory);
    if (!stream || !opj_setup_encoder(codec.get(), &parameters, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
        error = QStringLiteral("cannot encode the JPEG 2000 picture");
        if (!libraryError.isEmpty()) error += QStringLiteral(": ") + libraryError;
        return false;
    }
    // The stream is released before encoded is moved, so it is closed while its target is still in
    // place.
    stream.reset();
    out = std::move(encoded);
    return true;
}
