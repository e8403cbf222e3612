#pragma once

// Shared routines of the windows: the per-user settings store, folders, handing addresses to
// the desktop, the project file type, and the owner-and-title rule of message boxes.
// Settings are read at the moment they are needed and never cached.

#include <QDateTime>
#include <QString>
#include <optional>

#include "TSettingsValues.h"

// Reads never fail: an absent value, a value of another type or a store that cannot be read
// gives the default (empty text, false). Writes return false when the store cannot be opened
// or written; nothing changes then.
QString RegReadString(QStringView name);
bool RegWriteString(QStringView name, const QString& value);
// Any non-zero number reads as true; true is written as 1.
bool RegReadBool(QStringView name);
bool RegWriteBool(QStringView name, bool value);
// An absent value reads as the current local date-time, which is stored; a value of another
// type or size, or an unusable date, reads as the current date-time and is left in place.
QDateTime RegReadDate(QStringView name);
bool RegWriteDate(QStringView name, const QDateTime& value);
// A counter: a signed 32-bit number; empty when absent, of another type or unreadable.
std::optional<int> RegReadInteger(QStringView name);
bool RegWriteInteger(QStringView name, int value);

// The width or height a resize setting asks for: the text read as a decimal integer, 1000 when
// it is empty or not a number.
int ResizeSideFromText(const QString& text);

// A special folder by its CSIDL number, without a trailing separator; empty when unknown.
QString GetShellFolder(int csidl);
// The per-user data folder ("<data>/Kelvo Software/Tessary/"), with the trailing separator.
QString GetUserDataFolder();

// Hands a web address or document to the desktop, falling back to a browser; the result
// number of the last attempt (above 32 is success). Shows no message.
int OpenURL(const QString& target);

// Registers the project file type for the current user (rewritten at every start, so moving
// the program and starting it once repairs it). True when written.
bool RegisterProjectFileType();

// A window as the message box rule sees it: an identity and its caption.
struct TWindowRef {
    const void* window = nullptr;
    QString caption;
};

struct TMessageBoxOwner {
    const void* owner = nullptr;
    QString title;
};

// Whom a message box belongs to and what it is titled: when the main window is active (or no
// window is), the application's top-level window owns it and the main window's caption is the
// title; otherwise the active window owns it and gives its caption.
TMessageBoxOwner ChooseMessageBoxOwner(const TWindowRef& active, const TWindowRef& mainWindow,
                                       const void* applicationWindow);
