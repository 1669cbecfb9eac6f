/*
 * Turns each selection's members into set text, names each selection only by the caption parts
 * that set it apart from the others, and copies selection lists.
 */
#include "display/column_selection.h"

std::string TColumnSelection::SetText() const {
  // For example, members [A] and [B] give "{{[A]} * {[B]}}"; no members give "{}".
  std::string text = "{";
  for (size_t i = 0; i < Members.size(); ++i) {
    if (i > 0) text += " * ";
    text += "{" + Members[i] + "}";
  }
  return text + "}";
}

TColumnSelection& TColumnSelectionList::Add() {
  items_.push_back(std::make_unique<TColumnSelection>());
  return *items_.back();
}

std::string TColumnSelectionList::DisplayName(int index) const {
  const std::vector<std::string>& parts = Item(index).CaptionParts;
  std::string name;
  auto append = [&name](const std::string& part) {
    if (!name.empty()) name += " ";
    name += part;
  };
  for (size_t p = 0; p < parts.size(); ++p) {
    // A lone selection keeps every part. Otherwise a part is kept when some other selection lacks
    // it or differs at that position, so "North Sales" and "South Sales" become "North" and
    // "South".
    bool distinct = Count() == 1;
    for (int other = 0; other < Count() && !distinct; ++other) {
      if (other == index) continue;
      const std::vector<std::string>& others = Item(other).CaptionParts;
      distinct = p >= others.size() || others[p] != parts[p];
    }
    if (distinct) append(parts[p]);
  }
  return name;
}

void TColumnSelectionList::CopyFrom(const TColumnSelectionList& other) {
  Clear();
  // CaptionParts are not copied; only DisplayText, GroupIndex and Members are.
  for (int i = 0; i < other.Count(); ++i) {
    TColumnSelection& copy = Add();
    copy.DisplayText = other.Item(i).DisplayText;
    copy.GroupIndex = other.Item(i).GroupIndex;
    copy.Members = other.Item(i).Members;
  }
}
