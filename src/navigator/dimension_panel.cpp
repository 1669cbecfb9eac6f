/*
 * Builds a panel from a fixed stack of spacer, header strip and level tree, fills the tree from a
 * TLevelTree it keeps, and sizes itself to the tree's visible rows. Each tree item stores a raw
 * pointer to its node inside tree_, so items stay usable only while tree_ holds those nodes.
 * Clicks on the header images and double-clicks on the header strip reach the panel through its
 * own event filter, which opens and closes the panel or emits the command signals. ToggleExpanded
 * restores open_height_, which UpdateHeight recomputes from the rows currently visible.
 */
#include "navigator/dimension_panel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "navigator/navigator_images.h"

namespace {

// Added below the summed row heights in UpdateHeight, so an open tree has 20 spare pixels under
// its last row.
constexpr int kTreeMargin = 20;
// Wide enough for the two 20-pixel command images, placed at x 0 and x 20.
constexpr int kCommandAreaWidth = 40;

// Draws a level's member count right-aligned, so the counts of a tree line up in a column;
// the rest of the caption is drawn as usual, and a selected row is marked across its count.
class TCountAlignedDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Items without count text are painted the standard way. Otherwise the row background is drawn
  // once, the caption without its trailing count is drawn in a rect shortened by the count's
  // width, and the count is drawn right-aligned 4 pixels in from the row's right edge.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QString count = index.data(TDimensionPanel::kCountRole).toString();
    if (count.isEmpty()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem name_option(option);
    initStyleOption(&name_option, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // A copy with no text or icon draws only the background and selection, so the full caption,
    // count included, never appears under the split drawing.
    QStyleOptionViewItem row(name_option);
    row.text.clear();
    row.icon = QIcon();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);
    // The caption ends in a blank and the count; the indentation in front is kept.
    QString name = name_option.text;
    // chop removes as many trailing characters as the count has. Example: caption "  City 1,204"
    // with count "1,204" becomes "  City " and then "  City".
    name.chop(count.size());
    if (name.endsWith(' '))
      name.chop(1);
    name_option.text = name;
    // The name's rect stops the count's pixel width plus 6 short of the right edge; a count 30
    // pixels wide leaves the name ending 36 pixels from it.
    const int count_width = option.fontMetrics.horizontalAdvance(count) + 6;
    name_option.rect.setRight(option.rect.right() - count_width);
    style->drawControl(QStyle::CE_ItemViewItem, &name_option, painter, widget);
    const bool selected = option.state & QStyle::State_Selected;
    // save and restore keep the pen change from affecting later painting with the same painter.
    painter->save();
    // A selected row uses the highlighted text colour so the count stays readable on the
    // highlight; other rows draw it in the disabled text colour.
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::Disabled, QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, count);
    painter->restore();
  }
};

// Creates a fixed 20 by 20 label with the navigator image centred, parented so Qt deletes it with
// its parent.
QLabel* ImageLabel(QWidget* parent, TNavigatorImage image, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(NavigatorPixmap(image));
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(20, 20);
  return label;
}

}  // namespace

