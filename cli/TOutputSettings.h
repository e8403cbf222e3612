#pragma once

#include <QString>

// The output conversion and resize as the settings dialog stores them; read at every apply and
// never cached, so the window and tessary-cli agree.
struct TOutputSettings {
    bool NeedNewFormat = false;
    QString NewFormat;  // "BMP", "JPEG", "PNG", "TIFF" or "PSD"
    bool NeedNewSize = false;
    QString ResizeW;  // as typed, not validated
    QString ResizeH;
    bool NeedNewProportional = false;
};

TOutputSettings ReadOutputSettings();
