// The cube navigator beside the grid on the sample cube, driven with the mouse as a user
// drives it: levels dragged onto the grid, menus, double-clicks, the measure list, the
// filters and the volume questions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <algorithm>

#include "config/ravenel_config.h"
#include "dialogs/drag_payload.h"
#include "dialogs/high_volume_warning.h"
#include "dialogs/large_hierarchy_warning.h"
#include "dialogs/select_members_dialog.h"
#include "display/display_manager.h"
#include "navigator_window.h"
#include "support/modal_answer.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

// The first lines of the grid's texts.
std::string Head(const std::string& grid, int lines) {
  // Each pass finds the next newline after the one before. With "a\nb\nc\n" and 2 lines, end goes
  // 1 then 3, and the result is "a\nb\n". Asking for more lines than exist reaches npos and
  // returns the whole text.
  size_t end = 0;
  for (int i = 0; i < lines && end != std::string::npos; ++i)
    end = grid.find('\n', end + 1);
  return grid.substr(0, end == std::string::npos ? end : end + 1);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Answers the volume question, checking that it is the one asked.
void AnswerVolumeWarning(bool yes) {
  // The answer is registered for the next modal window, so this is called before the action that
  // raises the question. btnFirst means yes and btnSecond means no.
  AnswerNextModal([yes](QWidget* modal) {
    auto* warning = qobject_cast<TfrmAddingTooMuchDataWarning*>(modal);
    ASSERT_NE(warning, nullptr) << "the volume warning is asked";
    EXPECT_EQ(warning->windowTitle().toStdString(), "Warning");
    EXPECT_TRUE(
        warning->lblDisplayText->text().endsWith("Do you wish to continue with this action?"));
    (yes ? warning->btnFirst : warning->btnSecond)->click();
  });
}

// Grid lines show "-" for an empty cell and " | " between the fixed header columns and the data. A
// drop at y 150 lands below the column header band, and a drop at y 10 lands in it.
TEST(Navigator, LevelsDraggedOntoTheGridLandOnRowsAndColumns) {
  NavigatorWindow window;
  window.Panel("Store").Expand();
  window.Panel("Gender").Expand();
  // Below the column header band: the rows, after what is there.
  EXPECT_TRUE(window.DragItemToGrid(window.Item("Store", "Store Country (3)"), QPoint(150, 150)));
  EXPECT_EQ(window.GridText(),
            "- - | Measures\n"
            "Calendar Store | Unit Sales\n"
            "2023 Canada | 19,797.00\n"
            "- Mexico | 20,821.00\n"
            "- USA | 43,636.00\n"
            "2024 Canada | 20,080.00\n"
            "- Mexico | 20,736.00\n"
            "- USA | 43,669.00\n"
            "2025 Canada | 19,629.00\n"
            "- Mexico | 20,773.00\n"
            "- USA | 43,144.00\n"
            "2026 Canada | 0\n"
            "- Mexico | 0\n"
            "- USA | 0\n");
  // Kept so the undo below can show that placing Gender on the columns was a single step.
  const std::string rows = window.GridText();

  // In the band over the column headers: the columns, as one undo step.
  EXPECT_TRUE(window.DragItemToGrid(window.Item("Gender", "Gender (2)"), QPoint(150, 10)));
  EXPECT_EQ(Head(window.GridText(), 4),
            "- - | Gender Measures\n"
            "- - | Female Male\n"
            "Calendar Store | Unit Sales -\n"
            "2023 Canada | 10,112.00 9,685.00\n");
  // Gender has two members, so no volume question is asked.
  EXPECT_TRUE(window.Prompts().Prompts().empty());
  gDisplayManager->Undo();
  EXPECT_EQ(window.GridText(), rows);
}

TEST(Navigator, AHeaderDragPlacesTheDimensionsFirstLevel) {
  NavigatorWindow window;
  // Dropping the header in the column band places the dimension's first level, here the All Stores
  // member beside Measures.
  EXPECT_TRUE(window.DragHeaderTo("Store", window.Grid().viewDisplay->viewport(), QPoint(150, 10)));
  EXPECT_EQ(Head(window.GridText(), 3),
            "- | Store Measures\n"
            "- | All Stores -\n"
            "Calendar | Unit Sales -\n");
}

// The volume question comes before a level of more than 500 members, or the flat
// dimension's (All) level with 640 suppliers below it; declined, nothing is placed.
TEST(Navigator, LargeLevelsAskBeforeTheyArePlaced) {
  // An empty item means the dimension header is dragged. The Supplier (All) level warns even
  // though it counts one member, because 640 suppliers lie below it. The Customers (All) level
  // does not warn.
  struct Case {
    const char* dimension;
    const char* item;  // empty: the header
    bool warns;
  } cases[] = {
      {"Store", "Store Name (64)", false},    {"Customers", "(All) (Customers)", false},
      {"Customers", "Name (12000)", true},    {"Supplier", "Supplier (640)", true},
      {"Supplier", "(All) (Supplier)", true}, {"Supplier", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dimension) + " " + c.item);
    // A fresh window for each case, so each starts with an empty undo history and the sample
    // cube's default grid.
    NavigatorWindow window;
    window.Panel(c.dimension).Expand();
    const std::string before = window.GridText();
    auto drop = [&] {
      QWidget* grid = window.Grid().viewDisplay->viewport();
      // *c.item is false only for the empty string, which picks the header drag.
      return *c.item ? window.DragItemToGrid(window.Item(c.dimension, c.item), QPoint(150, 150))
                     : window.DragHeaderTo(c.dimension, grid, QPoint(150, 150));
    };
    if (!c.warns) {
      EXPECT_TRUE(drop());
      EXPECT_NE(window.GridText(), before);
      continue;
    }
    // Registered before the drop, because the question opens while the drop is handled.
    AnswerVolumeWarning(false);
    EXPECT_TRUE(drop());
    EXPECT_EQ(window.GridText(), before) << "declined: nothing is placed";
    // A declined drop leaves no undo step behind.
    EXPECT_FALSE(gDisplayManager->CanUndo());
  }
}

