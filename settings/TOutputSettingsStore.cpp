/*
 * Moves the output conversion settings between the settings store and TOutputSettings, and turns
 * them into the parameters a batch uses; each value is read or written by its own per-user store
 * call.
 */
#include "TOutputSettingsStore.h"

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
    s.KeepJpegQuality = RegReadBool(SettingNames::KeepJpegQuality);
    return s;
}

bool WriteOutputSettings(const TOutputSettings& s) {
    // Each write stands to the left of && ok, so every write is still tried after a failure, and
    // ok ends false if any one failed.
    bool ok = RegWriteBool(SettingNames::NeedNewFormat, s.NeedNewFormat);
    if (s.NeedNewFormat) ok = RegWriteString(SettingNames::NewFormat, s.NewFormat) && ok;
    ok = RegWriteBool(SettingNames::NeedNewSize, s.NeedNewSize) && ok;
    if (s.NeedNewSize) {
        ok = RegWriteString(SettingNames::ResizeIMG_W, s.ResizeW) && ok;
        ok = RegWriteString(SettingNames::ResizeIMG_H, s.ResizeH) && ok;
        ok = RegWriteBool(SettingNames::NeedNewProportional, s.NeedNewProportional) && ok;
    }
    ok = RegWriteBool(SettingNames::KeepJpegQuality, s.KeepJpegQuality) && ok;
    return ok;
}

TOutputParams OutputParams(const TOutputSettings& s) {
    TOutputParams p;
    p.SaveNewFormat = s.NeedNewFormat;
    p.Format = s.NewFormat;
    p.NeedResize = s.NeedNewSize;
    // The sizes stay as typed in the store and are parsed only here: "800" gives 800, while "" or
    // "80px" gives 1000.
    p.ResizeW = ResizeSideFromText(s.ResizeW);
    p.ResizeH = ResizeSideFromText(s.ResizeH);
    p.Proportional = s.NeedNewProportional;
    p.KeepJpegQuality = s.KeepJpegQuality;
    return p;
}
