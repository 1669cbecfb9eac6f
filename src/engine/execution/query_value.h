#pragma once

#include <string>
#include <variant>

#include "engine/execution/query_member.h"

namespace engine {

// A scalar of MDX: nothing (an empty cell), a number, a string or a boolean.
struct Scalar {
  enum class Kind { kEmpty, kNumber, kString, kBoolean };
  Kind kind = Kind::kEmpty;
  double number = 0;
  std::string text;
  bool boolean = false;

  static Scalar Empty() { return {}; }
  static Scalar Number(double value) { return {Kind::kNumber, value, {}, false}; }
  static Scalar String(std::string value) { return {Kind::kString, 0, std::move(value), false}; }
  static Scalar Boolean(bool value) { return {Kind::kBoolean, 0, {}, value}; }
  bool IsEmpty() const { return kind == Kind::kEmpty; }
};

struct LevelValue {
  int hierarchy = 0;
  int depth = 0;
};

struct HierarchyValue {
  int hierarchy = 0;
};

struct DimensionValue {
  int dimension = -1;  // kMeasuresDimension for the measures
};

// What an expression evaluates to; functions convert between the kinds where MDX does.
using QueryValue =
    std::variant<Scalar, QueryMember, Tuple, TupleSet, LevelValue, HierarchyValue, DimensionValue>;

// "a set", "a member", ... for messages about wrong arguments.
const char* KindName(const QueryValue& value);

}  // namespace engine
