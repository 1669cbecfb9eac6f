#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "adomd/object_model.h"
#include "dialogs/member_tree_model.h"
#include "forms/content_form.h"
#include "query/mdx_entry.h"

// Lets the user tick members of one hierarchy and gives back their unique names; it changes
// nothing in the query itself. Members are read as branches open.
class TfrmSelectMembersForDisplayV3 : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmSelectMembersForDisplayV3(QWidget* parent = nullptr);
  ~TfrmSelectMembersForDisplayV3() override;

  bool ApplyTheme(const TTheme* theme) override;
  void SetHierarchy(std::shared_ptr<adomd::Hierarchy> hierarchy) {
    hierarchy_ = std::move(hierarchy);
  }
  void SetInitialSelection(const std::vector<std::string>& names);
  void SetMembersMode(bool on);
  void SetFilterMode(bool on);
  void SetAxis(TAxisCode axis);
  TAxisCode GetAxis() const;
  std::vector<std::string> GetSelection();
  const std::shared_ptr<adomd::Hierarchy>& Hierarchy() const { return hierarchy_; }
  TMemberTreeModel& Model() { return model_; }
  // True once the members of the window's opening are read and laid out.
  bool IsLoaded() const { return loaded_; }

  QLabel* lblMembers;
  QLabel* lblInstructions;
  QTreeView* tvDimensionMembers;
  QLineEdit* editSearch;
  QPushButton* btnFind;
  QPushButton* btnExpand;
  QPushButton* btnCollapse;
  QPushButton* btnSelectAll;
  QPushButton* btnUnselectAll;
  QCheckBox* chkOnlyTakeLowestLevel;
  QRadioButton* rbAddToRows;
  QRadioButton* rbAddToCols;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QWidget* panTop;
  QWidget* panBottom;
  QTimer* timerDontAllowChildCheckedBasedOnParent;

  void btnExpandClick();
  void btnCollapseClick();
  void btnSelectAllClick();
  void btnUnselectAllClick();
  void btnOKClick();
  // Ticks the members whose captions hold the search text, wherever they lie, and opens
  // the branches above them.
  void btnFindClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void FormActivate();
  void LoadTree();
  void ApplyInitialExpansion();
  void ProcessHideUncheckedBranches();
  void tvDimensionMembersExpanding(const QModelIndex& index);

  TMemberTreeModel model_;
  std::shared_ptr<adomd::Hierarchy> hierarchy_;
  TMemberTreeModel::TSelection selection_;
  bool members_mode_ = false;
  bool filter_mode_ = false;
  bool closing_ = false;
  bool searching_ = false;
  bool loaded_ = false;
};
