#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adomd/connection.h"
#include "adomd/object_model.h"

// A member whose caption holds the text searched for, with the unique names of its
// ancestors from the top of the hierarchy down, so that a tree can show where it lies.
struct TFoundMember {
  std::string UniqueName;
  std::string Caption;
  std::vector<std::string> Ancestors;
};

struct TMemberSearchResult {
  std::vector<TFoundMember> Members;
  // More members matched than were taken.
  bool Cut = false;
};

// Asks the provider for the members of the hierarchy whose captions contain the text,
// letter case aside, in hierarchy order; at most `most` of them. Levels nobody has read are
// searched by the provider's own statement, never by reading them whole. Raises the
// provider's error when the statement fails.
TMemberSearchResult FindMembersByCaption(const std::shared_ptr<adomd::Connection>& connection,
                                         const std::string& cube_name,
                                         const adomd::Hierarchy& hierarchy,
                                         const std::string& text, int most);
