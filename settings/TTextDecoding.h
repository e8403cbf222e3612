#pragma once

// Text files written by other systems (project files, the update information file): decoded
// by their byte-order mark when they have one, otherwise as UTF-8 when the bytes are valid
// UTF-8, otherwise as Windows-1251, the code page of the Russian Windows systems that made
// the older files.

#include <QByteArray>
#include <QString>

enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1251 };

struct TDecodedText {
    QString text;
    TTextEncoding encoding = TTextEncoding::Utf8;
};

TDecodedText DecodeText(const QByteArray& bytes);
QString DecodeWindows1251(QByteArrayView bytes);

// Writing back: UTF-16 and UTF-8 with a byte-order mark keep it; everything else, a
// Windows-1251 file included, is written as UTF-8.
QByteArray EncodeText(const QString& text, TTextEncoding encoding);
