// A small CRC-32C (Castagnoli, reflected, initial and final value 0xffffffff) for the references
// that check their messages as the attribute log checks its frames. On x86-64 it takes the SSE4.2
// instruction when the processor has it, chosen once; elsewhere, or without it, one table lookup
// per byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace Bench {

namespace Crc32cDetail {

constexpr std::uint32_t reflectedPolynomial = 0x82f63b78u;

constexpr std::array<std::uint32_t, 256> tableNew() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c >> 1) ^ ((c & 1) ? reflectedPolynomial : 0);
    }
    t[i] = c;
  }
  return t;
}
inline constexpr std::array<std::uint32_t, 256> table = tableNew();

inline std::uint32_t byTable(std::uint32_t c, const std::uint8_t* p, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    c = table[(c ^ p[i]) & 0xffu] ^ (c >> 8);
  }
  return c;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) inline std::uint32_t
byInstruction(std::uint32_t c, const std::uint8_t* p, std::size_t n) noexcept {
  std::uint64_t wide = c;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    wide = _mm_crc32_u64(wide, word);
  }
  c = static_cast<std::uint32_t>(wide);
  for (; n > 0; --n, ++p) {
    c = _mm_crc32_u8(c, *p);
  }
  return c;
}
inline const bool hasInstruction = __builtin_cpu_supports("sse4.2");
#else
inline constexpr bool hasInstruction = false;
#endif

} // namespace Crc32cDetail

// How crc32c() computes, for the benchmarks' context line.
inline const char* crc32cMethod() noexcept {
  return Crc32cDetail::hasInstruction ? "SSE4.2 crc32 instruction" : "table, one lookup per byte";
}

// The finished CRC-32C of `n` bytes.
inline std::uint32_t crc32c(const std::uint8_t* bytes, std::size_t n) noexcept {
  std::uint32_t c = 0xffffffffu;
#if defined(__x86_64__)
  if (Crc32cDetail::hasInstruction) {
    return ~Crc32cDetail::byInstruction(c, bytes, n);
  }
#endif
  c = Crc32cDetail::byTable(c, bytes, n);
  return ~c;
}

} // namespace Bench
