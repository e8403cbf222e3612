#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "TColor32.h"

// Placement type codes (WTType); any other value draws the corner placement.
enum : int {
    wtCorner = 1,
    wtFill = 2,
    wtCentre = 3,
    wtRandomFill = 4,
    wtLinear = 5,
    wtUser = 6,
};

// Corner codes (WTAngleType); any other value draws no watermark.
enum : int { wtTopLeft = 1, wtTopRight = 2, wtBottomLeft = 3, wtBottomRight = 4 };

// Side codes found in the slots of WT_Type_Linear (slot 0 top, 1 left, 2 right, 3 bottom).
enum : int { wtSideTop = 1, wtSideLeft = 2, wtSideRight = 3, wtSideBottom = 4 };

// The font of a text watermark; only the face name is used (empty: "Arial").
struct TFont {
    QString Name;
};

// The job's values that drawing and writing one photo read. The job derives from it, so its
// fields are declared once; a batch or a preview works on a copy, so that the work on a photo
// depends on nothing that changes while it runs.
struct TWaterMarkSettings {
    int WTType = 0;
    int WTAngleType = 1;
    bool WTPaintType = false;  // true: picture DrawImgPath; false: text DrawText
    QString DrawImgPath;
    QString DrawText;
    TFont WTText_Font;
    int WTText_Size = 0;
    TColor32 WTText_Color = 0;
    int WTText_RenderQuality = 0;
    bool WTTextSized = false;
    int WTSize = 0;
    int WTBlend = 0;
    int WTRotate = 0;
    std::array<std::uint8_t, 4> WT_Type_Linear{};
    bool NeedResize = false;
    int ResizeW = 0;
    int ResizeH = 0;
    bool Proportional = true;
    // A JPEG photo written as JPEG keeps its coded data outside the mark (where it can).
    bool KeepJpegQuality = false;

    // A picture watermark is always fitted to its box; a text one only on request.
    bool ScalesWatermark() const { return WTPaintType || WTTextSized; }
};