// Spacer, header and levels panel are stacked with no margins or spacing, so a closed panel is
// exactly kSpacerHeight plus kHeaderHeight tall.
TDimensionPanel::TDimensionPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setLineWidth(0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  spacer_ = new QWidget(this);
  spacer_->setFixedHeight(kSpacerHeight);
  layout->addWidget(spacer_);

  HeaderPanel = new QWidget(this);
  HeaderPanel->setObjectName("HeaderPanel");
  HeaderPanel->setFixedHeight(kHeaderHeight);
  HeaderPanel->setAutoFillBackground(true);
  auto* header = new QHBoxLayout(HeaderPanel);
  header->setContentsMargins(1, 0, 0, 0);
  header->setSpacing(0);
  CollapseImage = ImageLabel(HeaderPanel, TNavigatorImage::Collapse, "CollapseImage");
  ExpandImage = ImageLabel(HeaderPanel, TNavigatorImage::Expand, "ExpandImage");
  // Only one of the open and close images shows at a time; the panel starts open, so the expand
  // image starts hidden.
  ExpandImage->hide();
  DimensionNameCaption = new QLabel(HeaderPanel);
  DimensionNameCaption->setObjectName("DimensionNameCaption");
  QFont bold = DimensionNameCaption->font();
  bold.setBold(true);
  DimensionNameCaption->setFont(bold);
  DimensionNameCaption->setCursor(Qt::PointingHandCursor);
  // The command images sit at fixed positions in a fixed-width area rather than in a layout, so
  // the hidden time image leaves a gap instead of shifting the select image left.
  command_area_ = new QWidget(HeaderPanel);
  command_area_->setFixedWidth(kCommandAreaWidth);
  SelectTimeMembersImage =
      ImageLabel(command_area_, TNavigatorImage::RelativeTime, "SelectTimeMembersImage");
  SelectTimeMembersImage->move(0, 0);
  SelectTimeMembersImage->setToolTip("Select Relative Time Period for Display");
  SelectTimeMembersImage->setCursor(Qt::PointingHandCursor);
  SelectTimeMembersImage->hide();
  SelectMembersImage =
      ImageLabel(command_area_, TNavigatorImage::SelectMembers, "SelectMembersImage");
  SelectMembersImage->move(20, 0);
  SelectMembersImage->setToolTip("Select Members for Display");
  SelectMembersImage->setCursor(Qt::PointingHandCursor);
  header->addWidget(CollapseImage);
  header->addWidget(ExpandImage);
  // Stretch 1 gives the caption all spare width, which pushes the command area to the right edge.
  header->addWidget(DimensionNameCaption, 1);
  header->addWidget(command_area_);
  layout->addWidget(HeaderPanel);

  LevelsPanel = new QWidget(this);
  LevelsPanel->setObjectName("LevelsPanel");
  auto* levels = new QVBoxLayout(LevelsPanel);
  levels->setContentsMargins(0, 0, 0, 0);
  LevelsItemsTree = new QTreeWidget(LevelsPanel);
  LevelsItemsTree->setObjectName("LevelsItemsTree");
  LevelsItemsTree->setHeaderHidden(true);
  LevelsItemsTree->setFrameShape(QFrame::NoFrame);
  // Both scroll bars are off because UpdateHeight grows the tree to fit every visible row instead
  // of scrolling it.
  LevelsItemsTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LevelsItemsTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LevelsItemsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LevelsItemsTree->setItemDelegate(new TCountAlignedDelegate(LevelsItemsTree));
  LevelsItemsTree->setIndentation(14);
  // A starting height that holds until UpdateHeight sizes the tree to its rows.
  LevelsItemsTree->setFixedHeight(250);
  // The selection shows only while the tree has the focus.
  QPalette unfocused = LevelsItemsTree->palette();
  // Setting the inactive highlight to the base colour and the inactive highlighted text to the
  // ordinary text colour makes an unfocused selected row look like any other row.
  unfocused.setColor(QPalette::Inactive, QPalette::Highlight,
                     unfocused.color(QPalette::Inactive, QPalette::Base));
  unfocused.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     unfocused.color(QPalette::Inactive, QPalette::Text));
  LevelsItemsTree->setPalette(unfocused);
  levels->addWidget(LevelsItemsTree);
  levels->addStretch();
  layout->addWidget(LevelsPanel);
  // Expanding or collapsing a node only emits one parameterless signal; the panel does not resize
  // here, so its height changes only when UpdateHeight is called.
  connect(LevelsItemsTree, &QTreeWidget::itemExpanded, this,
          [this] { emit OnTreeNodeExpandCollapse(); });
  connect(LevelsItemsTree, &QTreeWidget::itemCollapsed, this,
          [this] { emit OnTreeNodeExpandCollapse(); });

  // DimensionNameCaption is watched too but has no case in eventFilter, so its events pass on to
  // the base handling unchanged.
  for (QWidget* toggles :
       {static_cast<QWidget*>(CollapseImage), static_cast<QWidget*>(ExpandImage),
        static_cast<QWidget*>(SelectMembersImage), static_cast<QWidget*>(SelectTimeMembersImage),
        HeaderPanel, static_cast<QWidget*>(DimensionNameCaption), command_area_})
    toggles->installEventFilter(this);
  // The widget's height at construction, kept as the open height until UpdateHeight computes one
  // from the rows.
  open_height_ = height();
}

TDimensionPanel::~TDimensionPanel() = default;

// The items are cleared before tree_ is replaced, because each item points into the old nodes that
// the assignment frees.
void TDimensionPanel::SetLevelTree(TLevelTree tree) {
  LevelsItemsTree->clear();
  tree_ = std::move(tree);
  AddItems(nullptr, tree_);
}

// Mirrors the node hierarchy depth-first; a null parent puts the items at the tree's top level,
// and any image kind other than folder or hierarchy gets the level icon.
void TDimensionPanel::AddItems(QTreeWidgetItem* parent,
                               const std::vector<std::unique_ptr<TLevelTreeNode>>& nodes) {
  for (const auto& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(LevelsItemsTree);
    item->setText(0, QString::fromStdString(node->Caption));
    item->setData(0, kCountRole, QString::fromStdString(node->CountText));
    // Stores the node's address, not a copy; ObjectOf reads it back.
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node.get())));
    const TNavigatorImage image = node->Image == ltiFolder      ? TNavigatorImage::Folder
                                  : node->Image == ltiHierarchy ? TNavigatorImage::Hierarchy
                                                                : TNavigatorImage::Level;
    item->setIcon(0, QIcon(NavigatorPixmap(image)));
    AddItems(item, node->Children);
  }
}