// The question comes above 500 estimated members, not at 500.
TEST(Navigator, TheVolumeQuestionStartsAbove500) {
  // 500 is the last count placed without asking. 501 asks, is declined, and leaves the grid as it
  // was.
  for (const int estimated : {500, 501}) {
    SCOPED_TRACE(estimated);
    NavigatorWindow window;
    window.Panel("Store").Expand();
    QTreeWidgetItem* item = window.Item("Store", "Store Name (64)");
    // This changes only the payload's count, the value the volume check reads. The caption still
    // says 64.
    TDimensionPanel::ObjectOf(item)->EstimatedCount = estimated;
    if (estimated > 500)
      AnswerVolumeWarning(false);
    const std::string before = window.GridText();
    window.DragItemToGrid(item, QPoint(150, 150));
    // The grid changes only in the 500 case, where nothing was asked.
    EXPECT_EQ(window.GridText() != before, estimated == 500);
  }
}

TEST(Navigator, AcceptedVolumeWarningPlacesTheSuppliers) {
  NavigatorWindow window;
  window.Panel("Supplier").Expand();
  AnswerVolumeWarning(true);
  // The accepted question lets the double-click put the (All) level on the rows. 84,254.00 is the
  // 2023 total, 19,797 + 20,821 + 43,636 from the country rows of the first test.
  window.DoubleClickItem(window.Item("Supplier", "(All) (Supplier)"));
  EXPECT_EQ(Head(window.GridText(), 3),
            "- - | Measures\n"
            "Calendar Supplier | Unit Sales\n"
            "2023 All Suppliers | 84,254.00\n");
}

