/*
 * Shows one hierarchy's members in a check-box tree backed by TMemberTreeModel and hands back the
 * ticked unique names. showEvent queues FormActivate, which checks that the hierarchy has levels,
 * loads the model with selection_ while checking is suppressed, then opens the branches that hold
 * ticks. The view reports each expansion to the model (SetExpanded, then Expanding reads deeper
 * levels), and the model's CascadeStarted restarts a single-shot timer whose timeout ends the
 * cascade window. Find, Select and OK keep the tick counts within fixed limits. done stops the
 * timer and sets closing_ so that queued or late work does nothing.
 */
#include "dialogs/select_members_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <functional>

#include "config/user_interface.h"
#include "dialogs/high_volume_warning.h"
#include "dialogs/member_search.h"
#include "display/display_manager.h"
#include "forms/ui_dialog.h"

namespace {

// Select refuses when more nodes than this are loaded, whether or not they are visible.
constexpr int kMostForSelectAll = 500;
// Above this many ticks, OK first asks ConfirmHighVolume.
constexpr int kWarnAbove = 500;
// Above this many ticks, OK refuses outright even after the confirmation.
constexpr int kMostTicked = 900;
// How long after the last cascade ticks may not settle into closed branches.
constexpr int kCascadeWindowMs = 200;
// A search ticks no more members than the dialog would warn about.
constexpr int kMostFound = 500;

// Auto-default is off so that Enter reaches only the OK button, which is made the default; the
// parent widget owns the button.
QPushButton* MakeButton(const char* name, const char* caption, const char* hint, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfrmSelectMembersForDisplayV3::TfrmSelectMembersForDisplayV3(QWidget* parent)
    : TContentForm(parent) {
  setObjectName("frmSelectMembersForDisplayV3");
  setWindowTitle("Select Members For Display");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  resize(340, 400);

  panTop = new QWidget(this);
  lblMembers = new QLabel("  Members", panTop);
  lblMembers->setObjectName("lblMembers");
  QFont bold = lblMembers->font();
  bold.setBold(true);
  lblMembers->setFont(bold);
  lblInstructions =
      new QLabel("Select the members you wish to have displayed on the grid.", panTop);
  lblInstructions->setObjectName("lblInstructions");
  lblInstructions->setWordWrap(true);
  editSearch = new QLineEdit(panTop);
  editSearch->setObjectName("editSearch");
  editSearch->setPlaceholderText("Find members by name");
  editSearch->setClearButtonEnabled(true);
  btnFind = MakeButton("btnFind", "&Find", "Tick the members whose names hold this text",
                       panTop);
  connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
  // The filter lets Enter in the search box run Find instead of OK.
  editSearch->installEventFilter(this);
  auto* top = new QVBoxLayout(panTop);
  top->addWidget(lblMembers);
  top->addWidget(lblInstructions);
  auto* search = new QHBoxLayout;
  search->addWidget(editSearch, 1);
  search->addWidget(btnFind);
  top->addLayout(search);

  tvDimensionMembers = new QTreeView(this);
  tvDimensionMembers->setObjectName("tvDimensionMembers");
  tvDimensionMembers->setHeaderHidden(true);
  tvDimensionMembers->setAnimated(false);
  tvDimensionMembers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tvDimensionMembers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tvDimensionMembers->setDragEnabled(false);
  tvDimensionMembers->setModel(&model_);
  // The model is told the node is open before it reads the levels below it, so a cascade into the
  // new children sees the branch as open.
  connect(tvDimensionMembers, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    model_.SetExpanded(index, true);
    tvDimensionMembersExpanding(index);
  });
  connect(tvDimensionMembers, &QTreeView::collapsed, this,
          [this](const QModelIndex& index) { model_.SetExpanded(index, false); });
  // The model can open branches in the view, which in turn fires the expanded handler above.
  connect(&model_, &TMemberTreeModel::ExpandRequested, this,
          [this](const QModelIndex& index) { tvDimensionMembers->expand(index); });

  timerDontAllowChildCheckedBasedOnParent = new QTimer(this);
  timerDontAllowChildCheckedBasedOnParent->setObjectName("timerDontAllowChildCheckedBasedOnParent");
  timerDontAllowChildCheckedBasedOnParent->setInterval(kCascadeWindowMs);
  timerDontAllowChildCheckedBasedOnParent->setSingleShot(true);
  // start() restarts a running single-shot timer, so the window ends 200 ms after the most recent
  // cascade rather than the first; qOverload picks the argument-free start.
  connect(&model_, &TMemberTreeModel::CascadeStarted, timerDontAllowChildCheckedBasedOnParent,
          qOverload<>(&QTimer::start));
  // The viewport is repainted so the rows are drawn again once the window has closed.
  connect(timerDontAllowChildCheckedBasedOnParent, &QTimer::timeout, this, [this] {
    model_.EndCascadeWindow();
    tvDimensionMembers->viewport()->update();
  });

  panBottom = new QWidget(this);
  btnExpand = MakeButton("btnExpand", "Expand", "Expand All Members", panBottom);
  btnCollapse = MakeButton("btnCollapse", "Collapse", "Collapse All Members", panBottom);
  btnSelectAll = MakeButton("btnSelectAll", "Select", "Select all visible members", panBottom);
  btnUnselectAll = MakeButton("btnUnselectAll", "Unselect", "Unselect all members", panBottom);
  chkOnlyTakeLowestLevel =
      new QCheckBox("Only Display Lowest Level Selected Into the Grid", panBottom);
  chkOnlyTakeLowestLevel->setObjectName("chkOnlyTakeLowestLevel");
  rbAddToRows = new QRadioButton("Display On Rows", panBottom);
  rbAddToRows->setObjectName("rbAddToRows");
  rbAddToRows->setChecked(true);
  rbAddToCols = new QRadioButton("Display On Columns", panBottom);
  rbAddToCols->setObjectName("rbAddToCols");
  btnOK = MakeButton("btnOK", "&OK", "", panBottom);
  btnOK->setDefault(true);
  btnCancel = MakeButton("btnCancel", "&Cancel", "", panBottom);
  connect(btnExpand, &QPushButton::clicked, this, [this] { btnExpandClick(); });
  connect(btnCollapse, &QPushButton::clicked, this, [this] { btnCollapseClick(); });
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
  connect(btnUnselectAll, &QPushButton::clicked, this, [this] { btnUnselectAllClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Cancel goes through the overridden done, which stops the timer and sets closing_.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* bottom = new QVBoxLayout(panBottom);
  bottom->setContentsMargins(6, 4, 6, 6);
  auto* tree_buttons = new QHBoxLayout;
  for (QPushButton* button : {btnExpand, btnCollapse, btnSelectAll, btnUnselectAll})
    tree_buttons->addWidget(button);
  bottom->addLayout(tree_buttons);
  bottom->addWidget(chkOnlyTakeLowestLevel);
  auto* axis = new QHBoxLayout;
  axis->addWidget(rbAddToRows);
  axis->addWidget(rbAddToCols);
  bottom->addLayout(axis);
  auto* close = new QHBoxLayout;
  close->addStretch();
  close->addWidget(btnOK);
  close->addWidget(btnCancel);
  bottom->addLayout(close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panTop);
  layout->addWidget(tvDimensionMembers, 1);
  layout->addWidget(panBottom);
  // Starts with the axis radio buttons hidden and the short bottom panel; callers switch members
  // mode on afterwards.
  SetMembersMode(false);
}

TfrmSelectMembersForDisplayV3::~TfrmSelectMembersForDisplayV3() = default;

// When the base refuses the theme, nothing is painted; a null theme the base accepts yields true
// with no painting.
bool TfrmSelectMembersForDisplayV3::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme))
    return false;
  if (theme) {
    PaintBackground(panTop, theme->PanelColor);
    PaintBackground(panBottom, theme->PanelColor);
    QPalette tree = tvDimensionMembers->palette();
    tree.setColor(QPalette::Base, ToQColor(theme->PanelColor));
    tvDimensionMembers->setPalette(tree);
  }
  return true;
}

