/*
 * Presents a hierarchy's members as a checkable tree that is read lazily: Load fills the top
 * level, and LoadChildren reads children when a branch is expanded, a member must be revealed, or
 * a member is in the starting selection. Checking an expanded node cascades its state down the
 * expanded branches and then recomputes each ancestor as checked, partly checked or unchecked.
 * ExpandRequested asks the view to open branches, and the view must report expansions back through
 * SetExpanded, because cascading follows that flag. Selection and CheckedCount look only at nodes
 * already loaded.
 */
#include "dialogs/member_tree_model.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>

#include "metadata/schema_queries.h"

TMemberTreeModel::TMemberTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TMemberTreeModel::~TMemberTreeModel() = default;

// May throw while reading the member; every caller catches and drops that member. selection_ must
// be set before nodes are made, as their starting tick comes from it.
std::unique_ptr<TMemberTreeModel::TNode> TMemberTreeModel::MakeNode(
    const std::shared_ptr<adomd::Member>& member, TNode* parent) {
  auto node = std::make_unique<TNode>();
  node->Data.Member = member;
  node->UniqueName = member->UniqueName();
  node->Caption = member->Caption();
  node->Data.InQuery = selection_.contains(node->UniqueName);
  node->State = node->Data.InQuery ? Qt::Checked : Qt::Unchecked;
  node->Parent = parent;
  node->TopLevel = parent == nullptr;
  return node;
}

bool TMemberTreeModel::Load(const std::shared_ptr<adomd::Hierarchy>& hierarchy,
                            const TSelection& selection) {
  beginResetModel();
  roots_.clear();
  selection_ = selection;
  measures_ = IsMeasureName(hierarchy->UniqueName());
  bool outside_selection = false;
  const auto members = hierarchy->GetLevels()->Item(0)->GetMembers();
  for (int i = 0; i < members->Count(); ++i) {
    try {
      auto node = MakeNode(members->Item(i), nullptr);
      // The return is true only when a selection exists and some top-level member is outside it:
      // selection {A} over roots A and B gives true, an empty selection gives false.
      if (!node->Data.InQuery && !selection_.empty())
        outside_selection = true;
      roots_.push_back(std::move(node));
    } catch (const std::exception&) {
      // A member that cannot be read is left out with its branch.
    }
  }
  endResetModel();
  return outside_selection;
}

// Reads the children of a node; with one_more_level their children too. Selected members
// are followed down to every level.
void TMemberTreeModel::LoadChildren(TNode* node, bool one_more_level) {
  // Children already loaded are never read twice.
  if (!node->Children.empty())
    return;
  std::shared_ptr<adomd::Members> children;
  try {
    if (node->Data.Member->ChildCount() == 0)
      return;
    children = node->Data.Member->Children();
  } catch (const std::exception&) {
    return;
  }
  // The index is taken before the insert; the new rows are 0 to n-1 since the node had no
  // children.
  const QModelIndex parent_index = IndexOf(node);
  std::vector<std::unique_ptr<TNode>> loaded;
  for (int i = 0; i < children->Count(); ++i) {
    try {
      loaded.push_back(MakeNode(children->Item(i), node));
    } catch (const std::exception&) {
    }
  }
  if (loaded.empty())
    return;
  beginInsertRows(parent_index, 0, static_cast<int>(loaded.size()) - 1);
  node->Children = std::move(loaded);
  endInsertRows();
  for (const auto& child : node->Children) {
    // A selected child makes the view open this node, so the starting selection is visible.
    if (child->Data.InQuery) {
      node->Expanded = true;
      emit ExpandRequested(parent_index);
    }
    // Selected children are followed down whatever one_more_level says, so a selection is loaded
    // to every depth; processEvents keeps the window painting during long reads.
    if (one_more_level || child->Data.InQuery) {
      QCoreApplication::processEvents();
      LoadChildren(child.get(), false);
    }
  }
}