// Yields null for a null item, an item with no node pointer, or a node whose Object is empty; the
// returned object stays owned by its node.
TDimensionObject* TDimensionPanel::ObjectOf(const QTreeWidgetItem* item) {
  if (!item)
    return nullptr;
  auto* node = static_cast<TLevelTreeNode*>(item->data(0, kNodeRole).value<void*>());
  return node ? node->Object.get() : nullptr;
}

namespace {

// Sums the heights of non-hidden children and descends only into expanded ones, so hidden rows and
// collapsed subtrees add nothing. Example: three 18-pixel top rows, one expanded with two 18-pixel
// children, give 90.
int VisibleRowsHeight(const QTreeWidget* tree, const QTreeWidgetItem* parent) {
  int height = 0;
  for (int i = 0; i < parent->childCount(); ++i) {
    const QTreeWidgetItem* item = parent->child(i);
    if (item->isHidden())
      continue;
    const QRect rect = tree->visualItemRect(item);
    // A row not yet laid out has an empty rect, so its height is taken as the font height plus 4.
    height += rect.height() > 0 ? rect.height() : tree->fontMetrics().height() + 4;
    if (item->isExpanded())
      height += VisibleRowsHeight(tree, item);
  }
  return height;
}

}  // namespace

// While closed nothing changes, so open_height_ keeps the last open measurement. Example: five
// visible 18-pixel rows give a tree of 90 + 20 = 110 and a panel of 20 + 7 + 110 = 137.
void TDimensionPanel::UpdateHeight() {
  const int base = kHeaderHeight + kSpacerHeight;
  if (!open_)
    return;
  const int tree_height =
      VisibleRowsHeight(LevelsItemsTree, LevelsItemsTree->invisibleRootItem()) + kTreeMargin;
  LevelsItemsTree->setFixedHeight(tree_height);
  open_height_ = base + tree_height;
  setFixedHeight(open_height_);
}

// Closing hides the levels and fixes the height at 27 pixels, header plus spacer; opening restores
// open_height_ before showing the levels. open_ flips after the widgets change, and
// OnPanelExpandCollapse is emitted after every toggle.
void TDimensionPanel::ToggleExpanded() {
  if (open_) {
    LevelsPanel->hide();
    setFixedHeight(kHeaderHeight + kSpacerHeight);
    CollapseImage->hide();
    ExpandImage->show();
  } else {
    setFixedHeight(open_height_);
    LevelsPanel->show();
    CollapseImage->show();
    ExpandImage->hide();
  }
  open_ = !open_;
  emit OnPanelExpandCollapse();
}

// Expand and Collapse toggle only when the state differs, so repeating either call emits no
// signal.
void TDimensionPanel::Expand() {
  if (!open_)
    ToggleExpanded();
}

void TDimensionPanel::Collapse() {
  if (open_)
    ToggleExpanded();
}

// The panel and its container parts get the theme's panel colour; the tree keeps a white base, so
// its white inactive highlight again hides an unfocused selection.
void TDimensionPanel::ApplyPanelTheme(const TTheme& theme) {
  for (QWidget* part :
       {static_cast<QWidget*>(this), HeaderPanel, LevelsPanel, command_area_, spacer_}) {
    part->setAutoFillBackground(true);
    QPalette palette = part->palette();
    palette.setColor(QPalette::Window, ToQColor(theme.PanelColor));
    part->setPalette(palette);
  }
  QPalette tree = LevelsItemsTree->palette();
  tree.setColor(QPalette::Base, Qt::white);
  tree.setColor(QPalette::Text, ToQColor(theme.FontColor));
  tree.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  tree.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(theme.FontColor));
  LevelsItemsTree->setPalette(tree);
  QPalette caption = DimensionNameCaption->palette();
  caption.setColor(QPalette::WindowText, ToQColor(theme.FontColor));
  DimensionNameCaption->setPalette(caption);
  // Repaints the tree's rows at once with the new palette.
  LevelsItemsTree->viewport()->update();
}

// The index is copied onto the tree, caption and select-members image as a dynamic "Tag" property,
// which the navigator's event filter reads to find the panel behind an event.
void TDimensionPanel::SetTag(int tag) {
  tag_ = tag;
  for (QObject* part :
       {static_cast<QObject*>(LevelsItemsTree), static_cast<QObject*>(DimensionNameCaption),
        static_cast<QObject*>(SelectMembersImage)})
    part->setProperty("Tag", tag);
}

// Only left-button releases trigger the image commands; the select image passes itself and the
// time image passes DimensionName. Handled events return true and go no further, and the caption
// has no case here.
bool TDimensionPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == SelectMembersImage) {
      emit OnSelectMembersClicked(SelectMembersImage);
      return true;
    }
    if (watched == SelectTimeMembersImage) {
      emit OnSelectTimeMemberClicked(QString::fromStdString(DimensionName));
      return true;
    }
    if (watched == CollapseImage || watched == ExpandImage) {
      ToggleExpanded();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == HeaderPanel || watched == command_area_)) {
    ToggleExpanded();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}