// Duplicate names collapse in the set; the set is read by the next Load, at the next showing.
void TfrmSelectMembersForDisplayV3::SetInitialSelection(const std::vector<std::string>& names) {
  selection_ = TMemberTreeModel::TSelection(names.begin(), names.end());
}

void TfrmSelectMembersForDisplayV3::SetMembersMode(bool on) {
  members_mode_ = on;
  rbAddToRows->setVisible(on);
  rbAddToCols->setVisible(on);
  // The extra height makes room for the row of axis radio buttons.
  panBottom->setFixedHeight(on ? 102 : 90);
}

// Filter mode hides the lowest-level box because GetSelection then always takes leaf-only names.
void TfrmSelectMembersForDisplayV3::SetFilterMode(bool on) {
  filter_mode_ = on;
  chkOnlyTakeLowestLevel->setVisible(!on);
  // The axis buttons show only in members mode and outside filter mode.
  rbAddToRows->setVisible(!on && members_mode_);
  rbAddToCols->setVisible(!on && members_mode_);
}

// Any axis other than acColumns ticks rows.
void TfrmSelectMembersForDisplayV3::SetAxis(TAxisCode axis) {
  (axis == acColumns ? rbAddToCols : rbAddToRows)->setChecked(true);
}

TAxisCode TfrmSelectMembersForDisplayV3::GetAxis() const {
  return rbAddToRows->isChecked() ? acRows : acColumns;
}

