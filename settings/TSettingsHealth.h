#pragma once

// The settings store as a whole: whether it could be read, and how the user is told when it
// could not. Looked at once per start; the single values are still read when needed.

#include <QString>
#include <vector>

#include "TPlatform.h"

struct TSettingsHealth {
    tplatform::TStoreState State = tplatform::TStoreState::Missing;
    QString Location;  // the file (or registry key) as the user would look for it
    QString Reason;    // why it cannot be read
    std::vector<int> DamagedLines;

    // The program writes values of its own choosing (first-run defaults, a skin the user did
    // not change) only into a store it has read whole; the user's own changes go in always.
    bool MayWriteDefaults() const {
        return State == tplatform::TStoreState::Missing || State == tplatform::TStoreState::Sound;
    }
    bool Readable() const { return State != tplatform::TStoreState::Unreadable; }
};

// Looks at the program's store; never blocks and changes nothing.
TSettingsHealth CheckSettingsStore();

// What is wrong, as one line for tessary-cli's standard error (without the program's name);
// empty when nothing is.
QString SettingsProblemLine(const TSettingsHealth& health);
// The same for the window's message box, in the program's language; empty when nothing is.
QString SettingsProblemMessage(const TSettingsHealth& health);
