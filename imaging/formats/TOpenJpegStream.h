#pragma once

#include <openjpeg.h>

#include <QByteArray>
#include <QString>
#include <memory>

#include "TPictureCodec.h"

// OpenJPEG handles owned the RAII way, and streams over memory in both directions.

struct TOpjCodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct TOpjStreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct TOpjImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using TOpjCodec = std::unique_ptr<opj_codec_t, TOpjCodecDeleter>;
using TOpjStream = std::unique_ptr<opj_stream_t, TOpjStreamDeleter>;
using TOpjImage = std::unique_ptr<opj_image_t, TOpjImageDeleter>;

// The bytes a stream reads from, or collects when writing; must outlive the stream.
struct TOpjMemory {
    TByteView Input;
    QByteArray* Output = nullptr;
    std::size_t Pos = 0;
};

TOpjStream OpenReadStream(TOpjMemory& memory);
TOpjStream OpenWriteStream(TOpjMemory& memory);

// Keeps the library's last error message instead of printing it.
void CollectMessages(opj_codec_t* codec, QString& lastError);