// The names are stored back into selection_, so showing the dialog again ticks the same members.
std::vector<std::string> TfrmSelectMembersForDisplayV3::GetSelection() {
  const std::vector<std::string> names =
      model_.Selection(chkOnlyTakeLowestLevel->isChecked() || filter_mode_);
  selection_ = TMemberTreeModel::TSelection(names.begin(), names.end());
  return names;
}

void TfrmSelectMembersForDisplayV3::showEvent(QShowEvent* event) {
  TContentForm::showEvent(event);
  // Both flags are reset at every showing; loaded_ stays false, blocking Find, until FormActivate
  // finishes.
  closing_ = false;
  loaded_ = false;
  // Loading waits for the window to be on screen, as a user sees it open.
  QMetaObject::invokeMethod(
      this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

// closing_ covers a done that ran between the show and this queued call. An exception from
// GetLevels counts as having no levels.
void TfrmSelectMembersForDisplayV3::FormActivate() {
  if (closing_)
    return;
  bool has_levels = false;
  try {
    has_levels = hierarchy_ && hierarchy_->GetLevels()->Count() > 0;
  } catch (const std::exception&) {
  }
  if (!has_levels) {
    if (gUserInterface)
      gUserInterface->ShowInformation("Invalid dimension name passed. This form will close.");
    done(mrCancel);
    return;
  }
  // Checking is suppressed while the tree is built, so SetCheckState refuses ticks during the
  // load.
  model_.SetSuppressChecking(true);
  LoadTree();
  ApplyInitialExpansion();
  // The first top-level node is opened only when it is closed and neither it nor any loaded
  // descendant is ticked. The inner loop walks each loaded node's ancestors looking for that first
  // node. For example, with the first node A unticked and its child A1 ticked, A is left as
  // ApplyInitialExpansion set it.
  if (model_.TopLevelCount() > 0) {
    const QModelIndex first = model_.index(0, 0);
    const TMemberTreeModel::TNode* node = model_.NodeOf(first);
    bool any_checked = node->State == Qt::Checked;
    for (const TMemberTreeModel::TNode* other : model_.LoadedNodes())
      for (const TMemberTreeModel::TNode* up = other->Parent; up && !any_checked; up = up->Parent)
        if (up == node && other->State == Qt::Checked)
          any_checked = true;
    if (!tvDimensionMembers->isExpanded(first) && !any_checked)
      tvDimensionMembers->expand(first);
  }
  model_.SetSuppressChecking(false);
  loaded_ = true;
}

// The title carries " (Loading ...)" during the read and is restored afterwards. When a top-level
// member lies outside a non-empty selection, the lowest-level box is ticked, except for measures.
void TfrmSelectMembersForDisplayV3::LoadTree() {
  TBusyCursor busy;
  const QString caption = windowTitle();
  setWindowTitle(caption + " (Loading ...)");
  const bool outside = model_.Load(hierarchy_, selection_);
  if (outside && !model_.IsMeasures())
    chkOnlyTakeLowestLevel->setChecked(true);
  // Measures are shown fully open; any other hierarchy starts with every branch closed.
  if (model_.IsMeasures())
    tvDimensionMembers->expandAll();
  else
    tvDimensionMembers->collapseAll();
  setWindowTitle(caption);
  tvDimensionMembers->viewport()->update();
}

// When the first top-level member is ticked, every ticked top-level row is opened and nothing
// deeper is read. Otherwise, with an empty selection, nothing is opened.
void TfrmSelectMembersForDisplayV3::ApplyInitialExpansion() {
  if (model_.TopLevelCount() == 0)
    return;
  const QModelIndex first = model_.index(0, 0);
  if (model_.NodeOf(first)->State == Qt::Checked) {
    for (int row = 0; row < model_.TopLevelCount(); ++row)
      if (model_.NodeOf(model_.index(row, 0))->State == Qt::Checked)
        tvDimensionMembers->expand(model_.index(row, 0));
    return;
  }
  if (selection_.empty())
    return;
  // The selected members may lie anywhere below: the whole hierarchy is read, then only
  // the branches that hold ticks stay open.
  btnExpandClick();
  ProcessHideUncheckedBranches();
  tvDimensionMembers->expand(first);
}

// The view and the model's expanded flags are closed first. Then, for each ticked or partly ticked
// node that has a parent, the parents' boxes are recomputed and every ancestor is opened, so the
// only open branches are those that lead to ticks.
void TfrmSelectMembersForDisplayV3::ProcessHideUncheckedBranches() {
  btnCollapseClick();
  // Loading leaves the parents' boxes as they were; each ticked member now shows in its
  // parents, partly or fully ticked, and its branch stays open.
  for (TMemberTreeModel::TNode* node : model_.LoadedNodes()) {
    if (node->State == Qt::Unchecked || !node->Parent)
      continue;
    model_.RecomputeParent(node);
    for (TMemberTreeModel::TNode* up = node->Parent; up; up = up->Parent)
      tvDimensionMembers->expand(model_.IndexOf(up));
  }
}

void TfrmSelectMembersForDisplayV3::tvDimensionMembersExpanding(const QModelIndex& index) {
  // A search opens only the branches it reads itself.
  if (closing_ || searching_ || model_.LoadInProgress())
    return;
  TBusyCursor busy;
  model_.Expanding(index);
  tvDimensionMembers->viewport()->update();
}

// Repaints are off during the walk. rowCount is read again on every pass because expanding a row
// synchronously reads its children, so the recursion then finds them.
void TfrmSelectMembersForDisplayV3::btnExpandClick() {
  tvDimensionMembers->setUpdatesEnabled(false);
  // Expanding a node reads the levels below it, so the walk reaches every level.
  std::function<void(const QModelIndex&)> expand = [&](const QModelIndex& parent) {
    for (int row = 0; row < model_.rowCount(parent); ++row) {
      const QModelIndex index = model_.index(row, 0, parent);
      if (!model_.hasChildren(index))
        continue;
      if (!tvDimensionMembers->isExpanded(index))
        tvDimensionMembers->expand(index);
      expand(index);
    }
  };
  expand({});
  tvDimensionMembers->setUpdatesEnabled(true);
}

// The model is told that each loaded node is closed, so cascades stop reaching into them.
void TfrmSelectMembersForDisplayV3::btnCollapseClick() {
  tvDimensionMembers->setUpdatesEnabled(false);
  tvDimensionMembers->collapseAll();
  for (TMemberTreeModel::TNode* node : model_.LoadedNodes())
    model_.SetExpanded(model_.IndexOf(node), false);
  tvDimensionMembers->setUpdatesEnabled(true);
}

// Counts every loaded node. For example, 501 loaded nodes refuse Select even when only the top
// level is visible.
void TfrmSelectMembersForDisplayV3::btnSelectAllClick() {
  if (static_cast<int>(model_.LoadedNodes().size()) > kMostForSelectAll) {
    if (gUserInterface)
      gUserInterface->ShowError(
          "The current selection contains more members than can be displayed in the Grid View "
          "(Over 500).  Please limit the number of members selected.");
    return;
  }
  TBusyCursor busy;
  model_.SetAllChecked(Qt::Checked);
}

// Unticking has no limit.
void TfrmSelectMembersForDisplayV3::btnUnselectAllClick() {
  model_.SetAllChecked(Qt::Unchecked);
}

bool TfrmSelectMembersForDisplayV3::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the search box searches; elsewhere it is the OK button's.
  if (watched == editSearch && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      btnFindClick();
      return true;
    }
  }
  return TContentForm::eventFilter(watched, event);
}

