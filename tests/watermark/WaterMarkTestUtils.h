#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <vector>

#include "IBatchProgress.h"
#include "IOverwriteQuestion.h"
#include "TBitmap32.h"
#include "TestImages.h"

namespace wmtest {

inline TBitmap32 Solid(int w, int h, TColor32 color) {
    TBitmap32 b(w, h);
    b.Clear(color);
    b.DrawMode = dmBlend;
    return b;
}

inline QSize SizeOf(const TBitmap32& b) {
    return {b.Width(), b.Height()};
}

// Pixels of the canvas that differ from the photo, as a bounding box (empty when none).
inline QRect ChangedArea(const TBitmap32& photo, const TBitmap32& canvas) {
    QRect area;
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x)
            if (photo.Pixel(x, y) != canvas.Pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}

// Writes a picture with Qt's own writer, so that fixtures do not depend on the codecs under test.
inline QString WriteImage(const QString& path, int w, int h, QColor color,
                          const char* format = nullptr) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

// A JPEG of noise cut to half its length: the first rows are there, the decoder would make up
// the rest.
inline QString WriteHalfJpeg(const QString& path) {
    QImage noise(96, 64, QImage::Format_RGB32);
    std::uint32_t seed = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed >> 8);
        }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(noise.save(&buffer, "JPEG", 90));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg.left(jpeg.size() / 2));
    return path;
}

inline QImage ReadImage(const QString& path) {
    QImage image(path);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A temporary folder ending with the separator, as the job's folders do.
struct TTempFolder {
    QTemporaryDir dir;
    QString Path() const { return dir.path() + QDir::separator(); }
    QString File(const QString& name) const { return Path() + name; }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// Answers from a script, one per question; records what was asked.
class TScriptedQuestion : public IOverwriteQuestion {
public:
    explicit TScriptedQuestion(std::vector<TOverwriteAnswer> answers)
        : m_answers(std::move(answers)) {}
    TOverwriteAnswer Ask(const QString& existingPath) override {
        Asked.push_back(existingPath);
        if (std::size_t(Asked.size()) > m_answers.size()) {
            ADD_FAILURE() << "unexpected question about " << existingPath.toStdString();
            return TOverwriteAnswer::Closed;
        }
        return m_answers[std::size_t(Asked.size()) - 1];
    }
    QStringList Asked;

private:
    std::vector<TOverwriteAnswer> m_answers;
};

// Records the bar positions; the user cancels during the given pump (1-based), if any.
class TRecordingProgress : public IBatchProgress {
public:
    explicit TRecordingProgress(int cancelAtPump = 0) : m_cancelAtPump(cancelAtPump) {}
    void SetPosition(int position) override { Positions.push_back(position); }
    void ProcessMessages() override {
        ++Pumps;
        if (Pumps == m_cancelAtPump) m_stop = true;
    }
    bool Stop() const override { return m_stop; }
    std::vector<int> Positions;
    int Pumps = 0;

private:
    int m_cancelAtPump;
    bool m_stop = false;
};

}  // namespace wmtest
