#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "adomd/object_model.h"
#include "metadata/display_member.h"

// The members of one hierarchy as a tree with tri-state check boxes, read from the cube
// lazily: the first level at once, deeper levels when a node is expanded, one level ahead so
// that expand buttons appear where children exist. The view reports its expansions here
// (SetExpanded); ticks cascade only into branches that are open.
class TMemberTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  struct TNode {
    TDisplayMember Data;
    std::string UniqueName;
    std::string Caption;
    Qt::CheckState State = Qt::Unchecked;
    bool Expanded = false;
    bool TopLevel = false;
    // Shown before its children are read, as a top-level member is: its expand button asks
    // the provider whether it has any. A search that opens a branch leaves its siblings so.
    bool AskForChildren = false;
    TNode* Parent = nullptr;
    std::vector<std::unique_ptr<TNode>> Children;
  };
  using TSelection = std::unordered_set<std::string>;

  explicit TMemberTreeModel(QObject* parent = nullptr);
  ~TMemberTreeModel() override;

  // Replaces the tree by the hierarchy's first level, ticking the selected members. Returns
  // true when a top-level member lies outside a non-empty selection.
  bool Load(const std::shared_ptr<adomd::Hierarchy>& hierarchy, const TSelection& selection);
  // What expanding the node reads: the next levels below it (see the .cpp).
  void Expanding(const QModelIndex& index);
  void SetExpanded(const QModelIndex& index, bool expanded);
  // A tick given by the user or by the buttons: cascades into open branches and recomputes
  // the parents. False when the change is not allowed (suppressed, or a cascade still
  // settling into a closed branch).
  bool SetCheckState(TNode* node, Qt::CheckState state);
  // Sets the boxes of the node's ancestors from their children: ticked when all are, partly
  // when some are, unticked when none is.
  void RecomputeParent(TNode* node);
  // Opened by a cascade, closed by the dialog's timer.
  void EndCascadeWindow() { cascade_window_ = false; }
  bool InCascadeWindow() const { return cascade_window_; }
  void SetSuppressChecking(bool on) { suppress_checking_ = on; }
  bool LoadInProgress() const { return load_in_progress_; }
  bool IsMeasures() const { return measures_; }

  // The node of a member found anywhere: the children of its ancestors (unique names, top
  // first) are read on the way down and the ancestors opened, nothing else. Null when the path leads
  // nowhere in this tree.
  TNode* Reveal(const std::vector<std::string>& ancestors, const std::string& unique_name);

  // Every loaded node, depth first.
  std::vector<TNode*> LoadedNodes() const;
  int CheckedCount() const;
  // Leaf-only: ticked nodes none of whose loaded descendants is ticked; otherwise every
  // ticked or partly ticked node, so ancestors come too.
  std::vector<std::string> Selection(bool lowest_only) const;
  void SetAllChecked(Qt::CheckState state);
  int TopLevelCount() const { return static_cast<int>(roots_.size()); }
  TNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const TNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // A cascade opened the window in which ticks may not reach closed branches.
  void CascadeStarted();
  // The node must be shown expanded (a selected member lies below it).
  void ExpandRequested(const QModelIndex& index);

 private:
  void LoadChildren(TNode* node, bool one_more_level);
  std::unique_ptr<TNode> MakeNode(const std::shared_ptr<adomd::Member>& member, TNode* parent);
  void Cascade(TNode* node, Qt::CheckState state);
  void ChangeState(TNode* node, Qt::CheckState state);
  const std::vector<std::unique_ptr<TNode>>& ChildrenOf(const TNode* node) const;

  std::vector<std::unique_ptr<TNode>> roots_;
  TSelection selection_;
  bool measures_ = false;
  bool suppress_checking_ = false;
  bool load_in_progress_ = false;
  bool cascade_window_ = false;
};
