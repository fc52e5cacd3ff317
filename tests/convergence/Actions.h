// The actions of a convergence run: changes of a side's tree, and the faults and flow of the
// connection between the sides. An action names what it works on by small numbers that are taken
// modulo what exists, so that any list of actions can be run, and a shorter list cut from a failing
// one is still a list that can be run.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace Convergence {

// Describes the steps of a convergence run as small plain values and makes random lists of them
// from a seed. A single macro list yields the enumerators, their printable names and the two
// weight tables, so an operation's value is also its index in each of them. The generator knows
// nothing of the trees: it draws an operation and four numbers below 1000 and leaves their meaning
// to whoever runs the action. All draws come from one engine in a fixed order, which is what makes
// a list repeatable from its seed.
enum class Side : std::uint8_t { a, b };

// X(op, weight on the source, weight on the peer): how often the generator makes it on each side.
#define CONVERGENCE_OPS(X)                                                                         \
  X(chipAdd, 6, 2)                                                                                 \
  X(chipDel, 2, 1)                                                                                 \
  X(chipReadd, 2, 0)                                                                               \
  X(coreAdd, 6, 2)                                                                                 \
  X(coreDel, 2, 1)                                                                                 \
  X(mdioAdd, 5, 2)                                                                                 \
  X(mdioDel, 2, 1)                                                                                 \
  X(chipAttr, 10, 4)                                                                               \
  X(coreAttr, 8, 4)                                                                                \
  X(portAdd, 5, 0)                                                                                 \
  X(portDel, 2, 0)                                                                                 \
  X(portAttr, 10, 0)                                                                               \
  X(coreRef, 6, 0)                                                                                 \
  X(statusAttr, 8, 0)                                                                              \
  X(pairSkewSet, 5, 0)                                                                             \
  X(pairSkewDel, 2, 0)                                                                             \
  X(dirStatusAdd, 5, 2)                                                                            \
  X(dirStatusDel, 2, 1)                                                                            \
  X(dirStatusReadd, 2, 1)                                                                          \
  X(dirStatusAttr, 8, 3)                                                                           \
  X(dirPairSkewSet, 5, 2)                                                                          \
  X(dirPairSkewDel, 2, 1)                                                                          \
  X(dirStatusRef, 3, 0)                                                                            \
  X(dirReactorAdd, 1, 1)                                                                           \
  X(reactorAdd, 2, 1)                                                                              \
  X(reactorDel, 2, 1)                                                                              \
  X(room, 6, 2)                                                                                    \
  X(flushSome, 6, 3)                                                                               \
  X(deliverSome, 6, 3)                                                                             \
  X(inject, 3, 1)                                                                                  \
  X(idMissing, 2, 0)                                                                               \
  X(idBack, 2, 0)                                                                                  \
  X(junk, 2, 1)                                                                                    \
  X(damagedFrame, 2, 1)                                                                            \
  X(frameLost, 1, 1)                                                                               \
  X(reconnect, 1, 0)                                                                               \
  X(quiesce, 4, 0)

// Values run from 0 in list order, and both the name lookup and the weighted choice rely on that.
// Giving an enumerator a value of its own would break them.
enum class Op : std::uint8_t {
#define CONVERGENCE_OP_ENUM(op, onA, onB) op,
  CONVERGENCE_OPS(CONVERGENCE_OP_ENUM)
#undef CONVERGENCE_OP_ENUM
};

// Indexes the table without a range check, so the value must be one of the listed operations. The
// answer is a string literal and never needs freeing.
inline const char* opName(Op op) {
  static const char* const names[] = {
#define CONVERGENCE_OP_NAME(op, onA, onB) #op,
      CONVERGENCE_OPS(CONVERGENCE_OP_NAME)
#undef CONVERGENCE_OP_NAME
  };
  return names[static_cast<std::size_t>(op)];
}

// The first action that changes the connection rather than a tree.
inline constexpr Op firstFlowOp = Op::room;

// The member order is part of the contract: the printed literal and the generator's brace
// initialisation both give side, op, x, y, z, v by position. Numbers left out are 0, and equality
// compares all six members.
struct Action {
  Side side;
  Op op;
  std::uint16_t x = 0, y = 0, z = 0, v = 0;
  friend bool operator==(const Action&, const Action&) = default;
};

