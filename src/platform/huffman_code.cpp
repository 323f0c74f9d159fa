#include "platform/huffman_code.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr size_t kMaxSymbols = 320;

}  // namespace

void HuffmanLengths(const uint64_t* counts, size_t n, int limit, uint8_t* lengths) {
  n = std::min(n, kMaxSymbols);
  std::fill_n(lengths, n, uint8_t{0});
  // The counted symbols, the rarest first (ties by symbol, so that the code is the same every time).
  std::array<uint16_t, kMaxSymbols> used{};
  size_t m = 0;
  for (size_t s = 0; s < n; ++s)
    if (counts[s] != 0) used[m++] = static_cast<uint16_t>(s);
  if (m == 0) return;
  if (m == 1) {
    lengths[used[0]] = 1;
    if (n > 1) lengths[used[0] == 0 ? 1 : 0] = 1;
    return;
  }
  std::sort(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(m), [&](uint16_t a, uint16_t b) {
    return counts[a] != counts[b] ? counts[a] < counts[b] : a < b;
  });

  // Huffman's tree, by two queues: the leaves in that order, and the inner nodes, which are made
  // in the order of their weights. Each node keeps its parent (inner nodes 0 .. m-2, the root last).
  std::array<uint64_t, kMaxSymbols> inner{};
  std::array<uint16_t, kMaxSymbols> leafParent{}, innerParent{};
  size_t leaf = 0, next = 0;
  const auto takeSmallest = [&](size_t made) {  // a leaf (its index) or an inner node (kMaxSymbols + index)
    if (leaf < m && (next >= made || counts[used[leaf]] <= inner[next])) return leaf++;
    return kMaxSymbols + next++;
  };
  for (size_t made = 0; made + 1 < m; ++made) {
    uint64_t weight = 0;
    for (int child = 0; child < 2; ++child) {
      const size_t c = takeSmallest(made);
      if (c < kMaxSymbols) {
        weight += counts[used[c]];
        leafParent[c] = static_cast<uint16_t>(made);
      } else {
        weight += inner[c - kMaxSymbols];
        innerParent[c - kMaxSymbols] = static_cast<uint16_t>(made);
      }
    }
    inner[made] = weight;
  }
  // Depths, from the root down; then how many leaves lie at each depth.
  std::array<uint16_t, kMaxSymbols> depth{};
  depth[m - 2] = 0;
  for (size_t k = m - 2; k-- > 0;) depth[k] = static_cast<uint16_t>(depth[innerParent[k]] + 1);
  std::array<uint32_t, kMaxSymbols + 1> atLength{};
  int longest = 0;
  for (size_t k = 0; k < m; ++k) {
    const int d = depth[leafParent[k]] + 1;
    ++atLength[static_cast<size_t>(d)];
    longest = std::max(longest, d);
  }
  // Leaves deeper than the limit are brought up in pairs: the pair's sibling takes their parent's
  // place, and a leaf higher up becomes the parent of the two, which keeps the code complete.
  for (int d = longest; d > limit; --d) {
    while (atLength[static_cast<size_t>(d)] > 0) {
      int up = d - 2;
      while (atLength[static_cast<size_t>(up)] == 0) --up;
      atLength[static_cast<size_t>(d)] -= 2;
      atLength[static_cast<size_t>(d - 1)] += 1;
      atLength[static_cast<size_t>(up + 1)] += 2;
      atLength[static_cast<size_t>(up)] -= 1;
    }
  }
  // The shortest codes to the commonest symbols.
  size_t k = m;
  for (int d = 1; d <= std::min(longest, limit); ++d)
    for (uint32_t c = 0; c < atLength[static_cast<size_t>(d)]; ++c) lengths[used[--k]] = static_cast<uint8_t>(d);
}

void CanonicalCodes(const uint8_t* lengths, size_t n, uint16_t* codes) {
  std::array<uint32_t, kMaxHuffmanLength + 1> atLength{};
  for (size_t s = 0; s < n; ++s) ++atLength[lengths[s]];
  atLength[0] = 0;
  std::array<uint32_t, kMaxHuffmanLength + 1> nextCode{};
  uint32_t code = 0;
  for (int len = 1; len <= kMaxHuffmanLength; ++len) {
    code = (code + atLength[static_cast<size_t>(len - 1)]) << 1;
    nextCode[static_cast<size_t>(len)] = code;
  }
  for (size_t s = 0; s < n; ++s) {
    const uint32_t len = lengths[s];
    uint32_t value = len == 0 ? 0 : nextCode[len]++, reversed = 0;
    for (uint32_t b = 0; b < len; ++b, value >>= 1) reversed = reversed << 1 | (value & 1u);
    codes[s] = static_cast<uint16_t>(reversed);
  }
}

}  // namespace platform
