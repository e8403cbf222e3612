/*
 * Keeps the start-up entries of the settings store: the first-run defaults, written through
 * RegWriteBool; the run counter; and the delayed start-up step, which calls the hooks and ends by
 * raising the counter. The increment goes straight to a TSettingsStore, whose read status tells an
 * absent value apart from any other failure. RunStartUpDialogsStep reads the counter before
 * IncCountRuns writes it, so the welcome check sees the number of the current start.
 */
#include "TStartUp.h"

#include "KelvoConsts.h"
#include "OtherFunc.h"
#include "TPlatform.h"
#include "TSettingsHealth.h"
#include "TSettingsValues.h"
#include "Updates.h"

namespace {

// Opens a fresh store handle on each call, keyed by the maker and product names.
tplatform::TSettingsStore Store() {
    return tplatform::TSettingsStore(KelvoConsts::MakerName.toStdU16String(),
                                     KelvoConsts::ProductPathName.toStdU16String());
}

std::u16string CountRunsName() {
    return SettingNames::CountRuns.toString().toStdU16String();
}

}  // namespace

bool WriteFirstRunDefaults() {
    // Once NotFirstRun is set, the function returns here, before the health check, so later starts
    // never touch the defaults.
    if (RegReadBool(SettingNames::NotFirstRun)) return false;
    if (!CheckSettingsStore().MayWriteDefaults()) return false;
    RegWriteBool(SettingNames::NotFirstRun, true);
    RegWriteBool(SettingNames::NeedNewFormat, false);
    RegWriteBool(SettingNames::NeedNewSize, false);
    RegWriteBool(SettingNames::ShowHelpStart, true);
    RegWriteBool(SettingNames::HideTray, false);
    RegWriteBool(SettingNames::SaveBackUp, false);
    return true;
}

int ReadCountRuns() {
    return RegReadInteger(SettingNames::CountRuns).value_or(kDefaultCountRuns);
}

void IncCountRuns() {
    const tplatform::TSettingsStore store = Store();
    const auto read = store.ReadDword(CountRunsName());
    // An absent counter starts from kDefaultCountRuns. A stored 4 is read as Ok and becomes 5.
    std::int32_t current = kDefaultCountRuns;
    if (read.status == tplatform::TStoreStatus::Ok)
        current = static_cast<std::int32_t>(read.value);
    else if (read.status != tplatform::TStoreStatus::Absent)
        return;  // a value of another type stays, so every start counts as the first
    // The addition is done in uint32, so a stored value at the int32 maximum becomes 2^31 without
    // signed overflow.
    store.WriteDword(CountRunsName(), static_cast<std::uint32_t>(current) + 1u);
}

TStartUpHooks DefaultStartUpHooks() {
    TStartUpHooks hooks;
    hooks.openUrl = [](const QString& address) { return OpenURL(address); };
    hooks.showTipsAtStart = [] { return RegReadBool(SettingNames::ShowHelpStart); };
    hooks.isUpdateCheckDue = [] { return IsUpdateCheckDue(); };
    return hooks;
}

void RunStartUpDialogsStep(const TStartUpHooks& hooks) {
    const TSettingsHealth health = CheckSettingsStore();
    const QString problem = SettingsProblemMessage(health);
    // Each hook is tested for emptiness before it is called. A partial TStartUpHooks, such as the
    // one DefaultStartUpHooks returns without showTips and startUpdateCheck, just skips those
    // steps.
    if (!problem.isEmpty() && hooks.showSettingsProblem) hooks.showSettingsProblem(problem);
    if (health.Readable() && ReadCountRuns() == 1 && hooks.openUrl)
        hooks.openUrl(KelvoConsts::WelcomePage());
    if (hooks.showTipsAtStart && hooks.showTipsAtStart() && hooks.showTips) hooks.showTips();
    if (hooks.isUpdateCheckDue && hooks.isUpdateCheckDue() && hooks.startUpdateCheck)
        hooks.startUpdateCheck();
    // The counter rises last, after the dialogs, whichever hooks were present.
    IncCountRuns();
}