void TMemberTreeModel::Expanding(const QModelIndex& index) {
  TNode* node = NodeOf(index);
  // load_in_progress_ rejects a second expansion that processEvents delivers while one is still
  // loading.
  if (!node || load_in_progress_)
    return;
  // Checking is suppressed during loading, so check requests arriving meanwhile are refused; the
  // earlier value is restored afterwards, not cleared.
  const bool suppressed = suppress_checking_;
  suppress_checking_ = true;
  load_in_progress_ = true;
  // For a node already loaded, each child's children and their children are read, keeping the
  // reads two levels below what is open.
  if (!node->Children.empty()) {
    for (const auto& child : node->Children)
      LoadChildren(child.get(), true);
  } else {
    LoadChildren(node, true);
  }
  load_in_progress_ = false;
  suppress_checking_ = suppressed;
}

TMemberTreeModel::TNode* TMemberTreeModel::Reveal(const std::vector<std::string>& ancestors,
                                                  const std::string& unique_name) {
  // Example: ancestors A, B and name C: A is found among the roots, A's children are read and A
  // opened, B is found there, B is read and opened, and C is returned; any step not found gives
  // null.
  std::vector<std::string> path = ancestors;
  path.push_back(unique_name);
  TNode* node = nullptr;
  for (const std::string& step : path) {
    if (node) {
      LoadChildren(node, false);
      for (const auto& child : node->Children)
        child->AskForChildren = child->Children.empty();
      node->Expanded = true;
      emit ExpandRequested(IndexOf(node));
    }
    const auto& level = ChildrenOf(node);
    const auto found = std::find_if(level.begin(), level.end(),
                                    [&](const auto& child) { return child->UniqueName == step; });
    if (found == level.end())
      return nullptr;
    node = found->get();
  }
  return node;
}

void TMemberTreeModel::SetExpanded(const QModelIndex& index, bool expanded) {
  if (TNode* node = NodeOf(index))
    node->Expanded = expanded;
}

bool TMemberTreeModel::SetCheckState(TNode* node, Qt::CheckState state) {
  if (!node || suppress_checking_)
    return false;
  // As with a box clicked into the state it has: nothing changes, nothing follows.
  if (node->State == state)
    return true;
  // While a cascade settles, ticks stay out of closed branches.
  if (cascade_window_ && node->Parent && !node->Parent->Expanded)
    return false;
  ChangeState(node, state);
  // A partly checked state never cascades, and a closed node changes alone, leaving its
  // descendants as they are.
  if (state != Qt::PartiallyChecked && node->Expanded) {
    Cascade(node, state);
    cascade_window_ = true;
    emit CascadeStarted();
  }
  RecomputeParent(node);
  return true;
}

void TMemberTreeModel::Cascade(TNode* node, Qt::CheckState state) {
  for (const auto& child : node->Children) {
    ChangeState(child.get(), state);
    // Only open branches are followed; processEvents runs after each child so a large cascade
    // stays responsive.
    if (child->Expanded)
      Cascade(child.get(), state);
    QCoreApplication::processEvents();
  }
}

void TMemberTreeModel::RecomputeParent(TNode* node) {
  for (TNode* parent = node->Parent; parent; parent = parent->Parent) {
    int checked = 0;
    bool any = false;
    for (const auto& child : parent->Children) {
      if (child->State == Qt::Checked)
        ++checked;
      if (child->State != Qt::Unchecked)
        any = true;
    }
    // Example: three children with two checked give PartiallyChecked; all three checked give
    // Checked; none checked but one partly checked still gives PartiallyChecked.
    const Qt::CheckState state = checked == static_cast<int>(parent->Children.size())
                                     ? Qt::Checked
                                     : (any ? Qt::PartiallyChecked : Qt::Unchecked);
    // An unchanged parent cannot change anything above it, so the walk stops.
    if (state == parent->State)
      return;
    ChangeState(parent, state);
  }
}

void TMemberTreeModel::ChangeState(TNode* node, Qt::CheckState state) {
  if (node->State == state)
    return;
  node->State = state;
  const QModelIndex index = IndexOf(node);
  emit dataChanged(index, index, {Qt::CheckStateRole});
}

