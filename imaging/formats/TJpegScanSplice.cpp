#include "TJpegScanSplice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Natural (row-major) index of the k-th coefficient in zig-zag order.
constexpr std::array<std::uint8_t, 64> kNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int kFastBits = 9;
// Unstuffed data is followed by this many bytes of ones: the walk stops within a symbol or two
// of the end, and the reader loads eight bytes ahead of its buffer.
constexpr std::size_t kSlack = 32;

// Reads the unstuffed bits through a 64-bit buffer; past the end it reads the slack's ones,
// and the caller checks the position.
class TBitReader {
public:
    TBitReader(const std::uint8_t* data, std::size_t pos) : m_data(data), m_next(pos / 8) {
        Refill();
        Skip(int(pos % 8));
    }
    // n from 1 to 32.
    std::uint32_t Peek(int n) {
        if (m_count < n) Refill();
        return std::uint32_t(m_buffer >> (64 - n));
    }
    void Skip(int n) {
        m_buffer <<= n;
        m_count -= n;
    }
    std::uint32_t Take(int n) {
        if (n == 0) return 0;
        const std::uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    std::size_t Pos() const { return m_next * 8 - std::size_t(m_count); }

private:
    // Loads whole bytes behind the buffered bits. The bits of a partly loaded byte that land
    // below them are that byte's own, so loading it again later changes nothing.
    void Refill() {
        std::uint64_t word;
        std::memcpy(&word, m_data + m_next, 8);
        m_buffer |= __builtin_bswap64(word) >> m_count;
        const int bytes = (64 - m_count) >> 3;
        m_next += std::size_t(bytes);
        m_count += bytes * 8;
    }

    const std::uint8_t* m_data;
    std::size_t m_next;
    std::uint64_t m_buffer = 0;
    int m_count = 0;  // bits buffered, from the top
};

class TBitWriter {
public:
    explicit TBitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void Put(std::uint32_t value, int n) {
        if (n == 0) return;
        m_acc = (m_acc << n) | (value & ((std::uint64_t(1) << n) - 1));
        m_count += n;
        while (m_count >= 8) {
            m_count -= 8;
            m_out.push_back(std::uint8_t(m_acc >> m_count));
        }
    }
    // Pads the last byte with ones, as the format asks.
    void Finish() {
        if (m_count > 0) Put(0x7F, 8 - m_count);
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_acc = 0;
    int m_count = 0;
};

int Extend(std::uint32_t v, int s) {
    return s == 0 ? 0 : (v < (1u << (s - 1)) ? int(v) - (1 << s) + 1 : int(v));
}

int Category(int v) {
    unsigned a = unsigned(v < 0 ? -v : v);
    int s = 0;
    while (a) ++s, a >>= 1;
    return s;
}

bool IsCoded(int diff, const std::array<std::uint8_t, 256>& sizes) {
    return diff >= -2047 && diff <= 2047 && sizes[std::size_t(Category(diff))] != 0;
}

constexpr int kNoDifference = 1 << 20;

// The next block of component c in coding order, or false past the band's last row.
bool NextBlock(const TJpegScanLayout::TComponent& comp, int mcusX, int last, int& bx, int& by) {
    if ((bx + 1) % comp.H != 0) {
        ++bx;
        return true;
    }
    bx -= comp.H - 1;
    if ((by + 1) % comp.V != 0) {
        ++by;
        return true;
    }
    by -= comp.V - 1;
    bx += comp.H;
    if (bx / comp.H < mcusX) return true;
    bx = 0;
    by += comp.V;
    return by / comp.V <= last;
}

}  // namespace

// The DC difference to code for a block: its own, when the tables code it (and the next
// block's then). A block the mark changed may take the nearest DC for which both are coded,
// since tables optimised for the photo lack the categories it never used; a block it left alone
// never changes. kNoDifference when there is none.
int TJpegScanSplice::DcDifference(const TJpegBand& band, int c, int bx, int by, int pred, int last,
                                  const TEncoder& dc) const {
    const int want = band.Block(c, bx, by)[0];
    const auto& comp = m_layout.Components[std::size_t(c)];
    int nbx = bx, nby = by;
    const bool hasNext = NextBlock(comp, m_layout.McusX, last, nbx, nby);
    const bool nextFixed = hasNext && !band.IsChanged(c, nbx, nby);
    const int nextDc = nextFixed ? band.Block(c, nbx, nby)[0] : 0;
    const auto fits = [&](int value) {
        return IsCoded(value - pred, dc.Size) && (!nextFixed || IsCoded(nextDc - value, dc.Size));
    };
    if (fits(want)) return want - pred;
    if (!band.IsChanged(c, bx, by)) return kNoDifference;
    for (int d = 1; d <= 4096; ++d) {
        if (fits(want - d)) return want - d - pred;
        if (fits(want + d)) return want + d - pred;
    }
    return kNoDifference;
}

bool TJpegScanSplice::Build(const TJpegHuffmanTable& table, TDecoder& decoder, TEncoder& encoder) {
    decoder = {};
    encoder = {};
    decoder.Table = &table;
    int code = 0, k = 0;
    for (int len = 1; len <= 16; ++len) {
        decoder.ValOffset[std::size_t(len)] = k - code;
        for (int i = 0; i < table.Bits[std::size_t(len)]; ++i, ++code, ++k) {
            if (k >= 256 || code >= (1 << len)) return false;
            const std::uint8_t symbol = table.Values[std::size_t(k)];
            encoder.Code[symbol] = std::uint16_t(code);
            encoder.Size[symbol] = std::uint8_t(len);
            if (len <= kFastBits)
                for (int fill = 0; fill < (1 << (kFastBits - len)); ++fill)
                    decoder.Fast[std::size_t((code << (kFastBits - len)) | fill)] =
                        std::uint16_t((len << 8) | symbol);
        }
        decoder.MaxCode[std::size_t(len)] = table.Bits[std::size_t(len)] ? code - 1 : -1;
        code <<= 1;
    }
    decoder.MaxCode[17] = 0x7FFFFFFF;
    return true;
}

bool TJpegScanSplice::Open(const std::uint8_t* scan, std::size_t size,
                           const TJpegScanLayout& layout) {
    m_layout = layout;
    // The decoders point into our own copy of the tables.
    for (int t = 0; t < 4; ++t)
        if (!Build(m_layout.DcTables[std::size_t(t)], m_dcDecoders[std::size_t(t)],
                   m_dcEncoders[std::size_t(t)]) ||
            !Build(m_layout.AcTables[std::size_t(t)], m_acDecoders[std::size_t(t)],
                   m_acEncoders[std::size_t(t)]))
            return false;
    m_data.clear();
    m_data.reserve(size + kSlack);
    std::size_t i = 0;
    for (; i < size; ++i) {
        if (scan[i] != 0xFF) {
            m_data.push_back(scan[i]);
            continue;
        }
        if (i + 1 >= size) return false;
        if (scan[i + 1] == 0x00) {
            m_data.push_back(0xFF);
            ++i;
            continue;
        }
        if (scan[i + 1] == 0xFF) continue;  // fill byte before a marker
        break;
    }
    // One scan and nothing after it but the end of the picture.
    if (i + 1 >= size || scan[i + 1] != 0xD9) return false;
    m_bits = m_data.size() * 8;
    m_data.insert(m_data.end(), kSlack, 0xFF);
    return true;
}

bool TJpegScanSplice::Walk(TJpegBand& band) {
    const auto decode = [](TBitReader& r, const TDecoder& d) -> int {
        const std::uint16_t fast = d.Fast[r.Peek(kFastBits)];
        if (fast) {
            r.Skip(fast >> 8);
            return fast & 0xFF;
        }
        for (int len = kFastBits + 1; len <= 16; ++len) {
            const std::int32_t code = std::int32_t(r.Peek(len));
            if (code <= d.MaxCode[std::size_t(len)]) {
                r.Skip(len);
                const int index = code + d.ValOffset[std::size_t(len)];
                return index >= 0 && index < 256 ? d.Table->Values[std::size_t(index)] : -1;
            }
        }
        return -1;
    };
    for (int c = 0; c < 3; ++c) {
        const auto& comp = m_layout.Components[std::size_t(c)];
        band.BlocksPerRow[std::size_t(c)] = m_layout.McusX * comp.H;
        band.BlockRowsPerMcu[std::size_t(c)] = comp.V;
        const int rows = std::max(0, band.Last - band.First + 1);
        band.Coefficients[std::size_t(c)].assign(
            std::size_t(rows) * std::size_t(comp.V) * std::size_t(m_layout.McusX * comp.H) * 64, 0);
    }
    m_rowStart.assign(std::size_t(m_layout.McusY) + 1, 0);
    m_rowPredictors.assign(std::size_t(m_layout.McusY), {});
    TBitReader r(m_data.data(), 0);
    std::array<int, 3> pred{};
    std::int16_t scratch[64];
    for (int my = 0; my < m_layout.McusY; ++my) {
        m_rowStart[std::size_t(my)] = r.Pos();
        m_rowPredictors[std::size_t(my)] = pred;
        const bool keep = my >= band.First && my <= band.Last;
        for (int mx = 0; mx < m_layout.McusX; ++mx) {
            for (int c = 0; c < 3; ++c) {
                const auto& comp = m_layout.Components[std::size_t(c)];
                for (int by = 0; by < comp.V; ++by)
                    for (int bx = 0; bx < comp.H; ++bx) {
                        std::int16_t* block =
                            keep ? band.Block(c, mx * comp.H + bx, my * comp.V + by) : scratch;
                        const int s = decode(r, m_dcDecoders[std::size_t(comp.DcTable)]);
                        if (s < 0 || s > 11 || r.Pos() > m_bits) return false;
                        pred[std::size_t(c)] += Extend(r.Take(s), s);
                        block[0] = std::int16_t(pred[std::size_t(c)]);
                        const TDecoder& ac = m_acDecoders[std::size_t(comp.AcTable)];
                        for (int k = 1; k < 64;) {
                            const int rs = decode(r, ac);
                            if (rs < 0 || r.Pos() > m_bits) return false;
                            const int run = rs >> 4, size = rs & 15;
                            if (size == 0) {
                                if (run != 15) break;
                                k += 16;
                                continue;
                            }
                            k += run;
                            if (k > 63) return false;
                            const int v = Extend(r.Take(size), size);
                            if (r.Pos() > m_bits) return false;
                            if (keep) block[kNatural[std::size_t(k)]] = std::int16_t(v);
                            ++k;
                        }
                        if (r.Pos() > m_bits) return false;
                    }
            }
        }
    }
    m_rowStart[std::size_t(m_layout.McusY)] = r.Pos();
    band.Original = band.Coefficients;
    return true;
}

bool TJpegScanSplice::Splice(const TJpegBand& band, int first, int last, QByteArray& out) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_data.size() + m_data.size() / 16);
    const std::size_t start = m_rowStart[std::size_t(first)];
    bytes.assign(m_data.begin(), m_data.begin() + std::ptrdiff_t(start / 8));
    TBitWriter w(bytes);
    TBitReader prefix(m_data.data(), start / 8 * 8);
    w.Put(prefix.Take(int(start % 8)), int(start % 8));

    std::array<int, 3> pred{};
    if (first < m_layout.McusY) pred = m_rowPredictors[std::size_t(first)];
    for (int my = first; my <= last; ++my)
        for (int mx = 0; mx < m_layout.McusX; ++mx)
            for (int c = 0; c < 3; ++c) {
                const auto& comp = m_layout.Components[std::size_t(c)];
                const TEncoder& dc = m_dcEncoders[std::size_t(comp.DcTable)];
                const TEncoder& ac = m_acEncoders[std::size_t(comp.AcTable)];
                for (int by = 0; by < comp.V; ++by)
                    for (int bx = 0; bx < comp.H; ++bx) {
                        const std::int16_t* block =
                            band.Block(c, mx * comp.H + bx, my * comp.V + by);
                        const int bxAll = mx * comp.H + bx, byAll = my * comp.V + by;
                        const int diff =
                            DcDifference(band, c, bxAll, byAll, pred[std::size_t(c)], last, dc);
                        if (diff == kNoDifference) return false;
                        pred[std::size_t(c)] += diff;
                        const int s = Category(diff);
                        w.Put(dc.Code[std::size_t(s)], dc.Size[std::size_t(s)]);
                        w.Put(std::uint32_t(diff < 0 ? diff - 1 : diff), s);
                        int run = 0;
                        for (int k = 1; k < 64; ++k) {
                            int v = block[kNatural[std::size_t(k)]];
                            // Tables made for the photo (optimised) have codes only for the
                            // symbols it uses. A changed block takes the largest magnitude
                            // that has a code, or a zero; the photo's own blocks always find
                            // theirs.
                            // A long run needs the code for sixteen zeros too.
                            int size = run > 15 && !ac.Size[0xF0] ? 0 : std::min(Category(v), 10);
                            while (size > 0 && !ac.Size[std::size_t(((run & 15) << 4) | size)])
                                --size;
                            if (size == 0) {
                                ++run;
                                continue;
                            }
                            const int limit = (1 << size) - 1;
                            v = std::clamp(v, -limit, limit);
                            for (; run > 15; run -= 16) w.Put(ac.Code[0xF0], ac.Size[0xF0]);
                            const std::size_t symbol = std::size_t((run << 4) | size);
                            w.Put(ac.Code[symbol], ac.Size[symbol]);
                            w.Put(std::uint32_t(v < 0 ? v - 1 : v), size);
                            run = 0;
                        }
                        if (run > 0) {
                            if (!ac.Size[0x00]) return false;
                            w.Put(ac.Code[0x00], ac.Size[0x00]);
                        }
                    }
            }
    // The rest as it was: the band ends with the original coefficients of its last row, so the
    // DC predictors after it are the original ones.
    TBitReader rest(m_data.data(), m_rowStart[std::size_t(last) + 1]);
    for (std::size_t left = m_rowStart.back() - rest.Pos(); left > 0;) {
        const int n = int(std::min<std::size_t>(left, 24));
        w.Put(rest.Take(n), n);
        left -= std::size_t(n);
    }
    w.Finish();

    const auto stuffed = std::count(bytes.begin(), bytes.end(), std::uint8_t(0xFF));
    out.resize(qsizetype(bytes.size()) + qsizetype(stuffed) + 2);
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    for (const std::uint8_t byte : bytes) {
        *o++ = byte;
        if (byte == 0xFF) *o++ = 0x00;
    }
    *o++ = 0xFF;
    *o = 0xD9;
    return true;
}
