#pragma once

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// The entropy-coded data of a baseline JPEG's one interleaved scan, walked with its own Huffman
// tables: a band of MCU rows can be decoded, changed and coded again while the bits before and
// after the band are copied as they are. Only the band costs coding work; the rest of the scan
// is walked (to find where the band starts and where the data ends) but never coded again.

struct TJpegHuffmanTable {
    std::array<std::uint8_t, 17> Bits{};  // Bits[n]: how many codes are n bits long
    std::array<std::uint8_t, 256> Values{};
};

// What the walk needs to know about the scan.
struct TJpegScanLayout {
    int McusX = 0, McusY = 0;
    struct TComponent {
        int H = 1, V = 1;  // blocks per MCU across and down
        int DcTable = 0, AcTable = 0;
    };
    std::array<TComponent, 3> Components{};
    std::array<TJpegHuffmanTable, 4> DcTables{}, AcTables{};
};

// Quantised coefficients (natural order) of the MCU rows First..Last, every block of every MCU
// including the padding blocks at the right and bottom edges.
struct TJpegBand {
    int First = 0, Last = -1;
    std::array<std::vector<std::int16_t>, 3> Coefficients;
    std::array<std::vector<std::int16_t>, 3> Original;  // as the walk found them
    std::array<int, 3> BlocksPerRow{};                  // McusX * H
    std::array<int, 3> BlockRowsPerMcu{};

    // Block (bx, by) of component c; by counts block rows of the whole picture.
    std::int16_t* Block(int c, int bx, int by) {
        return &Coefficients[std::size_t(c)][Index(c, bx, by)];
    }
    const std::int16_t* Block(int c, int bx, int by) const {
        return &Coefficients[std::size_t(c)][Index(c, bx, by)];
    }
    bool IsChanged(int c, int bx, int by) const {
        const std::size_t i = Index(c, bx, by);
        return !std::equal(&Coefficients[std::size_t(c)][i], &Coefficients[std::size_t(c)][i] + 64,
                           &Original[std::size_t(c)][i]);
    }

private:
    std::size_t Index(int c, int bx, int by) const {
        const std::size_t row = std::size_t(by - First * BlockRowsPerMcu[std::size_t(c)]);
        return (row * std::size_t(BlocksPerRow[std::size_t(c)]) + std::size_t(bx)) * 64;
    }
};

class TJpegScanSplice {
public:
    TJpegScanSplice() = default;
    // The decoders point into the object's own tables.
    TJpegScanSplice(const TJpegScanSplice&) = delete;
    TJpegScanSplice& operator=(const TJpegScanSplice&) = delete;

    // `scan`: the bytes from just after the SOS segment to the end of the file. False when the
    // data is not one scan closed by EOI, or a table is not a valid Huffman table.
    bool Open(const std::uint8_t* scan, std::size_t size, const TJpegScanLayout& layout);
    // Decodes the whole scan, keeping the coefficients of MCU rows band.First..band.Last.
    // False for damaged data.
    bool Walk(TJpegBand& band);
    // The stuffed entropy-coded data with MCU rows first..last coded again from `band` (which
    // must hold them) and everything else copied. Where the photo's tables have no code for a
    // changed block's DC difference or AC coefficient, the nearest value they code is taken (an
    // AC coefficient may become zero). False when no DC value fits (a block the mark left
    // alone never changes) or they have no code for the end of a block.
    bool Splice(const TJpegBand& band, int first, int last, QByteArray& out) const;

private:
    struct TDecoder {
        std::array<std::uint16_t, 512> Fast{};  // 9-bit lookahead: length << 8 | symbol, 0: slow
        std::array<std::int32_t, 18> MaxCode{};
        std::array<std::int32_t, 17> ValOffset{};
        const TJpegHuffmanTable* Table = nullptr;
    };
    struct TEncoder {
        std::array<std::uint16_t, 256> Code{};
        std::array<std::uint8_t, 256> Size{};  // 0: the table has no code for the symbol
    };
    static bool Build(const TJpegHuffmanTable& table, TDecoder& decoder, TEncoder& encoder);
    int DcDifference(const TJpegBand& band, int c, int bx, int by, int pred, int last,
                     const TEncoder& dc) const;

    TJpegScanLayout m_layout;
    std::vector<std::uint8_t> m_data;  // unstuffed, with 8 bytes of slack
    std::size_t m_bits = 0;            // bits of unstuffed data
    std::array<TDecoder, 4> m_dcDecoders, m_acDecoders;
    std::array<TEncoder, 4> m_dcEncoders, m_acEncoders;
    // Where each MCU row starts in the unstuffed bits, and where the last one ends.
    std::vector<std::size_t> m_rowStart;
    // The DC predictors at the start of each MCU row.
    std::vector<std::array<int, 3>> m_rowPredictors;
};
