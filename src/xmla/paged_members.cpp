#include "xmla/paged_members.h"

#include <algorithm>

#include "adomd/provider_error.h"
#include "base/unique_name.h"

namespace xmla {

namespace {

constexpr const char* kCountMeasure = "[Measures].[Hexvane Member Count]";
constexpr const char* kEmptyMeasure = "[Measures].[Hexvane No Value]";

// One cell: the size of the whole set.
std::string CountStatement(const std::string& set, const std::string& cube) {
  return std::string("WITH MEMBER ") + kCountMeasure + " AS 'Count(" + set + ")' SELECT {" +
         kCountMeasure + "} ON COLUMNS FROM " + base::QuoteName(cube);
}

// The members from first on, at most count of them. The columns hold a measure without a
// value, so that no cell is computed from the data; an empty set there is not understood by
// every server.
std::string PageStatement(const std::string& set, const std::string& cube, int first, int count) {
  return std::string("WITH MEMBER ") + kEmptyMeasure + " AS 'NULL' SELECT {" + kEmptyMeasure +
         "} ON COLUMNS, Subset(" + set + ", " + std::to_string(first) + ", " +
         std::to_string(count) + ") ON ROWS FROM " + base::QuoteName(cube);
}

}  // namespace

PagedMembers::PagedMembers(XmlaCubeContext context, std::string set, int page_size)
    : context_(std::move(context)), set_(std::move(set)), page_size_(page_size) {
  const MdDataSet counted = context_.client->ExecuteMultidimensional(
      CountStatement(set_, context_.cube), context_.catalog);
  const auto cell = counted.cells.find(0);
  if (cell == counted.cells.end() || !cell->second.value.IsNumber() ||
      cell->second.value.ToInteger() < 0)
    throw adomd::ProviderError("The server did not count the members of " + set_ + ".");
  members_.resize(static_cast<size_t>(cell->second.value.ToInteger()));
}

std::shared_ptr<adomd::Member> PagedMembers::Item(int index) const {
  const std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(members_.size()))
    throw adomd::ProviderError("The index " + std::to_string(index) +
                               " is outside the collection of " + std::to_string(members_.size()) +
                               " items.");
  const auto at = static_cast<size_t>(index);
  if (!members_[at])
    ReadPage(index - index % page_size_);
  return members_[at];
}

void PagedMembers::ReadPage(int first) const {
  MdDataSet page = context_.client->ExecuteMultidimensional(
      PageStatement(set_, context_.cube, first, page_size_), context_.catalog);
  if (page.axes.size() != 2)
    throw adomd::ProviderError("The server answered the members of " + set_ + " with " +
                               std::to_string(page.axes.size()) + " axes instead of 2.");
  std::vector<std::vector<MdMember>>& rows = page.axes[1].tuples;
  // A set whose size changed since it was counted (the server's data was reloaded) would mix
  // members of two states; their order could not be trusted.
  const size_t expected =
      std::min(static_cast<size_t>(page_size_), members_.size() - static_cast<size_t>(first));
  if (rows.size() != expected)
    throw adomd::ProviderError("The members of " + set_ +
                               " changed on the server while they were read. Open the cube "
                               "again to read them afresh.");
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].size() != 1)
      throw adomd::ProviderError("The server answered the members of " + set_ + " with tuples of " +
                                 std::to_string(rows[i].size()) + " members.");
    members_[static_cast<size_t>(first) + i] =
        XmlaMember::FromAxisMember(context_, std::move(rows[i][0]));
  }
}

}  // namespace xmla
