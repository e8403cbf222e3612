#pragma once

// The update check: every six days at start-up the program fetches the product site's update
// information file and, when it names a newer version, offers the download. The question
// itself belongs to the window; this unit decides whether to ask and what.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class TDownLoader;

// True when six or more whole days lie between "LastUpdate" and now, either way round.
// Reading "LastUpdate" for the first time stores the current date-time, so the first start
// never checks.
bool IsUpdateCheckDue();
bool IsUpdateCheckDue(const QDateTime& lastUpdate, const QDateTime& now);

// Called on the user-interface thread with the message to show when a newer version exists.
using TUpdateOffer = std::function<void(const QString& message)>;

// Starts one TDownLoader for the product site's update file into the data folder's
// "updates.txt" and returns at once. When it has ended, DownLoaderTerminate runs on the thread
// of `context` (which owns the worker) and the worker is freed.
TDownLoader* StartUpdateCheck(QObject* context, TUpdateOffer offer);

// The result step: reads the local copy and calls `offer` when it names a newer version.
void DownLoaderTerminate(const QString& localCopy, const TUpdateOffer& offer);

// The path of the local copy: the data folder's "updates.txt".
QString UpdatesLocalCopy();

// The update file as lines (CR LF, LF or CR), decoded by its byte-order mark, else as UTF-8
// when valid, else as Windows-1251. Empty when missing or unreadable.
QStringList ReadUpdateLines(const QString& path);

// A version number with "." as the decimal separator whatever the locale; text that is not
// a number counts as 1.0.
double ParseVersionNumber(const QString& text);

// The message offering the version of the first line, when it is higher than `ownVersion`;
// the free-text lines 2 to 5 follow, as many as the file has.
std::optional<QString> UpdateOfferMessage(const QStringList& lines, const QString& ownVersion);

// The message box's title.
inline const QString UpdateMessageTitle = QStringLiteral("Обновление");
