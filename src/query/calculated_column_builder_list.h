#pragma once

#include <memory>
#include <string>

// The calculated columns of the view as the query builder sees them: it copies them into
// undo and redo states and names them in the view's summary. The display manager owns the
// list; the calculated column code implements it.
class TCalculatedColumnBuilderList {
 public:
  virtual ~TCalculatedColumnBuilderList() = default;
  virtual int Count() const = 0;
  // The caption of the column at that index, as the view's summary names it.
  virtual std::string ColumnCaption(int index) const = 0;
  // A new list of the same kind holding copies of every column.
  virtual std::unique_ptr<TCalculatedColumnBuilderList> Clone() const = 0;
  // Empties the list and refills it with copies of the other's columns.
  virtual void CopyFrom(const TCalculatedColumnBuilderList& other) = 0;
};
