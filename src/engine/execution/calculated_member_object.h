#pragma once

#include <string>

#include "adomd/object_model.h"

namespace engine {

// A calculated member on an axis of a cell set, as the object model presents it. It keeps
// copies of its names, so it outlives the statement that made it.
class CalculatedMemberObject final : public adomd::Member {
 public:
  struct Names {
    std::string name;
    std::string unique_name;
    std::string caption;
    int level_depth = 0;
    std::string level_name;      // "[Store].[Store Country]"
    std::string hierarchy_name;  // "[Store]"
    std::string dimension_name;  // "[Store]"
    std::string parent_name;     // "" at the top
  };
  explicit CalculatedMemberObject(Names names) : names_(std::move(names)) {}

  std::string Name() const override { return names_.name; }
  std::string UniqueName() const override { return names_.unique_name; }
  std::string Caption() const override { return names_.caption; }
  int LevelDepth() const override { return names_.level_depth; }
  std::string LevelName() const override { return names_.level_name; }
  std::shared_ptr<adomd::Properties> GetProperties() const override;
  int ChildCount() const override { return 0; }
  std::shared_ptr<adomd::Members> Children() const override;

 private:
  Names names_;
};

}  // namespace engine
