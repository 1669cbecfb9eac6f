#pragma once

#include <memory>
#include <string>

#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_content.h"
#include "engine/execution/key_bitmap.h"

namespace engine {

// A member whose value is computed: a WITH MEMBER of the statement, a calculated measure of
// the cube, or the aggregate of a set of plain members that a scan answers with a bitmap
// of dimension keys (Aggregate over a slicer set).
struct CalculatedMember {
  int hierarchy = 0;          // index into QueryHierarchies
  std::string name;           // the last part of its name
  std::string unique_name;    // as the statement writes it: "[Store].[Filter Set2]"
  MemberId parent = kNoMember;
  int depth = 0;              // the level it appears on
  const mdx::Expression* formula = nullptr;  // nullptr for an aggregate of keys
  std::string format_string;
  bool has_format_string = false;
  int solve_order = 0;
  int definition_order = 0;   // cube measures first, then the statement's in written order
  // Aggregates of keys: the dimension they restrict and its keys, and a text that tells two
  // such aggregates apart in cache keys.
  int dimension = -1;
  std::shared_ptr<const KeyBitmap> keys;
  std::string keys_signature;
  // The measure index for a calculated measure of the cube, or -1.
  int cube_measure = -1;
  // Why a formula of the cube could not be read; evaluating the member then fails.
  std::string formula_error;
  // A WHERE set of tuples across hierarchies: the tuples whose fact rows a cell aggregates.
  // The member stands on each hierarchy the tuples name.
  std::shared_ptr<const std::vector<std::vector<struct QueryMember>>> compound_slicer;

  bool IsKeyAggregate() const { return keys != nullptr; }
};

}  // namespace engine
