#pragma once

#include <QFrame>
#include <QLabel>
#include <QTreeWidget>
#include <QWidget>
#include <string>

#include "forms/theme.h"
#include "navigator/model/level_tree.h"

// A collapsible panel of the navigator for one dimension: a header strip with the
// dimension's name, open and close images and two command images, above the tree of the
// dimension's levels. The panel owns the tree's payloads.
class TDimensionPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 20;
  static constexpr int kSpacerHeight = 7;
  // The role of a tree item that holds its TLevelTreeNode.
  static constexpr int kNodeRole = Qt::UserRole + 1;
  static constexpr int kCountRole = Qt::UserRole + 2;

  explicit TDimensionPanel(QWidget* parent = nullptr);
  ~TDimensionPanel() override;

  // Replaces the tree's nodes by these.
  void SetLevelTree(TLevelTree tree);
  // The payload of a tree item; none for folders.
  static TDimensionObject* ObjectOf(const QTreeWidgetItem* item);

  // Open: the tree shows every visible row plus a margin. Closed: the height stays.
  void UpdateHeight();
  void ToggleExpanded();
  void Expand();
  void Collapse();
  bool IsOpen() const { return open_; }
  int OpenHeight() const { return open_height_; }
  void ApplyPanelTheme(const TTheme& theme);
  // The panel's index in the navigator's list; its tree, caption and image carry it too.
  void SetTag(int tag);
  int Tag() const { return tag_; }

  std::string DimensionName;
  QLabel* DimensionNameCaption;
  QWidget* HeaderPanel;
  QWidget* LevelsPanel;
  QLabel* CollapseImage;
  QLabel* ExpandImage;
  QTreeWidget* LevelsItemsTree;
  QLabel* SelectMembersImage;
  QLabel* SelectTimeMembersImage;

 signals:
  void OnSelectMembersClicked(QObject* sender);
  void OnSelectTimeMemberClicked(const QString& sDimensionName);
  void OnPanelExpandCollapse();
  void OnTreeNodeExpandCollapse();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddItems(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TLevelTreeNode>>& nodes);

  TLevelTree tree_;
  QWidget* spacer_;
  QWidget* command_area_;
  bool open_ = true;
  int open_height_ = 0;
  int tag_ = -1;
};
