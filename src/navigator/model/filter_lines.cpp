/*
 * Turns the display manager's slicer entries into navigator filter lines and their hover hints.
 * Each entry's dimension part gives its hierarchy, and captions come from the selection model of
 * that hierarchy.
 */
#include "navigator/model/filter_lines.h"

#include "base/unique_name.h"
#include "display/display_manager.h"
#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"

namespace {

std::string HierarchyOfEntry(TDisplayManager& display, const std::string& entry) {
  return display.HierarchyOf(DimensionPartOf(entry), entry);
}

// Returns 0 when the hierarchy is not found or has no levels.
int FirstLevelCardinality(TDisplayManager& display, const std::string& hierarchy) {
  const auto dimension =
      display.FindDimensionByUniqueName(DimensionPartOf(hierarchy));
  const auto found = FindHierarchy(dimension, hierarchy);
  if (!found || found->GetLevels()->Count() == 0)
    return 0;
  return ReadLevelCardinality(found->GetLevels()->Item(0));
}

}  // namespace

std::vector<TFilterLine> BuildFilterLines(TDisplayManager& display) {
  struct TGroup {
    std::string Hierarchy;
    std::vector<std::string> Entries;
  };
  std::vector<TGroup> groups;
  for (const std::string& entry : display.FilterEntries()) {
    const std::string hierarchy = HierarchyOfEntry(display, entry);
    // Only adjacent entries are grouped. For example, entries a1, a2, b1, a3 (a* in hierarchy A)
    // give three lines: "A -- Multiple", "B -- " plus b1's caption, and "A -- " plus a3's caption.
    if (groups.empty() || groups.back().Hierarchy != hierarchy)
      groups.push_back({hierarchy, {}});
    groups.back().Entries.push_back(entry);
  }
  std::vector<TFilterLine> lines;
  for (const TGroup& group : groups) {
    const std::string& entry = group.Entries.front();
    TFilterLine line;
    line.Caption = display.HierarchyCaptionOf(DimensionPartOf(entry), entry);
    if (group.Entries.size() == 1) {
      const auto model = display.GetDimensionWithSelection(group.Hierarchy);
      // With no selection model the line still gets " -- " with an empty caption.
      line.Caption += " -- " + (model ? model->CaptionOf(entry) : std::string());
    } else {
      line.Caption += " -- Multiple";
    }
    line.Object.UniqueName = group.Hierarchy;
    line.Object.Position = -1;
    lines.push_back(std::move(line));
  }
  // Only the last line gets an estimated count.
  if (!lines.empty())
    lines.back().Object.EstimatedCount = FirstLevelCardinality(display, groups.back().Hierarchy);
  return lines;
}

std::string FilterLineHint(TDisplayManager& display, const TFilterLine& line) {
  const std::string& name = line.Object.UniqueName;
  // The lookup key is the hierarchy's caption, or its unique name if it has none. It is quoted
  // with brackets unless it already starts with "[".
  std::string key = display.HierarchyCaptionOf(DimensionNameOf(name), name);
  if (key.empty())
    key = name;
  if (!key.starts_with("["))
    key = base::QuoteName(key);
  const auto model = display.GetDimensionWithSelection(key);
  if (!model)
    return "";
  std::string text;
  for (const std::string& entry : display.FilterEntries()) {
    if (HierarchyOfEntry(display, entry) != key)
      continue;
    // Each entry of this hierarchy adds the caption of every model member with the same unique
    // name; lines end in "\n\r".
    for (const auto& member : model->Members)
      if (member->UniqueName == entry)
        text += "    - " + member->Caption + "\n\r";
  }
  return text.empty() ? text : "Filter Items: \n\r" + text;
}
