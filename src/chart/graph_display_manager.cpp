/*
 * Turns a query's cell set into chart content. FillSeries reads the column axis, and the row axis
 * when there is one, once each. It chooses between a single series and grouped series, then drops
 * cells by the (All)-level, measure and zero-suppression rules before labelling and colouring the
 * points it keeps. Build clears the content, runs FillSeries, applies the marks options and the
 * visibility rule, and hands the result to the panel, even when reading threw. The column and row
 * setters rebuild only when one column or row is charted, and SetMarksStyle redraws without
 * reading the cell set again.
 */
#include "chart/graph_display_manager.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "base/text.h"
#include "chart/chart_palette.h"

namespace {

using MemberList = std::vector<std::shared_ptr<adomd::Member>>;

// The members of every position of an axis, read once per build.
std::vector<MemberList> ReadAxis(const adomd::Axis& axis) {
  std::vector<MemberList> positions;
  // The members of each position are copied into plain vectors, so the lambdas in FillSeries can
  // index them many times without asking the axis again.
  const std::shared_ptr<adomd::Positions> items = axis.GetPositions();
  positions.reserve(static_cast<size_t>(items->Count()));
  for (int p = 0; p < items->Count(); ++p) {
    const std::shared_ptr<adomd::Members> members = items->Item(p)->GetMembers();
    MemberList list;
    for (int m = 0; m < members->Count(); ++m) list.push_back(members->Item(m));
    positions.push_back(std::move(list));
  }
  return positions;
}

// The text between the first "[" and the first "]": the dimension of a unique name.
std::string DimensionNameOf(const std::string& unique_name) {
  // For "[Measures].[Sales]", open is 0 and close is 9, which gives "Measures". Text with no
  // brackets, or with a "]" before the first "[", gives empty text.
  const size_t open = unique_name.find('[');
  const size_t close = unique_name.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return unique_name.substr(open + 1, close - open - 1);
}

bool IsMeasure(const adomd::Member& member) {
  return DimensionNameOf(member.UniqueName()) == "Measures";
}

// A blank cell, and text that is no number, count as 0.
double PointValue(const adomd::Variant& value) {
  if (value.IsBlank()) return 0;
  if (value.IsNumber()) return value.ToDouble();
  const std::string text = base::Trim(value.ToText());
  if (text.empty()) return 0;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // strtod must use up the whole trimmed text: "12.5" gives 12.5, while "12 kg" stops at the space
  // and gives 0.
  return end && *end == '\0' ? number : 0;
}

}  // namespace

void TGraphDisplayManager::SetSelectedColumn(int position) {
  // Choosing the same position again does nothing. Under coChartAll the position is only stored,
  // for when the orientation changes.
  if (position == selected_column_) return;
  selected_column_ = position;
  if (Orientation != coChartAll) Build();
}

void TGraphDisplayManager::SetSelectedRow(int position) {
  if (position == selected_row_) return;
  selected_row_ = position;
  if (Orientation != coChartAll) Build();
}

void TGraphDisplayManager::SetMarksStyle(int style) {
  marks_style_ = style;
  ApplyMarks();
  // Only the marks fields change, so the content already built is redrawn as it is. While
  // disabled, nothing is redrawn and ApplyMarks leaves the content untouched.
  if (chart_ && Enabled) chart_->ShowContent(content_);
}

bool TGraphDisplayManager::Build() {
  // With no panel, or with a missing or closed cell set, false is returned before content_ is
  // cleared, so the last chart stays.
  if (!chart_ || !cellset_ || cellset_->State() == adomd::Cellset::kStateClosed) return false;
  content_ = TChartContent{};
  content_.Kind = ChartKind;
  bool filled = true;
  // Exceptions from reading, including the out_of_range that series_of_group throws, are caught
  // here, so the series filled so far still get their marks and are shown.
  try {
    FillSeries();
  } catch (const std::exception&) {
    // What was read so far is charted; the caller learns that it is not all.
    filled = false;
  }
  ApplyMarks();
  const size_t series = content_.Series.size();
  // A single-series chart always has its one series, so it is hidden when no point was accepted.
  // Grouped series are created only when a point arrives.
  content_.Visible = series >= 2 || (series == 1 && !content_.Series.front().Points.empty());
  chart_->ShowContent(content_);
  return filled;
}

