#pragma once

#include "TPictureCodec.h"

// True when a classic TIFF file's first picture names strips or tiles that lie past the end of
// the file: a file cut short, which the TIFF library would decode in part. False for anything
// else, also for a TIFF too damaged to tell (its reader refuses that on its own).
bool TiffDataPastEnd(TByteView file);