// A double-click places the node on the rows; for the next 400 ms the trees ignore presses,
// so the second click of a double-click cannot start a drag.
TEST(Navigator, DoubleClickPlacesOnRowsThenAQuietPeriod) {
  NavigatorWindow window;
  window.Panel("Promotion Media").Expand();
  QTreeWidgetItem* media = window.Item("Promotion Media", "Media Type (14)");
  window.DoubleClickItem(media);
  EXPECT_TRUE(Contains(Head(window.GridText(), 2), "Calendar Promotion Media |") &&
              Contains(window.GridText(), "Sunday Paper, Radio"))
      << window.GridText();
  // The double-click itself leaves no drag ready.
  EXPECT_EQ(window.Navigator().DragData(), nullptr);
  EXPECT_EQ(window.Navigator().timDoubleClickJustRan->interval(), 400);
  ASSERT_TRUE(window.Navigator().InQuietPeriod());
  QTreeWidget* tree = media->treeWidget();
  // A press inside the 400 ms quiet period readies nothing.
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(media).center());
  EXPECT_EQ(window.Navigator().DragData(), nullptr) << "a press in the quiet period drags nothing";
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(media).center());
  // Polls the event loop for up to 2000 ms, so the 400 ms timer can fire and end the quiet period.
  QTRY_VERIFY_WITH_TIMEOUT(!window.Navigator().InQuietPeriod(), 2000);
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(media).center());
  // Once the quiet period is over, the same press readies a drag whose payload names the Media
  // Type level.
  const std::unique_ptr<QMimeData> data = window.Navigator().DragData();
  ASSERT_NE(TDragPayload::Of(data.get()), nullptr);
  EXPECT_EQ(TDragPayload::Of(data.get())->UniqueName, "[Promotion Media].[Media Type]");
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(media).center());
}

// "Add To" on a tree node places the node; on a header, the dimension.
TEST(Navigator, AddToMenuPlacesTheNodeOrTheDimension) {
  NavigatorWindow window;
  window.Panel("Product").Expand();
  QTreeWidgetItem* family = window.Item("Product", "Product Family (3)");
  QTreeWidget* tree = family->treeWidget();
  // The menu on a tree node shows the dimensions menu without "Add Filter". Only a header's menu
  // offers it.
  window.ContextMenu(tree->viewport(), tree->visualItemRect(family).center());
  EXPECT_TRUE(window.Navigator().pmDimensions->isVisible());
  EXPECT_FALSE(window.Navigator().pmiAddFilter->isVisible()) << "filters only from a header";
  // The action is triggered directly rather than clicked, so the popup is closed by hand. The
  // three product families then become columns.
  window.Navigator().pmiToColumns->trigger();
  window.Navigator().pmDimensions->close();
  EXPECT_EQ(Head(window.GridText(), 3),
            "- | Product Measures -\n"
            "- | Drink Food Non-Consumable\n"
            "Calendar | Unit Sales - -\n");

  // On a header, "Add To" places the dimension itself, shown by its All Gender member on the rows.
  QLabel* header = window.Panel("Gender").DimensionNameCaption;
  window.ContextMenu(header, header->rect().center());
  EXPECT_TRUE(window.Navigator().pmiAddFilter->isVisible());
  window.Navigator().pmiToRows->trigger();
  window.Navigator().pmDimensions->close();
  EXPECT_TRUE(Contains(window.GridText(), "All Gender")) << window.GridText();
}

TEST(Navigator, DimensionPanelsOpenAndCloseToTheirTreesHeight) {
  NavigatorWindow window;
  TDimensionPanel& store = window.Panel("Store");
  EXPECT_FALSE(store.IsOpen()) << "panels start closed";
  // A closed panel is only its header and spacer.
  EXPECT_EQ(store.height(), TDimensionPanel::kHeaderHeight + TDimensionPanel::kSpacerHeight);
  store.Expand();
  QTreeWidget* tree = store.LevelsItemsTree;
  // Store's tree is flat, so its five top-level items are every row, and each row is as tall as
  // the first. The open height adds 20 to those rows.
  const int rows = tree->topLevelItemCount() * tree->visualItemRect(tree->topLevelItem(0)).height();
  EXPECT_EQ(store.height(),
            TDimensionPanel::kHeaderHeight + TDimensionPanel::kSpacerHeight + rows + 20);
  const int open = store.height();
  store.Collapse();
  // Reopening gives the same height, so closing keeps nothing stale.
  store.Expand();
  EXPECT_EQ(store.height(), open);

  // Open all and close all.
  window.Navigator().ToggleDimensions();
  for (TDimensionPanel* panel : window.Navigator().Panels())
    EXPECT_TRUE(panel->IsOpen());
  window.Navigator().ToggleDimensions();
  for (TDimensionPanel* panel : window.Navigator().Panels())
    EXPECT_FALSE(panel->IsOpen());
}

