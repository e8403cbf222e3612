#pragma once

// The output conversion and resize as the settings dialog keeps them in the settings store.
// Read at every batch and never cached, so the window and tessary-cli agree.

#include <QString>

#include "TJobSetup.h"

struct TOutputSettings {
    bool NeedNewFormat = false;
    QString NewFormat;  // "BMP", "JPEG", "PNG", "TIFF" or "PSD"
    bool NeedNewSize = false;
    QString ResizeW;  // as typed, not validated
    QString ResizeH;
    bool NeedNewProportional = false;
    // JPEG photos written as JPEG keep their coded data outside the mark.
    bool KeepJpegQuality = false;

    bool operator==(const TOutputSettings&) const = default;
};

TOutputSettings ReadOutputSettings();

// Writes as the settings dialog saves: the conversion flag, the format only when converting,
// the resize flag, the sizes and proportions only when resizing, and the JPEG flag; values not
// written keep what the store holds. False when the store could not be written.
bool WriteOutputSettings(const TOutputSettings& settings);

// The values a batch takes: a resize side that is empty or not a whole number is 1000.
TOutputParams OutputParams(const TOutputSettings& settings);
