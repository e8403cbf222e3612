#pragma once

// The values kept in the per-user settings key, with their types. Readers take the default
// of the routine they use: false for a flag, empty text, 1 for a counter, and for a date-time
// the current date-time (which the read also stores when the value is absent).

#include <QString>
#include <array>

enum class TSettingKind { Flag, Text, DateTime, Counter };

struct TSettingInfo {
    QStringView name;
    TSettingKind kind;
};

namespace SettingNames {

inline constexpr QStringView NotFirstRun = u"NotFirstRun";
inline constexpr QStringView NeedNewFormat = u"NeedNewFormat";
inline constexpr QStringView NewFormat = u"NewFormat";
inline constexpr QStringView NeedNewSize = u"NeedNewSize";
inline constexpr QStringView ResizeIMG_W = u"ResizeIMG_W";
inline constexpr QStringView ResizeIMG_H = u"ResizeIMG_H";
inline constexpr QStringView NeedNewProportional = u"NeedNewProportional";
inline constexpr QStringView KeepJpegQuality = u"KeepJpegQuality";
inline constexpr QStringView ShowHelpStart = u"ShowHelpStart";
inline constexpr QStringView HideTray = u"HideTray";
inline constexpr QStringView SaveBackUp = u"SaveBackUp";
inline constexpr QStringView Skin = u"Skin";
inline constexpr QStringView CountRuns = u"CountRuns";
inline constexpr QStringView HelpSaveProjHide = u"HelpSaveProjHide";
inline constexpr QStringView LastUpdate = u"LastUpdate";

}  // namespace SettingNames

inline constexpr std::array<TSettingInfo, 15> kSettingValues{{
    {SettingNames::NotFirstRun, TSettingKind::Flag},
    {SettingNames::NeedNewFormat, TSettingKind::Flag},
    {SettingNames::NewFormat, TSettingKind::Text},
    {SettingNames::NeedNewSize, TSettingKind::Flag},
    {SettingNames::ResizeIMG_W, TSettingKind::Text},
    {SettingNames::ResizeIMG_H, TSettingKind::Text},
    {SettingNames::NeedNewProportional, TSettingKind::Flag},
    {SettingNames::KeepJpegQuality, TSettingKind::Flag},
    {SettingNames::ShowHelpStart, TSettingKind::Flag},
    {SettingNames::HideTray, TSettingKind::Flag},
    {SettingNames::SaveBackUp, TSettingKind::Flag},
    {SettingNames::Skin, TSettingKind::Text},
    {SettingNames::CountRuns, TSettingKind::Counter},
    {SettingNames::HelpSaveProjHide, TSettingKind::Flag},
    {SettingNames::LastUpdate, TSettingKind::DateTime},
}};

// The size a resize value gives when it is empty or not a decimal integer.
inline constexpr int kDefaultResizeSide = 1000;
// The counter's value when it is absent or unreadable.
inline constexpr int kDefaultCountRuns = 1;