TEST(Navigator, MemberCountsStayInSightWhenTheScrollBarShows) {
  NavigatorWindow window;
  // With every panel open, the list grows taller than the window. processEvents lets the layout
  // settle before the scroll bar is checked.
  window.Navigator().ToggleDimensions();  // every panel open: the navigator scrolls
  QApplication::processEvents();
  QScrollArea* area = window.Navigator().sbLeftMenu;
  ASSERT_TRUE(area->verticalScrollBar()->isVisible());
  const QWidget* seen = area->viewport();
  for (TDimensionPanel* panel : window.Navigator().Panels()) {
    QTreeWidget* tree = panel->LevelsItemsTree;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const QRect row = tree->visualItemRect(*it);
      // Items that are not laid out, such as children of collapsed nodes, have an empty rectangle
      // and are skipped.
      if (row.isEmpty())
        continue;
      // Maps each row's right edge into the scroll area's viewport. A count pushed under the
      // scroll bar would lie past the viewport's width.
      const QPoint right = tree->viewport()->mapTo(seen, row.topRight());
      EXPECT_LE(right.x(), seen->width()) << (*it)->text(0).toStdString() << ": its count is cut off";
    }
  }
}

// The level trees list levels with their member counts; the Time dimension's other
// hierarchy sits in the "Hierarchies" branch, which "List Hierarchies" hides without
// touching the query.
TEST(Navigator, LevelTreesAndTheHierarchyListing) {
  NavigatorWindow window;
  // Depth comes from walking up the parents, two dots per level, so collapsed children are listed
  // too.
  auto captions = [&](const std::string& dimension) {
    std::string text;
    QTreeWidget* tree = window.Panel(dimension).LevelsItemsTree;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
        ++depth;
      text +=
          std::string(static_cast<size_t>(depth) * 2, '.') + (*it)->text(0).toStdString() + "\n";
    }
    return text;
  };
  // Time's default hierarchy has no (All) entry. Its levels are root siblings indented by spaces,
  // and Weekly nests under "Hierarchies". Store has no other hierarchy, so its tree has no such
  // branch.
  EXPECT_EQ(captions("Time"),
            "Year (4)\n"
            " Quarter (16)\n"
            "  Month (48)\n"
            "   Day (1461)\n"
            "Hierarchies\n"
            "..Weekly\n"
            "....Year (4)\n"
            ".... Week (212)\n"
            "....  Day (1461)\n");
  EXPECT_EQ(captions("Store"),
            "(All) (Store)\n"
            "Store Country (3)\n"
            "Store State (16)\n"
            "Store City (48)\n"
            "Store Name (64)\n");
  // Saved so the toggle can be shown to leave the query alone.
  const std::string query = gDisplayManager->CurrentMdx();
  // The checkbox sets the config flag and rebuilds the trees without the "Hierarchies" branch.
  window.Navigator().chkShowAttributes->click();
  EXPECT_TRUE(gConfig->IgnoreAdditionalHierarchies);
  EXPECT_EQ(captions("Time"),
            "Year (4)\n"
            " Quarter (16)\n"
            "  Month (48)\n"
            "   Day (1461)\n");
  EXPECT_EQ(gDisplayManager->CurrentMdx(), query);
  // Changing the listing adds no undo step.
  EXPECT_FALSE(gDisplayManager->CanUndo());
  // A second click turns the listing back on.
  window.Navigator().chkShowAttributes->click();
  EXPECT_FALSE(gConfig->IgnoreAdditionalHierarchies);
  EXPECT_TRUE(Contains(captions("Time"), "Hierarchies"));
}

// Member counts off: captions without them.
TEST(Navigator, MemberCountsCanBeLeftOut) {
  NavigatorWindow window;
  // The flag is read when the trees are rebuilt, so it is set before
  // SetIgnoreAdditionalHierarchies rebuilds them. Item compares trimmed captions exactly, so
  // "Store Country" is found only once the "(3)" is gone.
  gConfig->ShowMemberCounts = false;
  window.Navigator().SetIgnoreAdditionalHierarchies(false);
  EXPECT_NE(window.Item("Store", "Store Country"), nullptr);
}

