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

    bool operator==(const TOutputSettings&) const = default;
};

TOutputSettings ReadOutputSettings();

// Writes as the settings dialog saves: the conversion flag, the format only when converting,
// the resize flag, and the sizes and proportions only when resizing; values not written keep
// what the store holds. False when the store could not be written.
bool WriteOutputSettings(const TOutputSettings& settings);

// The values a batch takes: a resize side that is empty or not a whole number is 1000.
TOutputParams OutputParams(const TOutputSettings& settings);
