#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adomd/object_model.h"
#include "xmla/xmla_metadata.h"

namespace xmla {

// The members of a set too large to read in one answer (a level's members, a member's
// children), read from the server a page at a time: the schema rowset of members has no way
// to ask for a part, so the pages are statements, which every XMLA server answers. One
// statement counts the set at once; each page is a Subset of it on the rows, read when one
// of its members is first asked for, and kept.
class PagedMembers final : public adomd::Collection<adomd::Member> {
 public:
  // set: an MDX set expression ("[Customers].[Name].Members"); page_size: at least 1.
  PagedMembers(XmlaCubeContext context, std::string set, int page_size);

  int Count() const override { return static_cast<int>(members_.size()); }
  std::shared_ptr<adomd::Member> Item(int index) const override;

 private:
  // Reads the page that starts at first.
  void ReadPage(int first) const;

  XmlaCubeContext context_;
  std::string set_;
  int page_size_;
  mutable std::mutex mutex_;
  // Empty where the page is not read yet.
  mutable std::vector<std::shared_ptr<adomd::Member>> members_;
};

}  // namespace xmla