// The measure list: a check shows a measure, single-measure mode keeps one, the last one
// cannot go, and "Select Measures for Display" replaces them.
TEST(Navigator, MeasuresAndSingleMeasureMode) {
  NavigatorWindow window;
  TfrmMainLeftMenuWithFilter& navigator = window.Navigator();
  // The measures panel starts hidden. Clicking the expand image shows the panel and hides the
  // image.
  EXPECT_TRUE(navigator.panMeasures->isHidden()) << "closed unless opened on start-up";
  QTest::mouseClick(navigator.imgMeasuresExpand, Qt::LeftButton);
  ASSERT_FALSE(navigator.panMeasures->isHidden());
  EXPECT_FALSE(navigator.imgMeasuresExpand->isVisible());
  QListWidget* list = navigator.cblMeasures;
  // One line per measure: "[x]" or "[ ]" and then the item text, which starts with spaces in the
  // list itself.
  auto checks = [&] {
    std::string text;
    for (int i = 0; i < list->count(); ++i)
      text += (list->item(i)->checkState() == Qt::Checked ? "[x]" : "[ ]") +
              list->item(i)->text().toStdString() + "\n";
    return text;
  };
  EXPECT_EQ(checks(),
            "[x]    Unit Sales\n"
            "[ ]    Store Sales\n"
            "[ ]    Store Cost\n"
            "[ ]    Sales Count\n"
            "[ ]    Customer Count\n"
            "[ ]    Profit\n");

  // Checking a second measure adds its column beside Unit Sales.
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(Head(window.GridText(), 2),
            "- | Measures -\n"
            "Calendar | Unit Sales Store Sales\n");

  // Single-measure mode from the list's menu: one measure, and a check replaces it.
  window.ContextMenu(list->viewport(), list->visualItemRect(list->item(0)).center());
  ASSERT_TRUE(navigator.pmMeasures->isVisible());
  // The action is triggered directly, so the popup is closed by hand, as with the dimensions menu.
  navigator.pmiSingleMeasureMode->trigger();
  navigator.pmMeasures->close();
  EXPECT_TRUE(gDisplayManager->SingleMeasureMode());
  EXPECT_TRUE(navigator.pmiSingleMeasureMode->isChecked());
  // In single-measure mode a new check replaces the shown measure instead of adding to it.
  list->item(4)->setCheckState(Qt::Checked);
  EXPECT_EQ(Head(window.GridText(), 2),
            "- | Measures\n"
            "Calendar | Customer Count\n");
  EXPECT_EQ(checks(),
            "[ ]    Unit Sales\n"
            "[ ]    Store Sales\n"
            "[ ]    Store Cost\n"
            "[ ]    Sales Count\n"
            "[x]    Customer Count\n"
            "[ ]    Profit\n");

  // The last shown measure stays.
  list->item(4)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(
      window.Prompts().Texts(Kind::Error),
      std::vector<std::string>{
          "You can not remove all measures. You must have at least one selected for display."});
  EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
  EXPECT_TRUE(Contains(Head(window.GridText(), 2), "Customer Count"));

  // The dialog's choice replaces the measures, even when none of the shown ones stays, and
  // single-measure mode ends.
  AnswerMemberDialog([](TfrmSelectMembersForDisplayV3& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Measures For Display");
    EXPECT_EQ(dialog.lblMembers->text().toStdString(), "Measures");
    EXPECT_FALSE(dialog.chkOnlyTakeLowestLevel->isVisible());
    EXPECT_FALSE(dialog.rbAddToRows->isVisible());
    TMemberTreeModel& model = dialog.Model();
    ASSERT_EQ(model.TopLevelCount(), 6);
    model.setData(model.index(4, 0), Qt::Unchecked, Qt::CheckStateRole);
    model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(5, 0), Qt::Checked, Qt::CheckStateRole);
    dialog.btnOK->click();
  });
  QTest::mouseClick(navigator.imgSelectMeasuresForDisplay, Qt::LeftButton);
  EXPECT_FALSE(gDisplayManager->SingleMeasureMode());
  EXPECT_FALSE(navigator.pmiSingleMeasureMode->isChecked());
  EXPECT_EQ(Head(window.GridText(), 2),
            "- | Measures -\n"
            "Calendar | Store Cost Profit\n");
  // Still exactly one error, the refusal above.
  EXPECT_EQ(window.Prompts().Texts(Kind::Error).size(), 1u) << "no other measure was refused";
}

