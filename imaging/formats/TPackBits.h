#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// PackBits run-length coding of one row, as PSD and TIFF store it: a header n of 0..127 copies
// n + 1 literal bytes, -1..-127 repeats the next byte 1 - n times.
inline void PackBitsRow(const std::uint8_t* src, std::size_t n, std::vector<std::uint8_t>& dst) {
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 128 && src[i + run] == src[i]) ++run;
        if (run >= 2) {
            dst.push_back(std::uint8_t(1 - int(run)));
            dst.push_back(src[i]);
            i += run;
            continue;
        }
        // Literals until a run of at least two starts or 128 are collected.
        std::size_t start = i;
        while (i < n && i - start < 128 && !(i + 1 < n && src[i + 1] == src[i])) ++i;
        if (i == start) ++i;  // a lone byte before the end
        dst.push_back(std::uint8_t(i - start - 1));
        dst.insert(dst.end(), src + start, src + i);
    }
}
