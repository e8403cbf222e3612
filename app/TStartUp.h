#pragma once

// What the main window does with the settings store when the program starts, kept free of
// Widgets: the first-run defaults, the start counter and the step that runs one second after
// the window has appeared.

#include <QString>
#include <functional>

// Writes, on the very first start only, "NotFirstRun" true and then the defaults of the flags
// the program reads at start-up, in this order: "NeedNewFormat", "NeedNewSize",
// "ShowHelpStart" (true), "HideTray", "SaveBackUp". True when it wrote them. A store that
// could not be read whole is no first start: its values are the user's and stay.
bool WriteFirstRunDefaults();

// The start counter "CountRuns"; 1 when it is absent or cannot be read.
int ReadCountRuns();
// Stores the counter plus one (an absent counter counts as 1). A counter of another type, or a
// store that cannot be opened, is left as it is.
void IncCountRuns();

// What the start-up step calls; tests replace them, the program uses the real ones.
struct TStartUpHooks {
    // Tells the user, once, that the settings store could not be read (whole).
    std::function<void(const QString& message)> showSettingsProblem;
    std::function<int(const QString& address)> openUrl;
    std::function<bool()> showTipsAtStart;  // reads "ShowHelpStart"
    std::function<void()> showTips;         // shows the tips window modally
    std::function<bool()> isUpdateCheckDue;
    std::function<void()> startUpdateCheck;  // returns at once; the check runs on its own thread
};

// The hooks of the running program, except showTips and startUpdateCheck, which belong to the
// window.
TStartUpHooks DefaultStartUpHooks();

// The one-second step: what is wrong with the settings store, if anything; the welcome page
// on the very first start (never while the store cannot be read, which would make every start
// the first), the tips window when asked for, the update check when due, then the counter.
void RunStartUpDialogsStep(const TStartUpHooks& hooks);
