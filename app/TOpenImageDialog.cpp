#include "TOpenImageDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace {

struct TExtraFormat {
    const char* Name;
    const char* Patterns;  // separated by ';'
    const char* QtFormat;
};

// Formats the loader reads through Qt's plugins that the imaging layer's list leaves out.
constexpr TExtraFormat kExtraFormats[] = {
    {"Scalable Vector Graphics", "*.svg;*.svgz", "svg"},
    {"Apple Icon Image", "*.icns", "icns"},
    {"X PixMap", "*.xpm", "xpm"},
    {"X BitMap", "*.xbm", "xbm"},
    {"Multiple-image Network Graphics", "*.mng", "mng"},
};

QString QtFilter(const std::vector<TFileFilter>& filters) {
    QStringList entries;
    for (const TFileFilter& f : filters)
        entries << f.Name + QStringLiteral(" (") + f.Patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

QString& LastFolder() {
    static QString folder;
    return folder;
}

// File managers' order: digit runs compare as numbers ("img2" before "img10"), the rest without
// regard to letter case. Done here because the collator of the "C" locale compares plainly.
bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Compare the runs as numbers of any length: without leading zeros, the longer run
            // is the larger number.
            QStringView na = QStringView(a).mid(i, ei - i), nb = QStringView(b).mid(j, ej - j);
            while (na.size() > 1 && na.front() == QLatin1Char('0')) na = na.mid(1);
            while (nb.size() > 1 && nb.front() == QLatin1Char('0')) nb = nb.mid(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (const int c = na.compare(nb); c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;
}

QStringList Run(QWidget* parent, QFileDialog::FileMode mode) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenImageDialog"));
    dialog.setFileMode(mode);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QtFilter(TOpenImageDialog::Filters()));
    const QStringList filters = dialog.nameFilters();
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    if (!LastFolder().isEmpty()) dialog.setDirectory(LastFolder());
    if (dialog.exec() != QDialog::Accepted) return {};
    LastFolder() = dialog.directory().absolutePath();
    return dialog.selectedFiles();
}

}  // namespace

QStringList TOpenImageDialog::ChooseFiles(QWidget* parent) {
    return Run(parent, QFileDialog::ExistingFiles);
}

QString TOpenImageDialog::ChooseFile(QWidget* parent) {
    const QStringList files = Run(parent, QFileDialog::ExistingFile);
    return files.isEmpty() ? QString() : files.first();
}

std::vector<TFileFilter> TOpenImageDialog::Filters() {
    std::vector<TFileFilter> filters = OpenImageDialogFilters();
    QStringList known;
    for (const TFileFilter& f : filters) known << f.Patterns;
    const QList<QByteArray> qtFormats = QImageReader::supportedImageFormats();
    // Inserted before "Все файлы", each also offered under the first entry.
    auto catchAll = filters.end() - 1;
    for (const TExtraFormat& extra : kExtraFormats) {
        const QStringList patterns = QString::fromLatin1(extra.Patterns).split(QLatin1Char(';'));
        if (!qtFormats.contains(extra.QtFormat) || known.contains(patterns.first())) continue;
        catchAll = filters.insert(catchAll, {QString::fromUtf8(extra.Name), patterns}) + 1;
        filters.front().Patterns << patterns.first();
    }
    return filters;
}

QStringList TOpenImageDialog::PicturePatterns() {
    const std::vector<TFileFilter> filters = Filters();
    QStringList patterns;
    // The first entry gathers only some patterns and the last is "*.*": the format entries
    // between them hold every pattern the dialog knows.
    for (std::size_t i = 1; i + 1 < filters.size(); ++i) patterns << filters[i].Patterns;
    patterns.removeDuplicates();
    return patterns;
}

QStringList TOpenImageDialog::PicturesInFolder(const QString& folder) {
    const QDir dir(folder);
    QStringList names = dir.entryList(PicturePatterns(), QDir::Files | QDir::Readable);
    std::sort(names.begin(), names.end(), NaturalLess);
    QStringList paths;
    for (const QString& name : names) paths << dir.filePath(name);
    return paths;
}

QStringList TOpenImageDialog::ExpandDroppedPaths(const QStringList& paths) {
    QStringList result;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            result << PicturesInFolder(info.absoluteFilePath());
        else if (info.isFile())
            result << info.absoluteFilePath();
    }
    return result;
}
