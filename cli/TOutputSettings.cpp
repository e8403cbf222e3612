/*
 * Reads the six output conversion and resize values from the settings store on each call, keeping
 * width and height as the stored strings.
 */
#include "TOutputSettings.h"

#include "OtherFunc.h"
#include "TSettingsValues.h"

TOutputSettings ReadOutputSettings() {
    TOutputSettings s;
    s.NeedNewFormat = RegReadBool(SettingNames::NeedNewFormat);
    s.NewFormat = RegReadString(SettingNames::NewFormat);
    s.NeedNewSize = RegReadBool(SettingNames::NeedNewSize);
    s.ResizeW = RegReadString(SettingNames::ResizeIMG_W);
    s.ResizeH = RegReadString(SettingNames::ResizeIMG_H);
    s.NeedNewProportional = RegReadBool(SettingNames::NeedNewProportional);
    return s;
}
