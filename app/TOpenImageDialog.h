#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "formats/TOpenDialogFilter.h"

class QWidget;

// The picture open dialog ("OpenImageDialog"): the filter list of the formats we read, the
// first entry selected at every opening, files and folder must exist. It opens in the folder
// of the last use within the run.
class TOpenImageDialog {
public:
    // Several files, in the order the dialog returns them; empty when the user cancelled.
    static QStringList ChooseFiles(QWidget* parent);
    // One file (the watermark picture); empty when the user cancelled.
    static QString ChooseFile(QWidget* parent);

    // The filter list: the formats the imaging layer names, then the other formats Qt's image
    // plugins read here (the loader falls back to them by content), before "Все файлы". The
    // first entry gathers the first pattern of every format entry.
    static std::vector<TFileFilter> Filters();

    // The patterns of every format entry of the filter list ("*.jpg", "*.jpeg", ...), without
    // the catch-all "Все файлы".
    static QStringList PicturePatterns();
    // The pictures of a folder (not of its subfolders) the dialog would list under one of its
    // format entries, sorted by name as a file manager sorts them.
    static QStringList PicturesInFolder(const QString& folder);
    // Dropped paths: files as they are, folders replaced by their pictures, in the given order.
    static QStringList ExpandDroppedPaths(const QStringList& paths);
};
