/*
 * Connects OpenJPEG streams to memory. A read stream pulls bytes from a TOpjMemory's Input view,
 * and a write stream grows its Output QByteArray. Both streams move the one shared Pos cursor
 * through the callbacks registered here. The TOpjMemory is passed as user data with no free
 * function, so the caller keeps it alive for the stream's whole life. CollectMessages sends a
 * codec's error text into a caller's QString and drops warnings and info messages.
 */
#include "TOpenJpegStream.h"

#include <cstring>

namespace {

// The buffer size each stream is created with.
constexpr OPJ_SIZE_T kChunk = 64 * 1024;

OPJ_SIZE_T ReadBytes(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* m = static_cast<TOpjMemory*>(user);
    // At or past the end, (OPJ_SIZE_T)-1 is returned, which OpenJPEG takes as end of stream;
    // otherwise a short read returns only the bytes that remain.
    if (m->Pos >= m->Input.Size) return OPJ_SIZE_T(-1);
    const std::size_t n = std::min<std::size_t>(count, m->Input.Size - m->Pos);
    std::memcpy(buffer, m->Input.Data + m->Pos, n);
    m->Pos += n;
    return n;
}

OPJ_OFF_T SkipInput(OPJ_OFF_T count, void* user) {
    auto* m = static_cast<TOpjMemory*>(user);
    // Skips are refused backwards and beyond the input's end: with Size 100 and Pos 90, a skip of
    // 11 fails while a skip of 10 lands exactly on the end.
    if (count < 0 || std::uint64_t(count) > m->Input.Size - m->Pos) return -1;
    m->Pos += std::size_t(count);
    return count;
}

OPJ_BOOL SeekInput(OPJ_OFF_T pos, void* user) {
    auto* m = static_cast<TOpjMemory*>(user);
    // Seeking to exactly Size is allowed; the next read then reports end of stream.
    if (pos < 0 || std::uint64_t(pos) > m->Input.Size) return OPJ_FALSE;
    m->Pos = std::size_t(pos);
    return OPJ_TRUE;
}

OPJ_SIZE_T WriteBytes(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* m = static_cast<TOpjMemory*>(user);
    // A write lands wherever Pos points, so Output first grows to cover Pos + count; bytes already
    // written beyond that stay.
    const std::size_t end = m->Pos + count;
    if (end > std::size_t(m->Output->size())) m->Output->resize(qsizetype(end));
    std::memcpy(m->Output->data() + m->Pos, buffer, count);
    m->Pos = end;
    return count;
}

OPJ_OFF_T SkipOutput(OPJ_OFF_T count, void* user) {
    auto* m = static_cast<TOpjMemory*>(user);
    if (count < 0) return -1;
    m->Pos += std::size_t(count);
    // A skip past the end pads Output with zero bytes, so the gap exists even if nothing is
    // written there later.
    if (m->Pos > std::size_t(m->Output->size())) m->Output->resize(qsizetype(m->Pos), '\0');
    return count;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T pos, void* user) {
    auto* m = static_cast<TOpjMemory*>(user);
    if (pos < 0) return OPJ_FALSE;
    m->Pos = std::size_t(pos);
    if (m->Pos > std::size_t(m->Output->size())) m->Output->resize(qsizetype(m->Pos), '\0');
    return OPJ_TRUE;
}

// The user data is the QString given to CollectMessages; each error overwrites the one before, so
// only the last survives.
void KeepError(const char* message, void* user) {
    *static_cast<QString*>(user) = QString::fromUtf8(message).trimmed();
}

void Ignore(const char*, void*) {}

}  // namespace

TOpjStream OpenReadStream(TOpjMemory& memory) {
    TOpjStream stream(opj_stream_create(kChunk, OPJ_TRUE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_user_data_length(stream.get(), memory.Input.Size);
    opj_stream_set_read_function(stream.get(), ReadBytes);
    opj_stream_set_skip_function(stream.get(), SkipInput);
    opj_stream_set_seek_function(stream.get(), SeekInput);
    return stream;
}

TOpjStream OpenWriteStream(TOpjMemory& memory) {
    TOpjStream stream(opj_stream_create(kChunk, OPJ_FALSE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_write_function(stream.get(), WriteBytes);
    opj_stream_set_skip_function(stream.get(), SkipOutput);
    opj_stream_set_seek_function(stream.get(), SeekOutput);
    return stream;
}

void CollectMessages(opj_codec_t* codec, QString& lastError) {
    opj_set_error_handler(codec, KeepError, &lastError);
    opj_set_warning_handler(codec, Ignore, nullptr);
    opj_set_info_handler(codec, Ignore, nullptr);
}