// As a literal of the vector a found fault's test holds.
inline std::ostream& operator<<(std::ostream& os, const Action& a) {
  // An action prints for example as {Side::a, Op::chipAdd, 5, 0, 0, 0}, which compiles again where
  // Side and Op are visible.
  return os << "{Side::" << (a.side == Side::a ? "a" : "b") << ", Op::" << opName(a.op) << ", "
            << a.x << ", " << a.y << ", " << a.z << ", " << a.v << "}";
}

// Rests on the order of the list: operations before room change a tree, room and those after it do
// not. A new tree operation must therefore be inserted above room, or it would be taken for a flow
// action.
inline bool isChange(const Action& a) { return a.op < firstFlowOp; }

// Random actions from a seed: first a tree built on the source, then a mixed sequence; the peer's
// changes only when `bothWays`.
class Generator {
public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  // Answers treeSize + 1 + count actions: with 20 and 100 that is 121, the one between the phases
  // being a quiesce. A second call on the same generator goes on from where the engine stands and
  // so gives a different list.
  std::vector<Action> actions(std::size_t treeSize, std::size_t count, bool bothWays) {
    std::vector<Action> out;
    // These are drawn with equal chance, not by weight, and none of them deletes. A core may be
    // drawn before any chip; the order is left to chance.
    const Op build[] = {Op::chipAdd,      Op::coreAdd,        Op::mdioAdd,     Op::portAdd,
                        Op::coreRef,      Op::chipAttr,       Op::portAttr,    Op::pairSkewSet,
                        Op::dirStatusAdd, Op::dirPairSkewSet, Op::dirStatusRef};
    for (std::size_t i = 0; i < treeSize; ++i) {
      out.push_back(with(Side::a, build[pick(std::size(build))]));
    }
    out.push_back(with(Side::a, Op::quiesce));
    for (std::size_t i = 0; i < count; ++i) {
      // With bothWays, about one action in three falls to the peer. Without it the short circuit
      // skips the draw altogether, so the same seed gives the same first phase but a different
      // mixed sequence.
      const Side side = bothWays && pick(3) == 0 ? Side::b : Side::a;
      out.push_back(with(side, weighted(side)));
    }
    return out;
  }

private:
  // n must not be 0, and at most 65536 for the result to fit 16 bits. The plain remainder gives
  // the same number with every standard library, which std::uniform_int_distribution does not
  // promise.
  std::uint16_t pick(std::size_t n) { return static_cast<std::uint16_t>(random_() % n); }
  Action with(Side side, Op op) {
    // Braces evaluate their initialisers from left to right, so x, y, z and v take the draws in
    // that order with any compiler. Arguments in a function call would not have that guarantee.
    return Action{side, op, pick(1000), pick(1000), pick(1000), pick(1000)};
  }
  // Chooses an operation with a chance proportional to its weight for that side. The source's
  // weights add up to 148 and the peer's to 42, so chipAdd comes up 6 times in 148 on the one and
  // 2 in 42 on the other.
  Op weighted(Side side) {
    static const unsigned onA[] = {
#define CONVERGENCE_OP_WEIGHT_A(op, a, b) a,
        CONVERGENCE_OPS(CONVERGENCE_OP_WEIGHT_A)
#undef CONVERGENCE_OP_WEIGHT_A
    };
    static const unsigned onB[] = {
#define CONVERGENCE_OP_WEIGHT_B(op, a, b) b,
        CONVERGENCE_OPS(CONVERGENCE_OP_WEIGHT_B)
#undef CONVERGENCE_OP_WEIGHT_B
    };
    const unsigned* weights = side == Side::a ? onA : onB;
    unsigned total = 0;
    // The size of onA serves for both tables, since they are expanded from the same list.
    for (std::size_t i = 0; i < std::size(onA); ++i) {
      total += weights[i];
    }
    unsigned at = static_cast<unsigned>(random_() % total);
    std::size_t i = 0;
    // Walks the list, taking off each weight until the rest falls inside one. On the source, 9
    // becomes 3 after chipAdd (6) and 1 after chipDel (2), which is below chipReadd's 2, so index
    // 2 is chosen. A weight of 0 is always passed over, and because the start is below the total
    // the walk stops before the end of the table.
    while (at >= weights[i]) {
      at -= weights[i++];
    }
    return static_cast<Op>(i);
  }

  // Each draw advances this state, so adding, removing or reordering a draw changes everything an
  // existing seed produces after it.
  std::mt19937 random_;
};

} // namespace Convergence