// A dimension dropped on the Filters area asks for the members to filter by; the filter
// lines show them and a double-click changes them; "Remove Fiilter" takes them off.
TEST(Navigator, FiltersFromADropAndTheirLines) {
  NavigatorWindow window;
  TfrmMainLeftMenuWithFilter& navigator = window.Navigator();
  // With no filters, the hint label shows and the panel is 45 high.
  EXPECT_FALSE(navigator.lblFilterDragItemsHere->isHidden());
  EXPECT_EQ(navigator.panFilters->height(), 45);
  window.Panel("Store").Expand();
  // Store on the rows first: filtering by it takes it off the rows.
  window.DragItemToGrid(window.Item("Store", "Store Country (3)"), QPoint(150, 150));

  // Each loaded node is checked exactly when its caption is in names. Only nodes whose state
  // differs are changed. The answer is registered for the next dialog, so tick runs before the
  // action that opens it.
  auto tick = [](std::vector<std::string> names) {
    AnswerMemberDialog([names](TfrmSelectMembersForDisplayV3& dialog) {
      EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Filters");
      EXPECT_EQ(dialog.lblInstructions->text().toStdString(),
                "Please select the items you would like to filter your display by.");
      EXPECT_FALSE(dialog.chkOnlyTakeLowestLevel->isVisible());
      EXPECT_FALSE(dialog.rbAddToCols->isVisible());
      TMemberTreeModel& model = dialog.Model();
      for (TMemberTreeModel::TNode* node : model.LoadedNodes()) {
        const bool wanted = std::find(names.begin(), names.end(), node->Caption) != names.end();
        if (wanted != (node->State == Qt::Checked))
          model.setData(model.IndexOf(node), wanted ? Qt::Checked : Qt::Unchecked,
                        Qt::CheckStateRole);
      }
      dialog.btnOK->click();
    });
  };
  tick({"Canada"});
  // Dropping Store State on the Filters header opens "Select Filters", and Canada is ticked. Store
  // leaves the rows, and 2023 shows Canada's 19,797.00.
  EXPECT_TRUE(window.DragItemTo(window.Item("Store", "Store State (16)"),
                                navigator.lblFiltersHeader, QPoint(5, 5)));
  ASSERT_EQ(navigator.FilterLines().size(), 1u);
  EXPECT_EQ(navigator.ipFilters->item(0)->text().toStdString(), "Store -- Canada");
  EXPECT_TRUE(navigator.lblFilterDragItemsHere->isHidden());
  EXPECT_EQ(window.GridText(),
            "- | Measures\n"
            "Calendar | Unit Sales\n"
            "2023 | 19,797.00\n"
            "2024 | 20,080.00\n"
            "2025 | 19,629.00\n"
            "2026 | 0\n");

  // The line's hint names the members; a double-click on it opens them again.
  tick({"Canada", "Mexico"});
  QWidget* lines = navigator.ipFilters->viewport();
  const QPoint first = navigator.ipFilters->visualItemRect(navigator.ipFilters->item(0)).center();
  // The double-click opens the dialog answered by the tick above. Two members make the line read
  // "Multiple", and 2023 becomes 19,797 + 20,821 = 40,618.
  QTest::mouseDClick(lines, Qt::LeftButton, {}, first);
  ASSERT_EQ(navigator.FilterLines().size(), 1u);
  EXPECT_EQ(navigator.ipFilters->item(0)->text().toStdString(), "Store -- Multiple");
  EXPECT_EQ(window.GridText(),
            "- | Measures\n"
            "Calendar | Unit Sales\n"
            "2023 | 40,618.00\n"
            "2024 | 40,816.00\n"
            "2025 | 40,402.00\n"
            "2026 | 0\n");
  // Hovering over the line shows a hint that lists its members.
  QTest::mouseMove(lines, first);
  EXPECT_EQ(navigator.ipFilters->toolTip().toStdString(),
            "Filter Items: \n    - Canada\n    - Mexico");

  // Away from a line, a double-click has nothing to open.
  QTest::mouseDClick(lines, Qt::LeftButton, {}, QPoint(5, lines->height() - 2));
  EXPECT_EQ(window.Prompts().Texts(Kind::Error),
            std::vector<std::string>{"Please select a filter to select members for."});

  window.ContextMenu(lines, first);
  ASSERT_TRUE(navigator.pmFilters->isVisible());
  // Removing the filter brings back the hint, the 45 height and the unfiltered 84,254.00 total.
  navigator.pmiRemoveFiilter->trigger();
  navigator.pmFilters->close();
  EXPECT_TRUE(navigator.FilterLines().empty());
  EXPECT_FALSE(navigator.lblFilterDragItemsHere->isHidden());
  EXPECT_EQ(navigator.panFilters->height(), 45);
  EXPECT_TRUE(Contains(window.GridText(), "84,254.00")) << window.GridText();
}

