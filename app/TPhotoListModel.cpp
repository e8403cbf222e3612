/*
 * Exposes the job's photos as a Qt list model, reading each row straight from the job's WaterMarks
 * entry without keeping a copy. Each change to the job sits between the matching begin and end
 * insert, remove or reset calls, so views see row counts that match the job at every notification.
 */
#include "TPhotoListModel.h"

#include <QImage>
#include <QSize>
#include <algorithm>

#include "TQImageBridge.h"
#include "TWaterMarkList.h"

TPhotoListModel::TPhotoListModel(TWaterMarkList& job, QObject* parent)
    : QAbstractListModel(parent), m_job(job) {}

int TPhotoListModel::rowCount(const QModelIndex& parent) const {
    // Rows exist only under the invisible root, so any valid parent gives 0 and views never look
    // for children.
    return parent.isValid() ? 0 : m_job.WTCount();
}

QVariant TPhotoListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex above keeps the row in 0..WTCount()-1, so this lookup stays in range.
    const TWaterMark& photo = *m_job.WaterMarks[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return FileName(photo.ImagePath);
        case Qt::ToolTipRole:
        case PathRole:
            return photo.ImagePath;
        case Qt::AccessibleDescriptionRole:
            return SizeText(photo.Width, photo.Height) + QStringLiteral(", ") +
                   FormatText(photo.ImagePath);
        case Qt::DecorationRole:
            if (photo.SmallPreview.Empty()) return QImage();
            // A deep copy: the row may be gone before the receiver is done with the picture.
            return Bitmap32AsQImage(photo.SmallPreview).convertToFormat(QImage::Format_RGB32);
        case PhotoSizeRole:
            return QSize(photo.Width, photo.Height);
        case SizeTextRole:
            return SizeText(photo.Width, photo.Height);
        case FormatTextRole:
            return FormatText(photo.ImagePath);
        default:
            return {};
    }
}

Qt::ItemFlags TPhotoListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TPhotoListModel::AppendPhoto(const QString& path, TPhotoInfo info) {
    // The photo is added at the end, so its row is the count before the add: with 3 photos it
    // becomes row 3.
    const int row = m_job.WTCount();
    beginInsertRows({}, row, row);
    m_job.AddWaterMark(path, std::move(info));
    endInsertRows();
}

bool TPhotoListModel::RemovePhoto(int row) {
    if (row < 0 || row >= m_job.WTCount()) return false;
    beginRemoveRows({}, row, row);
    m_job.DeleteArrElbyIdx(row);
    endRemoveRows();
    return true;
}

void TPhotoListModel::Clear() {
    // With no photos there is nothing to remove, and a range ending at -1 is never passed to
    // beginRemoveRows.
    if (m_job.WTCount() == 0) return;
    beginRemoveRows({}, 0, m_job.WTCount() - 1);
    m_job.ClearAllWT();
    endRemoveRows();
}

void TPhotoListModel::Reload() {
    beginResetModel();
    endResetModel();
}

QString TPhotoListModel::FileName(const QString& path) {
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString TPhotoListModel::SizeText(int width, int height) {
    return QStringLiteral("Размер: %1x%2").arg(width).arg(height);
}

QString TPhotoListModel::FormatText(const QString& path) {
    const QString name = FileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and case, so "x/IMG.JPG" gives ".JPG". A name without a dot
    // gives only the prefix.
    return QStringLiteral("Формат: ") + (dot < 0 ? QString() : name.mid(dot));
}
