#pragma once

#include <QString>
#include <QStringList>

#include "TCliOptions.h"
#include "TOutputSettings.h"
#include "TProjectData.h"

class TWaterMarkList;

// The texts the window shows for the same conditions, used as they are.
namespace TApplyMessages {
inline const QString NoProject = QStringLiteral("Проект не существует...");
inline const QString NoPicture = QStringLiteral("Не указано изображение ватермарка");
inline const QString NoText = QStringLiteral("Не указан текст ватермарка");
inline const QString BadFolder =
    QStringLiteral("По указанному пути невозможно сохранить файлы. Измените путь для продолжения");
}  // namespace TApplyMessages

// Appends the photos of the project that exist, in order (a project keeps only paths, and the
// window skips the missing ones the same way); returns the missing paths.
QStringList AddExistingPhotos(const QStringList& paths, TWaterMarkList& job);

// Copies a project's stored values into the job as "Применить" copies the panel after the
// project was opened (stored indexes mapped through the panel's lists), then the output
// settings, then the command line's overrides. Returns the window's message when the job is
// not ready (no watermark picture file, empty text); empty when it is.
QString ApplyProjectParams(const TProjectData& project, const TOutputSettings& output,
                           const TCliOptions& options, TWaterMarkList& job);

// The output folder a run writes to: --out, else the project's.
QString OutputFolder(const TProjectData& project, const TCliOptions& options);

// Creates the output folder with its missing parents when needed; the window's message when
// it neither exists nor can be created.
QString PrepareOutputFolder(const QString& folder);