// The text is trimmed. Find does nothing until the opening load is done (loaded_), and the search
// returns at most kMostFound members.
void TfrmSelectMembersForDisplayV3::btnFindClick() {
  const std::string text = editSearch->text().trimmed().toStdString();
  if (text.empty() || !hierarchy_ || !loaded_ || !gDisplayManager)
    return;
  TMemberSearchResult found;
  {
    TBusyCursor busy;
    try {
      found = FindMembersByCaption(gDisplayManager->ActiveConnection(),
                                   gDisplayManager->QueryBuilder().CubeName, *hierarchy_, text,
                                   kMostFound);
    } catch (const std::exception& error) {
      if (gUserInterface)
        gUserInterface->ShowError("Unable to search the members. With error: " +
                                  std::string(error.what()));
      return;
    }
    tvDimensionMembers->selectionModel()->clearSelection();
    // While searching_ is set, expansions caused by Reveal skip Expanding, because Reveal reads
    // the branches itself.
    searching_ = true;
    QModelIndex first;
    for (const TFoundMember& member : found.Members) {
      TMemberTreeModel::TNode* node = model_.Reveal(member.Ancestors, member.UniqueName);
      if (!node)
        continue;
      // The result of the tick is not looked at; the member is selected and counted for scrolling
      // either way.
      model_.SetCheckState(node, Qt::Checked);
      const QModelIndex index = model_.IndexOf(node);
      tvDimensionMembers->selectionModel()->select(index, QItemSelectionModel::Select);
      if (!first.isValid())
        first = index;
    }
    searching_ = false;
    if (first.isValid())
      tvDimensionMembers->scrollTo(first);
  }
  // The busy cursor's scope has ended, so the messages show with the normal cursor.
  if (!gUserInterface)
    return;
  if (found.Members.empty())
    gUserInterface->ShowInformation("No member's name holds \"" + text + "\".");
  else if (found.Cut)
    gUserInterface->ShowInformation("More than " + std::to_string(kMostFound) +
                                    " members' names hold \"" + text + "\"; the first " +
                                    std::to_string(kMostFound) + " are ticked.");
}

