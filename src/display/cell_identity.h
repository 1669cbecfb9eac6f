#pragma once

#include <string_view>

// What the renderer records for each grid cell: the unique name of the member a header cell
// shows, a mark for a data cell, or a mark for a cell that stands for nothing (corners, the
// headers of calculated columns, cells outside the result).
inline constexpr std::string_view kDataCellIdentity = "d";
inline constexpr std::string_view kNoCellIdentity = "-1";

inline bool IsDataCell(std::string_view identity) { return identity == kDataCellIdentity; }
inline bool IsNoCell(std::string_view identity) {
  return identity.empty() || identity == kNoCellIdentity;
}
// A header cell that shows a member (or a hierarchy's label).
inline bool IsMemberCell(std::string_view identity) {
  return !IsNoCell(identity) && !IsDataCell(identity);
}
