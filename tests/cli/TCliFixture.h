#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What one run of tessary-cli did.
struct TCliResult {
    int ExitCode = -1;
    QString Out;  // standard output
    QString Err;  // standard error
};

// A private home for one test (settings store, data folder, runtime folder), an input folder
// with photos and a logo made here, an output folder, and the program run as a child process.
class TCliFixture : public ::testing::Test {
public:
    TCliFixture();
    ~TCliFixture() override;

    QString In(const QString& name) const;   // path in the input folder
    QString Out(const QString& name) const;  // path in the output folder
    QString OutDir() const { return Out(QString()); }
    QStringList OutputFiles() const;  // names in the output folder, sorted

    // A photo of one colour (the format by its extension); returns its path.
    QString MakePhoto(const QString& name, int width, int height, QColor color) const;
    // A 16 x 16 opaque red logo.
    QString MakeLogo(const QString& name = QStringLiteral("logo.png")) const;
    // A file whose content is `bytes`.
    QString MakeFile(const QString& path, const QByteArray& bytes) const;

    // A project with these photos and "SETTINGS" keys; by default a picture watermark (the
    // logo), size "50", no transparency, the corner placement, the output folder and the
    // photos' own names. `settings` adds or replaces keys; an empty value removes the key.
    QString MakeProject(const QStringList& photos, const QMap<QString, QString>& settings = {},
                        const QString& name = QStringLiteral("job.TSRY")) const;

    // A value of the private settings store, as the settings dialog writes it.
    void SetFlag(const QString& name, bool value) const;
    void SetText(const QString& name, const QString& value) const;

    // Runs the program; standard input gets `input` and is then closed (so it is no terminal).
    TCliResult Run(const QStringList& arguments, const QByteArray& input = {}) const;

    // The environment the program runs with: the private home, no display.
    QProcessEnvironment Environment() const;
    // A path in the test's temporary folder.
    QString Path(const QString& name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root;
    QByteArray m_savedConfigHome;
};

// The picture in a file; null when it cannot be read.
QImage ReadPicture(const QString& path);
// The first bytes name the format: "JPEG", "PNG", "BMP", "TIFF", "PSD" or "?".
QString FormatOf(const QString& path);
QByteArray FileBytes(const QString& path);