std::vector<TMemberTreeModel::TNode*> TMemberTreeModel::LoadedNodes() const {
  std::vector<TNode*> nodes;
  std::function<void(const std::vector<std::unique_ptr<TNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TNode>>& level) {
        for (const auto& node : level) {
          nodes.push_back(node.get());
          walk(node->Children);
        }
      };
  walk(roots_);
  return nodes;
}

int TMemberTreeModel::CheckedCount() const {
  int count = 0;
  for (const TNode* node : LoadedNodes())
    if (node->State == Qt::Checked)
      ++count;
  return count;
}

namespace {

bool HasCheckedDescendant(const TMemberTreeModel::TNode& node) {
  for (const auto& child : node.Children)
    if (child->State == Qt::Checked || HasCheckedDescendant(*child))
      return true;
  return false;
}

}  // namespace

std::vector<std::string> TMemberTreeModel::Selection(bool lowest_only) const {
  std::vector<std::string> names;
  for (const TNode* node : LoadedNodes()) {
    // Example: A checked with its child B checked gives only B when lowest_only, and both A and B
    // otherwise; partly checked nodes are taken only when lowest_only is false.
    const bool taken = lowest_only ? node->State == Qt::Checked && !HasCheckedDescendant(*node)
                                   : node->State != Qt::Unchecked;
    if (taken)
      names.push_back(node->UniqueName);
  }
  return names;
}

void TMemberTreeModel::SetAllChecked(Qt::CheckState state) {
  // Goes through ChangeState directly, so no cascade or parent recomputation happens, and members
  // not yet read are untouched.
  for (TNode* node : LoadedNodes())
    ChangeState(node, state);
}

TMemberTreeModel::TNode* TMemberTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<TMemberTreeModel::TNode>>& TMemberTreeModel::ChildrenOf(
    const TNode* node) const {
  return node ? node->Children : roots_;
}

QModelIndex TMemberTreeModel::IndexOf(const TNode* node) const {
  if (!node)
    return {};
  const auto& siblings = ChildrenOf(node->Parent);
  for (size_t row = 0; row < siblings.size(); ++row)
    if (siblings[row].get() == node)
      return createIndex(static_cast<int>(row), 0, const_cast<TNode*>(node));
  return {};
}

QModelIndex TMemberTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const auto& siblings = ChildrenOf(NodeOf(parent));
  if (column != 0 || row < 0 || row >= static_cast<int>(siblings.size()))
    return {};
  return createIndex(row, 0, siblings[static_cast<size_t>(row)].get());
}

QModelIndex TMemberTreeModel::parent(const QModelIndex& child) const {
  const TNode* node = NodeOf(child);
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TMemberTreeModel::rowCount(const QModelIndex& parent) const {
  // Following the Qt convention, items in columns other than 0 have no children.
  if (parent.column() > 0)
    return 0;
  return static_cast<int>(ChildrenOf(NodeOf(parent)).size());
}

int TMemberTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

bool TMemberTreeModel::hasChildren(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (!node)
    return !roots_.empty();
  // Top-level members show an expand button before anything below them is read.
  if ((node->TopLevel || node->AskForChildren) && !measures_ && node->Children.empty()) {
    try {
      // An error from the provider shows as no children.
      return node->Data.Member->ChildCount() > 0;
    } catch (const std::exception&) {
      return false;
    }
  }
  return !node->Children.empty();
}

QVariant TMemberTreeModel::data(const QModelIndex& index, int role) const {
  const TNode* node = NodeOf(index);
  if (!node)
    return {};
  if (role == Qt::DisplayRole)
    return QString::fromStdString(node->Caption);
  if (role == Qt::CheckStateRole)
    return node->State;
  return {};
}

bool TMemberTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole)
    return false;
  return SetCheckState(NodeOf(index), static_cast<Qt::CheckState>(value.toInt()));
}

Qt::ItemFlags TMemberTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
