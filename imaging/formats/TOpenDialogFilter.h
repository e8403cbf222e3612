#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One entry of the picture open dialog's filter list.
struct TFileFilter {
    QString Name;          // "TIFF Bitmap"
    QStringList Patterns;  // "*.tif", "*.tiff"

    // "TIFF Bitmap (*.tif;*.tiff)", as the list shows it.
    QString Description() const;
};

// The picture open dialog's filter list, in its order, holding only the formats that load on
// this system: the first entry gathers the first pattern of every format entry, the last is
// "Все файлы" (*.*).
std::vector<TFileFilter> OpenImageDialogFilters();

// The same list in the form Qt's file dialogs take: "Name (*.a *.b);;...".
QString OpenImageDialogQtFilter();
