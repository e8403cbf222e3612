#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

// What a layer was made from; decides the tag of its list entry.
enum class TLayerKind { Text, Picture };

// One layer of the editor: a picture stretched to a rectangle in canvas coordinates.
struct TEditorLayer {
    int Id = 0;
    TLayerKind Kind = TLayerKind::Text;
    // Premultiplied ARGB, so that painting it costs no conversion.
    QImage Picture;
    QRectF Rect;
    // The layer list's text for this layer, fixed when the layer is first added.
    QString EntryText;
};

// "Слой " + number + "[текст]" or "[изображение]".
QString LayerEntryText(int number, TLayerKind kind);
