// The byte pipe against a plain model of what it holds: whatever capacity it is given and wherever
// its bytes lie in its ring, it holds exactly that many bytes and hands back the bytes, checksums
// and marker positions of the model.
#include "nax/ByteConnection.h"
#include "nax/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace {

using Nax::BytePipe;
using Nax::Ptr;

constexpr std::uint32_t marker = 0xd15ea5e1;

// The bitwise reflected CRC-32C, written apart from the library's.
std::uint32_t crc32cReference(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t c = 0xffffffff;
  for (std::uint8_t b : bytes) {
    c ^= b;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1) ? (c >> 1) ^ 0x82f63b78 : c >> 1;
    }
  }
  return ~c;
}

// What the pipe should hold: its bytes from position `begin` on.
struct Model {
  std::uint64_t begin = 0;
  std::deque<std::uint8_t> bytes;

  std::uint64_t end() const { return begin + bytes.size(); }
  std::vector<std::uint8_t> slice(std::uint64_t at, std::uint32_t n) const {
    const auto from = bytes.begin() + static_cast<long>(at - begin);
    return {from, from + n};
  }
  // BytePipe::find as its contract states it.
  std::uint64_t find(std::uint64_t from) const {
    for (std::uint64_t at = from; at + 4 <= end(); ++at) {
      std::uint32_t word = 0;
      for (std::uint64_t i = at; i < at + 4; ++i) {
        word = word << 8 | bytes[i - begin];
      }
      if (word == marker) {
        return at;
      }
    }
    return std::max(from, end() >= begin + 3 ? end() - 3 : begin);
  }
};

class BytePipeRing : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(BytePipeRing, HoldsItsCapacityExactly) {
  const std::uint32_t capacity = GetParam();
  Ptr<BytePipe> pipe(new BytePipe(capacity));
  EXPECT_EQ(pipe->capacity(), capacity);
  // Moved along first, so that the full pipe wraps around its ring's end.
  const std::vector<std::uint8_t> bytes(capacity, 0x5a);
  pipe->append(bytes.data(), (capacity + 1) / 2);
  pipe->releaseTo(pipe->end());
  EXPECT_EQ(pipe->tailRoom(capacity + 1), nullptr);
  pipe->append(bytes.data(), capacity);
  EXPECT_EQ(pipe->size(), capacity);
  EXPECT_EQ(pipe->freeSpace(), 0u);
  EXPECT_EQ(pipe->tailRoom(1), nullptr);
  EXPECT_THROW(pipe->append(bytes.data(), 1), Nax::RangeException);
  EXPECT_EQ(pipe->size(), capacity) << "a refused append takes nothing";
  pipe->releaseTo(pipe->begin() + 1);
  EXPECT_EQ(pipe->freeSpace(), 1u);
  pipe->append(bytes.data(), 1);
  EXPECT_EQ(pipe->size(), capacity);
}

TEST_P(BytePipeRing, AnswersAsTheModelWhereverItsBytesLie) {
  const std::uint32_t capacity = GetParam();
  Ptr<BytePipe> pipe(new BytePipe(capacity));
  Model model;
  std::mt19937 random(capacity);
  auto below = [&random](std::uint64_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random);
  };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // Bytes in, often with a marker among them, the marker sometimes across the ring's end.
    std::vector<std::uint8_t> in(below(pipe->freeSpace() + 1));
    for (std::uint8_t& b : in) {
      b = static_cast<std::uint8_t>(below(4) == 0 ? 0xd1 : below(256));
    }
    if (in.size() >= 4 && below(2) == 0) {
      const std::size_t at = below(in.size() - 3);
      const std::uint8_t m[] = {0xd1, 0x5e, 0xa5, 0xe1};
      std::copy(std::begin(m), std::end(m), in.begin() + static_cast<long>(at));
    }
    pipe->append(in.data(), static_cast<std::uint32_t>(in.size()));
    model.bytes.insert(model.bytes.end(), in.begin(), in.end());
    ASSERT_EQ(pipe->begin(), model.begin);
    ASSERT_EQ(pipe->end(), model.end());
    ASSERT_EQ(pipe->freeSpace(), capacity - model.bytes.size());
    // Every question on a stretch of the held bytes.
    for (int probe = 0; probe < 4; ++probe) {
      const std::uint64_t at = model.begin + below(model.bytes.size() + 1);
      const auto n = static_cast<std::uint32_t>(below(model.end() - at + 1));
      std::vector<std::uint8_t> out(n);
      pipe->copyOut(at, out.data(), n);
      ASSERT_EQ(out, model.slice(at, n)) << at << "+" << n;
      ASSERT_EQ(pipe->crc32c(at, n), crc32cReference(model.slice(at, n))) << at << "+" << n;
      ASSERT_EQ(pipe->find(at, marker), model.find(at)) << at;
      if (const std::uint8_t* run = pipe->heldRun(at, n)) {
        ASSERT_EQ(std::vector<std::uint8_t>(run, run + n), model.slice(at, n)) << at << "+" << n;
      }
    }
    if (!model.bytes.empty() && below(3) == 0) {
      const std::uint64_t at = model.begin + below(model.bytes.size());
      const std::uint8_t b = static_cast<std::uint8_t>(below(256));
      pipe->overwrite(at, &b, 1);
      model.bytes[at - model.begin] = b;
    }
    // Bytes out.
    const std::uint64_t release = below(model.bytes.size() + 1);
    pipe->releaseTo(model.begin + release);
    model.bytes.erase(model.bytes.begin(), model.bytes.begin() + static_cast<long>(release));
    model.begin += release;
  }
}

// Powers of two and capacities just off them, small and as large as a test of the input's room
// uses them.
INSTANTIATE_TEST_SUITE_P(Capacities, BytePipeRing,
                         ::testing::Values(1u, 2u, 5u, 64u, 97u, 128u, 129u, 32768u, 32769u,
                                           3 * 32768u + 7));

} // namespace
