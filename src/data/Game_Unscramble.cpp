// Unscrambling the game body; see Game_Container.h.
//
// Pass one turns each stored byte into b[i] = R[s[i]] - s[i - 1] - i; pass
// two swaps b[i] with b[i - T[i mod 256]] for i running down. Both are done
// byte by byte in the portable kernel. Where the processor can permute bytes
// across a 64-byte register (AVX-512 VBMI), pass one looks 64 bytes up at a
// time, and pass two works on blocks of 256 bytes: from block k down, its 256
// swaps reach only into block k - 1, so their effect is one fixed shuffle of
// the 512 bytes of the two blocks. Block k is then final, and block k - 1 as
// shuffled is carried into the next step.
#include <algorithm>
#include <array>
#include <cstring>

#include "data/Game_Container.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BRIXEL_UNSCRAMBLE_VBMI 1
#endif

namespace brixel::data {

namespace {

PermutationTable Inverse(const PermutationTable& table) {
  PermutationTable inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<uint8_t>(i);
  return inverse;
}

// Pass one from index `from` on; `before` is the stored byte at from - 1.
// Reading s[i] before writing b[i] lets `out` lie at or below `stored`.
void PassOne(const uint8_t* stored, uint8_t* out, size_t from, size_t n, uint8_t before,
             const PermutationTable& inverse) {
  for (size_t i = from; i < n; ++i) {
    const uint8_t here = stored[i];
    out[i] = static_cast<uint8_t>(inverse[here] - before - i);
    before = here;
  }
}

// Pass two's swaps for i from `top` - 1 down to `bottom`.
void PassTwo(uint8_t* b, size_t bottom, size_t top, const PermutationTable& table) {
  size_t i = top;
  for (; i > std::max<size_t>(bottom, 256);) {
    --i;
    const size_t j = i - table[i & 255];
    const uint8_t t = b[i];
    b[i] = b[j];
    b[j] = t;
  }
  // Only the first 256 bytes can have a partner before the start.
  for (; i-- > bottom;) {
    const size_t shift = table[i & 255];
    const size_t j = i >= shift ? i - shift : 0;
    const uint8_t t = b[i];
    b[i] = b[j];
    b[j] = t;
  }
}

void UnscramblePortable(const uint8_t* stored, uint8_t* out, size_t n, const PermutationTable& table) {
  const uint8_t first = stored[0];
  out[0] = first;
  PassOne(stored, out, 1, n, first, Inverse(table));
  PassTwo(out, 0, n, table);
}

#if defined(BRIXEL_UNSCRAMBLE_VBMI)

#define BRIXEL_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

bool HasVbmi() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// The shuffle of one block's swaps, as 8 registers of results: 4 for the
// final block, 4 for the block below. Source byte s (0..511: the block below,
// then the block) is found in register pair s >> 7 at s & 127.
struct BlockShuffle {
  alignas(64) std::array<uint8_t, 512> index{};
  std::array<uint64_t, 8> odd_pair{};    // bit 7 of the source
  std::array<uint64_t, 8> upper_half{};  // bit 8 of the source
};

BlockShuffle MakeBlockShuffle(const PermutationTable& table) {
  std::array<uint16_t, 512> source{};
  for (uint16_t s = 0; s < 512; ++s) source[s] = s;
  for (size_t i = 511; i >= 256; --i) std::swap(source[i], source[i - table[i & 255]]);
  BlockShuffle shuffle;
  for (size_t r = 0; r < 8; ++r)
    for (size_t q = 0; q < 64; ++q) {
      // Registers 0-3: the final block (positions 256..511); 4-7: the carry.
      const uint16_t s = source[(r < 4 ? 256 + r * 64 : (r - 4) * 64) + q];
      shuffle.index[r * 64 + q] = static_cast<uint8_t>(s & 127);
      if (s & 128) shuffle.odd_pair[r] |= uint64_t{1} << q;
      if (s & 256) shuffle.upper_half[r] |= uint64_t{1} << q;
    }
  return shuffle;
}

BRIXEL_VBMI void PassOneVbmi(const uint8_t* stored, uint8_t* out, size_t n, const PermutationTable& table) {
  alignas(64) const PermutationTable inverse = Inverse(table);
  const __m512i t0 = _mm512_load_si512(inverse.data());
  const __m512i t1 = _mm512_load_si512(inverse.data() + 64);
  const __m512i t2 = _mm512_load_si512(inverse.data() + 128);
  const __m512i t3 = _mm512_load_si512(inverse.data() + 192);
  alignas(64) uint8_t lanes[64];
  alignas(64) uint8_t previous[64];  // lane q takes the byte before it
  for (uint8_t q = 0; q < 64; ++q) {
    lanes[q] = q;
    previous[q] = static_cast<uint8_t>(63 + q);
  }
  const __m512i lane = _mm512_load_si512(lanes);
  const __m512i shift = _mm512_load_si512(previous);
  const uint8_t first = stored[0];
  // The stored bytes before each register are kept in a register, so that
  // `out` may overwrite `stored` as it goes.
  __m512i last = _mm512_setzero_si512();
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i x = _mm512_loadu_si512(stored + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, x, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, x, t3);
    const __m512i looked = _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
    const __m512i before = _mm512_permutex2var_epi8(last, shift, x);
    const __m512i position = _mm512_add_epi8(lane, _mm512_set1_epi8(static_cast<char>(i & 255)));
    _mm512_storeu_si512(out + i, _mm512_sub_epi8(_mm512_sub_epi8(looked, before), position));
    last = x;
  }
  alignas(64) uint8_t held[64];
  _mm512_store_si512(held, last);
  if (i == 0) PassOne(stored, out, 1, n, first, inverse);
  else PassOne(stored, out, i, n, held[63], inverse);
  out[0] = first;
}

BRIXEL_VBMI void PassTwoVbmi(uint8_t* b, size_t n, const PermutationTable& table) {
  // Blocks 1 .. top are shuffled; what lies above block top first, block 0
  // last, byte by byte.
  const size_t top = n / 256 - 1;
  PassTwo(b, 256 * (top + 1), n, table);
  const BlockShuffle shuffle = MakeBlockShuffle(table);
  __m512i index[8];
  for (size_t r = 0; r < 8; ++r) index[r] = _mm512_load_si512(shuffle.index.data() + r * 64);
  __m512i c0 = _mm512_loadu_si512(b + 256 * top);
  __m512i c1 = _mm512_loadu_si512(b + 256 * top + 64);
  __m512i c2 = _mm512_loadu_si512(b + 256 * top + 128);
  __m512i c3 = _mm512_loadu_si512(b + 256 * top + 192);
  for (size_t k = top; k >= 1; --k) {
    uint8_t* below = b + 256 * (k - 1);
    const __m512i s0 = _mm512_loadu_si512(below);
    const __m512i s1 = _mm512_loadu_si512(below + 64);
    const __m512i s2 = _mm512_loadu_si512(below + 128);
    const __m512i s3 = _mm512_loadu_si512(below + 192);
    __m512i result[8];
    for (size_t r = 0; r < 8; ++r) {
      const __m512i x = index[r];
      const __m512i low = _mm512_mask_blend_epi8(shuffle.odd_pair[r], _mm512_permutex2var_epi8(s0, x, s1),
                                                 _mm512_permutex2var_epi8(s2, x, s3));
      const __m512i high = _mm512_mask_blend_epi8(shuffle.odd_pair[r], _mm512_permutex2var_epi8(c0, x, c1),
                                                  _mm512_permutex2var_epi8(c2, x, c3));
      result[r] = _mm512_mask_blend_epi8(shuffle.upper_half[r], low, high);
    }
    uint8_t* block = b + 256 * k;
    _mm512_storeu_si512(block, result[0]);
    _mm512_storeu_si512(block + 64, result[1]);
    _mm512_storeu_si512(block + 128, result[2]);
    _mm512_storeu_si512(block + 192, result[3]);
    c0 = result[4];
    c1 = result[5];
    c2 = result[6];
    c3 = result[7];
  }
  _mm512_storeu_si512(b, c0);
  _mm512_storeu_si512(b + 64, c1);
  _mm512_storeu_si512(b + 128, c2);
  _mm512_storeu_si512(b + 192, c3);
  PassTwo(b, 0, 256, table);
}

#endif

}  // namespace

bool HasFastUnscramble() {
#if defined(BRIXEL_UNSCRAMBLE_VBMI)
  return HasVbmi();
#else
  return false;
#endif
}

void Unscramble(const uint8_t* stored, uint8_t* out, size_t n, const PermutationTable& table,
                UnscrambleKernel kernel) {
  if (n == 0) return;
#if defined(BRIXEL_UNSCRAMBLE_VBMI)
  if (kernel == UnscrambleKernel::kFastest && n >= 512 && HasVbmi()) {
    PassOneVbmi(stored, out, n, table);
    PassTwoVbmi(out, n, table);
    return;
  }
#endif
  UnscramblePortable(stored, out, n, table);
}

void Unscramble(std::vector<uint8_t>& bytes, const PermutationTable& table) {
  Unscramble(bytes.data(), bytes.data(), bytes.size(), table);
}

}  // namespace brixel::data
