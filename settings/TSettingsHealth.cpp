/*
 * Builds a TSettingsHealth from one check of the program's settings store and turns it into two
 * reports for the user: a line for standard error and a message box text. Both report functions
 * switch on the same state. Unreadable names the location and the reason, Damaged names the
 * location and the first damaged lines, and Missing or Sound give an empty string. LineList is
 * shared so that both reports shorten the line list in the same way.
 */
#include "TSettingsHealth.h"

#include <QStringList>

#include "KelvoConsts.h"

namespace {

// A file of random bytes may have hundreds of damaged lines; the first few say enough.
constexpr std::size_t kLinesNamed = 5;

QString LineList(const std::vector<int>& lines) {
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < kLinesNamed; ++i)
        numbers << QString::number(lines[i]);
    QString text = numbers.join(QStringLiteral(", "));
    if (lines.size() > kLinesNamed) text += QStringLiteral(", … (%1)").arg(lines.size());
    return text;
}

}  // namespace

TSettingsHealth CheckSettingsStore() {
    // The store is named by the same maker and product path pair that ProgramStore in the window
    // test helpers uses, so both look at one store.
    const tplatform::TSettingsStore store(KelvoConsts::MakerName.toStdU16String(),
                                          KelvoConsts::ProductPathName.toStdU16String());
    // Check is called once here. The state, location, reason and damaged lines are copied out, and
    // the store object is dropped when the function returns.
    const tplatform::TStoreCheck check = store.Check();
    TSettingsHealth health;
    health.State = check.state;
    health.Location = QString::fromStdU16String(check.location);
    health.Reason = QString::fromStdU16String(check.reason);
    health.DamagedLines = check.damagedLines;
    return health;
}

QString SettingsProblemLine(const TSettingsHealth& health) {
    switch (health.State) {
        case tplatform::TStoreState::Unreadable:
            return QStringLiteral(
                       "the settings file %1 cannot be read (%2); the defaults are used and the "
                       "file is left as it is")
                .arg(health.Location, health.Reason);
        case tplatform::TStoreState::Damaged:
            return QStringLiteral(
                       "the settings file %1 has damaged lines (%2); their values are ignored, "
                       "the other settings are used")
                .arg(health.Location, LineList(health.DamagedLines));
        case tplatform::TStoreState::Missing:
        case tplatform::TStoreState::Sound:
            break;
    }
    // Missing and Sound leave the switch and end here, so a store with nothing to report gives an
    // empty QString.
    return {};
}

QString SettingsProblemMessage(const TSettingsHealth& health) {
    switch (health.State) {
        case tplatform::TStoreState::Unreadable:
            return QStringLiteral(
                       "Не удалось прочитать файл настроек %1: %2. Программа работает с "
                       "настройками по умолчанию, файл оставлен без изменений.")
                .arg(health.Location, health.Reason);
        case tplatform::TStoreState::Damaged:
            return QStringLiteral(
                       "В файле настроек %1 повреждены строки: %2. Значения из этих строк не "
                       "прочитаны, остальные настройки сохранены.")
                .arg(health.Location, LineList(health.DamagedLines));
        case tplatform::TStoreState::Missing:
        case tplatform::TStoreState::Sound:
            break;
    }
    // Returns an empty string for Missing and Sound, as SettingsProblemLine does, so both reports
    // agree on when there is nothing to tell.
    return {};
}
