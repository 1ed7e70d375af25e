// The container around the game data: where it starts in the executable, how
// the body is scrambled, and the seeded byte substitution that extension
// packages use. Both directions live here so brixel-pack writes exactly what
// the runner reads.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "data/Support_Stream.h"

namespace brixel::data {

constexpr int32_t kGameDataMark = 1234321;
constexpr size_t kFirstMarkOffset = 1896448;  // size of the original runner image
constexpr size_t kMarkStep = 10000;

// Positions the stream just after the mark. Returns false when the search
// passes the end of the stream; throws StreamError when a candidate lies fewer
// than four bytes before the end.
bool LocateGameData(CStream& stream);
// The same, skipping marks not followed by `version`: a runner's own bytes
// (code, debug data) may hold the mark's value by chance at a candidate.
// False when no mark is followed by it.
bool LocateGameDataWithVersion(CStream& stream, int32_t version);

// The first candidate offset at or after `runner_size`.
size_t MarkOffsetAfter(size_t runner_size);

using PermutationTable = std::array<uint8_t, 256>;

// Reads the body framing (skip counts, permutation table, scrambled bytes) at
// the stream's position and returns the unscrambled body, positioned at 0.
CStream ReadScrambledBody(CStream& stream);
// The same, but the body is unscrambled in the stream's own memory, which the
// returned body takes over: no second copy of the body is made, and the
// stream is left empty.
CStream TakeScrambledBody(CStream& stream);
// Writes `body` with that framing, using random skip counts and table.
void WriteScrambledBody(CStream& stream, const CStream& body, std::mt19937& random);

// The two passes themselves, in place. Scramble is the exact inverse.
void Unscramble(std::vector<uint8_t>& bytes, const PermutationTable& table);
// kFastest uses the processor's byte-permuting instructions where it has them
// (HasFastUnscramble); kPortable never does. Both give the same bytes.
enum class UnscrambleKernel { kFastest, kPortable };
bool HasFastUnscramble();
// The same from `n` stored bytes into `out`, which is either separate memory
// or lies at or below `stored` in the same memory.
void Unscramble(const uint8_t* stored, uint8_t* out, size_t n, const PermutationTable& table,
                UnscrambleKernel kernel = UnscrambleKernel::kFastest);
void Scramble(std::vector<uint8_t>& bytes, const PermutationTable& table);

// Seeded substitution over [start, start + length) of the stream's bytes;
// a length below 1 means to the end. Encode is its inverse.
void SeededSubstitution(CStream& stream, int32_t seed, int32_t start, int32_t length);
void SeededSubstitutionEncode(CStream& stream, int32_t seed, int32_t start, int32_t length);

}  // namespace brixel::data