void TGraphDisplayManager::ApplyMarks() {
  // While disabled, the marks fields keep whatever content_ already holds.
  if (!Enabled) return;
  content_.MarksVisible = marks_style_ != msNone;
  content_.MarksStyle = marks_style_ == msNone ? msLabelValue : marks_style_;
}

uint32_t TGraphDisplayManager::NextColor() {
  const std::vector<std::string>& palette = ChartPalette();
  // The index moves forward before it is read, and FillSeries resets it to 0, so the first point
  // takes palette entry 1. After the last entry it wraps to 0.
  ColorIndex = ColorIndex + 1;
  if (ColorIndex >= static_cast<int32_t>(palette.size())) ColorIndex = 0;
  return ChartColorFromHex(palette[static_cast<size_t>(ColorIndex)]);
}

void TGraphDisplayManager::FillSeries() {
  ColorIndex = 0;
  const std::shared_ptr<adomd::Axes> axes = cellset_->GetAxes();
  // A result with no axes adds no series at all, not even the single one, so Build hides the
  // chart.
  if (axes->Count() == 0) return;
  const std::vector<MemberList> columns = ReadAxis(*axes->Item(0));
  const bool two_axes = axes->Count() > 1;
  const std::vector<MemberList> rows = two_axes ? ReadAxis(*axes->Item(1)) : std::vector<MemberList>{};
  const int column_count = static_cast<int>(columns.size());
  // A result without rows is charted as one row of its columns.
  const int row_count = two_axes ? static_cast<int>(rows.size()) : 1;
  // A static empty list lets row_members return a reference when there is only one axis.
  static const MemberList kNoMembers;
  auto row_members = [&](int r) -> const MemberList& {
    return two_axes ? rows.at(static_cast<size_t>(r)) : kNoMembers;
  };
  auto value_at = [&](int c, int r) {
    // A result with one axis is addressed by the column alone.
    const adomd::Cell cell = two_axes ? cellset_->Item({c, r}) : cellset_->Item({c});
    return PointValue(cell.Value());
  };

  // GroupBy -1, pie, donut and pyramid all give one series whose points are coloured one by one;
  // only the other kinds make one series per member of the GroupBy row dimension.
  const bool single = GroupBy == -1 || ChartKind == ckPie || ChartKind == ckDonut ||
                      ChartKind == ckPyramid;
  content_.LegendCheckBoxes = !single;
  if (single) {
    TChartSeries series;
    series.ColorEachPoint = true;
    content_.Series.push_back(std::move(series));
  }

  // With zero suppression a point needs a value above 0 in its row and in its column.
  std::vector<bool> row_has_value, column_has_value;
  const bool suppress_zeros = host_ && host_->ZeroSuppressionOn();
  // A first full pass marks each row and each column that holds a value above 0. Later, a point is
  // kept only when both its row and its column are marked, so a column of zeros and negatives is
  // dropped everywhere. With one axis only the flag of the single row counts.
  if (suppress_zeros) {
    row_has_value.assign(static_cast<size_t>(row_count), false);
    column_has_value.assign(static_cast<size_t>(column_count), false);
    for (int r = 0; r < row_count; ++r)
      for (int c = 0; c < column_count; ++c)
        if (value_at(c, r) > 0) {
          row_has_value[static_cast<size_t>(r)] = true;
          column_has_value[static_cast<size_t>(c)] = true;
        }
  }

  // Depth 0 counts as the (All) level, except for measures and for the relative time members the
  // host names.
  auto is_all_member = [&](const adomd::Member& member) {
    return member.LevelDepth() == 0 && !IsMeasure(member) &&
           !(host_ && host_->IsRelativeTimeMember(member.UniqueName()));
  };
  auto is_all_point = [&](int c, int r) {
    for (const auto& member : columns.at(static_cast<size_t>(c)))
      if (is_all_member(*member)) return true;
    for (const auto& member : row_members(r))
      if (is_all_member(*member)) return true;
    return false;
  };
  auto accepted = [&](int c, int r) {
    if (!ShowAllLevel && is_all_point(c, r)) return false;
    if (FilterByMeasure) {
      bool of_measure = false;
      for (const auto& member : columns.at(static_cast<size_t>(c)))
        of_measure = of_measure || member->UniqueName() == Measure;
      if (!of_measure) return false;
    }
    if (suppress_zeros && !(row_has_value[static_cast<size_t>(r)] &&
                            (!two_axes || column_has_value[static_cast<size_t>(c)])))
      return false;
    return true;
  };
  // Measure captions are left out, and so is the GroupBy member in grouped charts, since it is the
  // series title. With GroupBy 1 and rows [Store].[CA],[Time].[1997], the label is "CA ". An empty
  // label becomes a single space.
  auto label_of = [&](int c, int r) {
    std::string label;
    for (const auto& member : columns.at(static_cast<size_t>(c)))
      if (!IsMeasure(*member)) label += member->Caption() + " ";
    const MemberList& members = row_members(r);
    for (size_t m = 0; m < members.size(); ++m)
      if (single || static_cast<int>(m) != GroupBy) label += members[m]->Caption() + " ";
    return label.empty() ? std::string(" ") : label;
  };
  // An existing series is found by its trimmed title, because coChartAll pads titles with spaces.
  // A new series takes palette entry (series count + 1) mod size, so the first takes entry 1. A
  // GroupBy outside the row's members throws, which ends FillSeries.
  auto series_of_group = [&](int group_row) -> TChartSeries& {
    const MemberList& members = row_members(group_row);
    if (GroupBy < 0 || GroupBy >= static_cast<int>(members.size()))
      throw std::out_of_range("The chart's group is not a dimension of the rows.");
    const std::string caption = members[static_cast<size_t>(GroupBy)]->Caption();
    for (TChartSeries& series : content_.Series)
      if (base::Trim(series.Title) == caption) return series;
    const std::vector<std::string>& palette = ChartPalette();
    TChartSeries series;
    series.Title = Orientation == coChartAll ? caption + "       " : caption;
    series.Color = ChartColorFromHex(palette[(content_.Series.size() + 1) % palette.size()]);
    content_.Series.push_back(std::move(series));
    return content_.Series.back();
  };
  auto add_point = [&](int c, int r, int group_row) {
    if (!accepted(c, r)) return;
    TChartPoint point;
    point.Value = value_at(c, r);
    point.Label = label_of(c, r);
    if (single) {
      point.Color = NextColor();
      content_.Series.front().Points.push_back(std::move(point));
      return;
    }
    if (Orientation == coSelectedRow) point.Label += " ";
    TChartSeries& series = series_of_group(group_row);
    point.Color = series.Color;
    series.Points.push_back(std::move(point));
  };

  switch (Orientation) {
    case coSelectedColumn: {
      if (column_count == 0) return;
      // Out-of-range positions, including the starting -1, are clamped: -1 charts the first
      // column, and a position past the end charts the last one.
      const int c = std::clamp(selected_column_, 0, column_count - 1);
      for (int r = 0; r < row_count; ++r) add_point(c, r, r);
      break;
    }
    case coSelectedRow: {
      // With one axis there is only row 0, whatever selected_row_ holds.
      if (two_axes && row_count == 0) return;
      const int r = two_axes ? std::clamp(selected_row_, 0, row_count - 1) : 0;
      for (int c = 0; c < column_count; ++c) add_point(c, r, r);
      break;
    }
    default:
      // Everything is charted row by row, and each row is its own group row.
      for (int r = 0; r < row_count; ++r)
        for (int c = 0; c < column_count; ++c) add_point(c, r, r);
  }
}
