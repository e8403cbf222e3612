#pragma once

#include <QAbstractListModel>
#include <QString>

#include "TPhotoInfo.h"

class TWaterMarkList;

// The photo list as rows over the job's photos: row i is entry i of WaterMarks, always. Every
// change of the photos goes through this model, which changes the job and the rows together;
// who changes the job behind its back calls Reload() right after.
class TPhotoListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum TRole {
        PathRole = Qt::UserRole + 1,  // QString: the full path
        PhotoSizeRole,                // QSize: the photo's size, 0 x 0 when it could not be read
        SizeTextRole,                 // QString: "Размер: 1920x1080"
        FormatTextRole,               // QString: "Формат: .JPG"
    };

    explicit TPhotoListModel(TWaterMarkList& job, QObject* parent = nullptr);

    TWaterMarkList& Job() const { return m_job; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display and accessible text: the file name; tooltip: the full path; decoration: the
    // thumbnail as an opaque QImage (its alpha ignored, as the card shows it).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a photo whose size and thumbnail were read already.
    void AppendPhoto(const QString& path, TPhotoInfo info);
    // Removes the photo of a row; false (and nothing changes) for a row that does not exist.
    bool RemovePhoto(int row);
    void Clear();
    // The job's photos were replaced without this model: rebuild every row.
    void Reload();

    // The texts a card shows.
    static QString FileName(const QString& path);
    static QString SizeText(int width, int height);
    static QString FormatText(const QString& path);

private:
    TWaterMarkList& m_job;
};
