#pragma once

#include <memory>

#include "adomd/object_model.h"

// The payload of one node of the member selection tree.
struct TDisplayMember {
  std::shared_ptr<adomd::Member> Member;
  // The current query shows the member; decides the node's first check state.
  bool InQuery = false;
};
