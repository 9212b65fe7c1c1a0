#pragma once
// The Layer III Huffman code lists of the standard: for each code table, the code word
// and its length for every (x, y) pair in row order (x major), and the two count1 lists.
#include <cstdint>
#include <span>

namespace kav {

struct Mp3CodeList {
    int size; // values per axis (x and y run 0..size-1)
    std::span<const uint16_t> codes;
    std::span<const uint8_t> lengths;
};

// The code list used by big-value table `table` (0..31), and that table's linbits.
// Tables 0, 4 and 14 have no codes (size 0).
Mp3CodeList mp3BigValueCodes(int table);
int mp3Linbits(int table);
// Count1 table A (0) or B (1), indexed by the value bits v w x y.
Mp3CodeList mp3QuadCodes(int table);

} // namespace kav
