#pragma once

// The question after the update check has found a newer version.

#include <QString>
#include <functional>

class QWidget;
class TDownLoader;

// Hands an address to the desktop (OpenURL in the program, a recorder in tests).
using TUpdateUrlOpener = std::function<int(const QString& address)>;

// Shows `message` (UpdateOfferMessage), one line per LF CR pair, in a modal box owned by
// `owner`, titled "Обновление", with Yes and No; Yes hands the download address to `openUrl` and
// the program goes on. True when the user chose Yes.
bool ShowUpdateOffer(QWidget* owner, const QString& message, const TUpdateUrlOpener& openUrl);

// The start-up step's call when the check is due: starts the check, whose answer, if it names
// a newer version, is asked on `owner` (the main window), which also owns the worker.
TDownLoader* StartUpdateCheckWithOffer(QWidget* owner, TUpdateUrlOpener openUrl);