// The Customers hierarchy (12,093 members) asks before its members are listed for a
// filter; the question can be switched off for the rest of the session.
TEST(Navigator, LargeHierarchyQuestionBeforeFilteringByCustomers) {
  NavigatorWindow window;
  TfrmMainLeftMenuWithFilter& navigator = window.Navigator();
  QLabel* customers = window.Panel("Customers").DimensionNameCaption;
  auto filter_from_header = [&] {
    window.ContextMenu(customers, customers->rect().center());
    EXPECT_TRUE(navigator.pmiAddFilter->isVisible());
    navigator.pmiAddFilter->trigger();
    navigator.pmDimensions->close();
  };
  // do_not_ask ticks the box before answering. yes picks btnFirst and no picks btnSecond.
  auto answer = [](bool do_not_ask, bool yes) {
    AnswerNextModal([do_not_ask, yes](QWidget* modal) {
      auto* question = qobject_cast<TfrmAskWhenNumMemebersAboveThreshold*>(modal);
      ASSERT_NE(question, nullptr) << "the large-hierarchy question comes first";
      EXPECT_EQ(question->lblDisplayText->text().toStdString(),
                "'Due to the number of members within this dimension it may take some time to "
                "display this dimension. Do you wish to continue?");
      EXPECT_EQ(question->chkDoNotDisplayWarning->text().toStdString(),
                "Do not display this warning again this session");
      if (do_not_ask)
        question->chkDoNotDisplayWarning->click();
      (yes ? question->btnFirst : question->btnSecond)->click();
    });
  };
  // The member dialog lists only All Customers at the top. Cancelling adds no filter.
  auto cancel_dialog = [] {
    AnswerMemberDialog([](TfrmSelectMembersForDisplayV3& dialog) {
      EXPECT_EQ(dialog.Model().TopLevelCount(), 1) << "All Customers";
      dialog.btnCancel->click();
    });
  };

  // Declined: the member dialog never opens.
  answer(false, false);
  filter_from_header();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "declined: no member dialog";
  EXPECT_TRUE(navigator.FilterLines().empty());

  // Ticked and accepted: the flag clears and is saved to app.ini, then the member dialog opens and
  // is cancelled.
  answer(true, true);
  cancel_dialog();
  filter_from_header();
  EXPECT_FALSE(gConfig->AskLargeHierarchyWarning);
  EXPECT_FALSE(window.Folder().Read("app.ini").empty()) << "the click saves the settings";

  // No question for the rest of the session: straight to the members.
  cancel_dialog();
  filter_from_header();

  // Unticking the box in the same question switches it back on.
  gConfig->AskLargeHierarchyWarning = true;
  // Ticking twice leaves the box unticked, so declining keeps the question switched on.
  AnswerNextModal([](QWidget* modal) {
    auto* question = qobject_cast<TfrmAskWhenNumMemebersAboveThreshold*>(modal);
    ASSERT_NE(question, nullptr);
    question->chkDoNotDisplayWarning->click();
    question->chkDoNotDisplayWarning->click();
    question->btnSecond->click();
  });
  filter_from_header();
  EXPECT_TRUE(gConfig->AskLargeHierarchyWarning);
  // Nothing in this test went through the scripted prompts.
  EXPECT_TRUE(window.Prompts().Prompts().empty());
}

