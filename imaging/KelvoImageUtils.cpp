#include "KelvoImageUtils.h"

bool ResizeBitmap32(TBitmap32*, int, int, bool) { return false; }
bool MakeThumbnail32(const TBitmap32*, TBitmap32*, int, int, bool) { return false; }
void RotateBitmap32(TBitmap32*, float) {}
TRect ProportionalRect(const TRect& Box, int, int, std::uint8_t, std::uint8_t) { return Box; }
