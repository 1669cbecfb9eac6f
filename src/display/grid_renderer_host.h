#pragma once

#include <string>

// What the grid renderer asks of its owner (the display manager): the zero suppression
// flag and the naming of hierarchies by a member's dimension key and unique name.
class TGridRendererHost {
 public:
  virtual ~TGridRendererHost() = default;
  virtual bool ZeroSuppressionOn() const = 0;
  // The unique name of the hierarchy the member belongs to; empty when none is found.
  virtual std::string HierarchyOf(const std::string& dimension_key,
                                  const std::string& unique_name) = 0;
  // The caption a header label shows for that hierarchy.
  virtual std::string HierarchyCaptionOf(const std::string& dimension_key,
                                         const std::string& unique_name) = 0;
};