// Dragging a dimension from the grid back onto the navigator takes it off the display;
// measures cannot leave that way.
TEST(Navigator, GridHeadersDroppedOnTheNavigator) {
  NavigatorWindow window;
  TDisplayGridView* view = window.Grid().viewDisplay;
  QWidget* grid = view->viewport();
  QWidget* target = window.Navigator().lblDimensions;
  // The press readies a drag from the grid, which ReadyDrag takes when the navigator has none. The
  // release comes after the drop, as with a held button.
  auto drag_cell = [&](int col, int row) {
    const QPoint point = view->CellRect(col, row).center();
    QTest::mousePress(grid, Qt::LeftButton, {}, point);
    const bool dropped = window.DropOn(target, QPoint(5, 5));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, point);
    return dropped;
  };
  // Cell 1,0 is the Measures label. It is refused with an information prompt, and the rows stay.
  EXPECT_FALSE(drag_cell(1, 0)) << "the Measures label";
  EXPECT_EQ(window.Prompts().Texts(Kind::Information),
            std::vector<std::string>{
                "You cannot remove a Measure with this method. \r\rYou can select and unselect "
                "Measures from the Grid Menu. \r\rAlternatively you can double click Measures "
                "from the Grid View and select from the Members Popup Window."});
  EXPECT_TRUE(Contains(window.GridText(), "Calendar"));

  // Onto the Filters area: the members to filter by.
  target = window.Navigator().lblFilterDragItemsHere;
  // The dragged 2023 header belongs to Time's Calendar hierarchy. Only the second top-level row,
  // 2024, is ticked.
  AnswerMemberDialog([](TfrmSelectMembersForDisplayV3& dialog) {
    EXPECT_EQ(dialog.Hierarchy()->UniqueName(), "[Time].[Calendar]");
    TMemberTreeModel& model = dialog.Model();
    for (int row = 0; row < model.TopLevelCount(); ++row)
      model.setData(model.index(row, 0), row == 1 ? Qt::Checked : Qt::Unchecked,
                    Qt::CheckStateRole);
    dialog.btnOK->click();
  });
  EXPECT_TRUE(drag_cell(0, 2)) << "the 2023 header";
  ASSERT_EQ(window.Navigator().FilterLines().size(), 1u);
  EXPECT_EQ(window.Navigator().ipFilters->item(0)->text().toStdString(), "Calendar -- 2024");
  // The rows empty. The total is 2024's 20,080 + 20,736 + 43,669 = 84,485.
  EXPECT_EQ(window.GridText(),
            "- Measures\n"
            "Drag Row Fields Here Unit Sales\n"
            "- 84,485.00\n");

  // Back onto the rest of the navigator: the dimension of the cell leaves the display,
  // whether the cell is one of its members or its label.
  window.Panel("Store").Expand();
  target = window.Navigator().lblDimensions;
  // Each pass places Store Country again. Calendar is now a filter, so row 1 holds the Store label
  // and row 2 holds Canada.
  for (const std::string cell : {"Canada", "Store"}) {
    window.DragItemToGrid(window.Item("Store", "Store Country (3)"), QPoint(150, 150));
    ASSERT_TRUE(Contains(window.GridText(), "Mexico")) << window.GridText();
    const std::string text = window.GridText();
    const QPoint at = cell == "Canada" ? QPoint(0, 2) : QPoint(0, 1);
    ASSERT_TRUE(Contains(window.Grid().gridDisplay.Text(at.x(), at.y()), cell)) << text;
    EXPECT_TRUE(drag_cell(at.x(), at.y())) << cell;
    for (const char* country : {"Canada", "Mexico", "USA"})
      EXPECT_FALSE(Contains(window.GridText(), country)) << cell << "\n" << window.GridText();
    EXPECT_TRUE(Contains(window.GridText(), "Drag Row Fields Here")) << window.GridText();
  }
}

}  // namespace