// The confirmation comes before the hard limit. For example, 700 ticks ask and then close; 950
// ticks ask and then refuse. Zero ticks are refused for measures; otherwise the user confirms
// leaving the dimension empty.
void TfrmSelectMembersForDisplayV3::btnOKClick() {
  const int ticked = model_.CheckedCount();
  if (ticked > kWarnAbove && !ConfirmHighVolume())
    return;
  if (ticked > kMostTicked) {
    if (gUserInterface)
      gUserInterface->ShowError(
          "The current selection contains more members than can be displayed in the Grid View "
          "(Over 900).  Please limit the number of members selected.");
    return;
  }
  if (ticked > 0) {
    done(mrOk);
    return;
  }
  if (model_.IsMeasures()) {
    if (gUserInterface)
      gUserInterface->ShowInformation("You cannot remove all measures from the display.");
    return;
  }
  if (gUserInterface &&
      gUserInterface->ConfirmYesNo("You currently have no members selected for display for the "
                                   "current dimension. Do you wish to continue?"))
    done(mrOk);
}

// The timer is stopped so that no timeout touches the model after closing. closing_ blocks the
// queued FormActivate and later expansions. Any result other than mrOk becomes mrCancel.
void TfrmSelectMembersForDisplayV3::done(int result) {
  timerDontAllowChildCheckedBasedOnParent->stop();
  closing_ = true;
  TContentForm::done(result == mrOk ? mrOk : mrCancel);
}
