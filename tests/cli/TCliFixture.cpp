/*
 * Gives each CLI test its own temporary tree, with a private home (config, data and runtime
 * folders), an input folder for generated photos, logos and projects, and an output folder the
 * fixture never creates. The constructor points this process's XDG_CONFIG_HOME into that tree, so
 * SetFlag and SetText write the store the child reads, and the destructor restores the old value.
 * Run starts the program with Environment, feeds it standard input and collects its exit code and
 * both streams. The free helpers read back what it wrote.
 */
#include "TCliFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "OtherFunc.h"

namespace {

// Upper bound for one child run; a slower run fails the test instead of hanging it.
constexpr int kRunTimeoutMs = 120000;

}  // namespace

TCliFixture::TCliFixture() {
    QDir root(m_root.path());
    // "out" is not made here, so its existence after a run shows that the program created it.
    for (const char* dir : {"in", "home/config", "home/data", "home/runtime"})
        root.mkpath(QString::fromLatin1(dir));
    // The XDG base directory rules expect the runtime folder to be accessible to its owner only.
    QFile::setPermissions(root.filePath(QStringLiteral("home/runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The settings routines of this process write the same store the program reads.
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // The previous value was saved just above so that the destructor can put it back.
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("home/config")).toUtf8());
}

TCliFixture::~TCliFixture() {
    // An empty saved value is restored as unset.
    if (m_savedConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

QString TCliFixture::In(const QString& name) const {
    return m_root.filePath(QStringLiteral("in/") + name);
}

QString TCliFixture::Out(const QString& name) const {
    // With an empty name this gives <root>/out/, which is what OutDir returns.
    return m_root.filePath(QStringLiteral("out/") + name);
}

QStringList TCliFixture::OutputFiles() const {
    // Lists regular files only, sorted by name; a missing output folder gives an empty list.
    return QDir(OutDir()).entryList(QDir::Files, QDir::Name);
}

QString TCliFixture::MakePhoto(const QString& name, int width, int height, QColor color) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const QString path = In(name);
    QDir().mkpath(QFileInfo(path).path());
    // QImage::save picks the format from the extension; on failure the path is still returned.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QString TCliFixture::MakeLogo(const QString& name) const {
    // ARGB32 filled with an opaque red, so IsRed in the tests finds the logo's pixels.
    QImage logo(16, 16, QImage::Format_ARGB32);
    logo.fill(QColor(255, 0, 0));
    const QString path = In(name);
    EXPECT_TRUE(logo.save(path));
    return path;
}

QString TCliFixture::MakeFile(const QString& path, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QString TCliFixture::MakeProject(const QStringList& photos, const QMap<QString, QString>& settings,
                                 const QString& name) const {
    QMap<QString, QString> keys = {
        {QStringLiteral("WTTypeUse"), QStringLiteral("1")},
        {QStringLiteral("ImageFile"), In(QStringLiteral("logo.png"))},
        {QStringLiteral("WTAngle"), QStringLiteral("0")},
        {QStringLiteral("WTSize"), QStringLiteral("4")},
        {QStringLiteral("WTTextBlend"), QStringLiteral("0")},
        {QStringLiteral("WTSaveTo"), OutDir()},
        {QStringLiteral("WTSaveParam"), QStringLiteral("1")},
        {QStringLiteral("WTType"), QStringLiteral("0")},
    };
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        // An empty value deletes the key, so {"ImageFile", ""} leaves no picture path at all.
        if (it.value().isEmpty())
            keys.remove(it.key());
        else
            keys[it.key()] = it.value();
    }
    QString text = QStringLiteral("[IMAGES]\nImageCount=%1\n").arg(photos.size() - 1);
    for (int i = 0; i < photos.size(); ++i) text += QStringLiteral("%1=%2\n").arg(i).arg(photos[i]);
    text += QStringLiteral("[SETTINGS]\n");
    // QMap iterates in key order, so the SETTINGS lines come out sorted by key.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        text += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n');
    return MakeFile(m_root.filePath(name), text.toUtf8());
}

void TCliFixture::SetFlag(const QString& name, bool value) const {
    // ASSERT_TRUE returns only from this void helper; the calling test keeps running.
    ASSERT_TRUE(RegWriteBool(name, value));
}

void TCliFixture::SetText(const QString& name, const QString& value) const {
    ASSERT_TRUE(RegWriteString(name, value));
}

QProcessEnvironment TCliFixture::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir root(m_root.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home/data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("home/runtime")));
    // The offscreen platform lets Qt run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

TCliResult TCliFixture::Run(const QStringList& arguments, const QByteArray& input) const {
    QProcess process;
    process.setProcessEnvironment(Environment());
    // Relative paths such as nowhere.TSRY resolve against the temporary root.
    process.setWorkingDirectory(m_root.path());
    process.start(QStringLiteral(TESSARY_CLI_PATH), arguments);
    EXPECT_TRUE(process.waitForStarted());
    // Closing the channel gives the program end of input; an empty input closes it at once.
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(kRunTimeoutMs));
    TCliResult result;
    // A crashed or killed run has no usable exit code, so it is reported as -1.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QImage ReadPicture(const QString& path) {
    return QImage(path);
}

QString FormatOf(const QString& path) {
    // Only the first 8 bytes are checked, against the signatures in this order; an empty or
    // unreadable file gives "?".
    const QByteArray head = FileBytes(path).left(8);
    if (head.startsWith("\xFF\xD8")) return QStringLiteral("JPEG");
    if (head.startsWith("\x89PNG")) return QStringLiteral("PNG");
    if (head.startsWith("BM")) return QStringLiteral("BMP");
    if (head.startsWith("II*") || head.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("TIFF");
    if (head.startsWith("8BPS")) return QStringLiteral("PSD");
    return QStringLiteral("?");
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // A missing file gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
