// The select members dialog on the sample cube's hierarchies: what it reads when, its
// tri-state ticks, its result and its limits of 500 and 900 members.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include "dialogs/high_volume_warning.h"
#include "display/display_manager.h"
#include "navigator_window.h"
#include "support/modal_answer.h"

namespace {

using Kind = ScriptedUserInterface::Kind;
using TNode = TMemberTreeModel::TNode;

std::shared_ptr<adomd::Hierarchy> HierarchyOf(const std::string& dimension, int index = 0) {
  return gDisplayManager->FindDimensionByName(dimension)->GetHierarchies()->Item(index);
}

// The loaded node at the path of captions below the top level ("Canada/BC/Vancouver").
TNode* Find(TMemberTreeModel& model, const std::string& path) {
  // Walks the path one caption at a time. The parent starts null, so the first caption must match
  // a top-level node, and each later caption must match a child of the node found just before. For
  // "All Stores/Canada", the first round cuts at the slash at 10 and takes "All Stores". The
  // second round starts at 11, finds no slash and takes "Canada" up to the size of 17.
  const TNode* parent = nullptr;
  TNode* found = nullptr;
  size_t start = 0;
  // The test is <= rather than < so that the last caption, which has no slash after it, gets its
  // own round. After that round, start is one past the size and the loop stops.
  while (start <= path.size()) {
    // find gives npos on the last caption; the min clamps it to the size, so substr takes the rest
    // of the path.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string caption = path.substr(start, end - start);
    found = nullptr;
    // Only nodes the model has already read are searched, so a member of an unread branch gives
    // null. Among siblings with the same caption, the last one in LoadedNodes order wins.
    for (TNode* node : model.LoadedNodes())
      if (node->Parent == parent && node->Caption == caption && (parent || node->TopLevel))
        found = node;
    // The first caption without a match ends the search with null, which the tests use to check
    // that a branch is unread.
    if (!found)
      return nullptr;
    parent = found;
    start = end + 1;
  }
  return found;
}

// A user's click on the node's box.
bool Tick(TMemberTreeModel& model, TNode* node, Qt::CheckState state = Qt::Checked) {
  // Goes through the model's setData with the check role, the same way a click on the box in the
  // view does. The result tells whether the model took the change; it is false inside the cascade
  // window.
  return model.setData(model.IndexOf(node), state, Qt::CheckStateRole);
}

// Expanding the view's index is what makes the model read deeper levels in these tests.
void Expand(TfrmSelectMembersForDisplayV3& dialog, TNode* node) {
  // ASSERT_NE in a void helper only returns from the helper, so the test body that called it keeps
  // running.
  ASSERT_NE(node, nullptr);
  dialog.tvDimensionMembers->expand(dialog.Model().IndexOf(node));
}

// Each test gets a fresh NavigatorWindow. The dialog is kept as a member so its selection can
// still be read after exec has returned.
class SelectMembersDialog : public ::testing::Test {
 protected:
  // Shows the dialog on the hierarchy, runs the user's part once the first members are read
  // and gives back how the dialog ended.
  int Run(const std::shared_ptr<adomd::Hierarchy>& hierarchy,
          const std::vector<std::string>& selection,
          std::function<void(TfrmSelectMembersForDisplayV3&)> user) {
    dialog = std::make_unique<TfrmSelectMembersForDisplayV3>(&window.Navigator());
    dialog->SetMembersMode(true);
    dialog->SetHierarchy(hierarchy);
    dialog->SetInitialSelection(selection);
    // The answer must be queued before exec, because exec blocks. The user's part must end by
    // clicking OK or Cancel, or exec never returns.
    AnswerMemberDialog(std::move(user));
    return dialog->exec();
  }

  NavigatorWindow window;
  // Declared after the window, so the dialog is destroyed before the window that owns its parent
  // navigator.
  std::unique_ptr<TfrmSelectMembersForDisplayV3> dialog;
};

// Customers has 12,093 members: opening reads its first level and the two below the first
// member, which opens; each expansion reads two levels further down.
TEST_F(SelectMembersDialog, ReadsALargeHierarchyAsItsBranchesOpen) {
  Run(HierarchyOf("Customers"), {}, [](TfrmSelectMembersForDisplayV3& dialog) {
    TMemberTreeModel& model = dialog.Model();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Members For Display");
    ASSERT_EQ(model.TopLevelCount(), 1);
    // 1 + 3 + 16 gives 20 nodes before any branch is opened by hand.
    EXPECT_EQ(model.LoadedNodes().size(), 1u + 3 + 16) << "All Customers, countries, states";
    EXPECT_TRUE(dialog.tvDimensionMembers->isExpanded(model.index(0, 0)));
    TNode* mexico = Find(model, "All Customers/Mexico");
    TNode* jalisco = Find(model, "All Customers/Mexico/Jalisco");
    ASSERT_NE(jalisco, nullptr);
    EXPECT_TRUE(model.hasChildren(model.IndexOf(mexico)));
    EXPECT_FALSE(model.hasChildren(model.IndexOf(jalisco))) << "its cities are not read yet";

    // Opening Mexico reads the two levels below it: its cities and their customers.
    Expand(dialog, mexico);
    EXPECT_TRUE(model.hasChildren(model.IndexOf(jalisco)));
    TNode* city = jalisco->Children.front().get();
    EXPECT_FALSE(city->Children.empty()) << "the customers of Mexico's cities are read";
    // The 20 nodes from the first read, plus Mexico's 12 cities and 1,980 customers, give 2,012
    // nodes.
    EXPECT_EQ(model.LoadedNodes().size(), 20u + 12 + 1980) << "Mexico's cities and customers";
    EXPECT_TRUE(Find(model, "All Customers/Canada/BC")->Children.empty());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Members For Display");
    dialog.btnCancel->click();
  });
}

// The search asks the provider, so customers of branches never opened are found without
// reading their levels: found members are ticked and their branches opened.
TEST_F(SelectMembersDialog, SearchTicksMembersAnywhereWithoutReadingWholeLevels) {
  // this is captured only to reach the window's prompt record.
  Run(HierarchyOf("Customers"), {}, [this](TfrmSelectMembersForDisplayV3& dialog) {
    TMemberTreeModel& model = dialog.Model();
    ASSERT_EQ(Find(model, "All Customers/Canada/BC")->Children.size(), 0u);
    // The padded, mixed-case text still has to find the customer, so the search matches without
    // regard to case or surrounding blanks.
    dialog.editSearch->setText("  alan GUTIERREZ ");
    QTest::keyClick(dialog.editSearch, Qt::Key_Return);
    TNode* kelowna = Find(model, "All Customers/Canada/BC/Kelowna/Alan Gutierrez");
    ASSERT_NE(kelowna, nullptr) << "found in a branch never opened";
    EXPECT_EQ(kelowna->State, Qt::Checked);
    // Walks from the found member's parent up to the top node; every ancestor must be open.
    for (const TNode* up = kelowna->Parent; up; up = up->Parent)
      EXPECT_TRUE(dialog.tvDimensionMembers->isExpanded(model.IndexOf(up))) << up->Caption;
    const std::vector<std::string> ticked = model.Selection(true);
    ASSERT_FALSE(ticked.empty());
    for (const TNode* node : model.LoadedNodes())
      if (node->State == Qt::Checked)
        EXPECT_NE(QString::fromStdString(node->Caption).indexOf("alan gutierrez", 0, Qt::CaseInsensitive), -1)
            << node->Caption;
    // 1,000 is far below the 12,093 customers, so a reading of the whole level would fail here.
    EXPECT_LT(model.LoadedNodes().size(), 1000u) << "the 12,093 customers were read whole";
    // The other cities of the branch are not read, yet they offer to open.
    for (const auto& city : kelowna->Parent->Parent->Children) {
      if (city.get() == kelowna->Parent)
        continue;
      EXPECT_TRUE(city->Children.empty()) << city->Caption;
      EXPECT_TRUE(model.hasChildren(model.IndexOf(city.get()))) << city->Caption;
    }

    // The Find button takes the same path as Return in the edit.
    dialog.editSearch->setText("no such customer");
    dialog.btnFind->click();
    EXPECT_EQ(window.Prompts().Texts(Kind::Information).back(),
              "No member's name holds \"no such customer\".");
    // The comparison is with the selection taken before this search, so a failed search must leave
    // the earlier ticks as they were.
    EXPECT_EQ(model.Selection(true), ticked) << "a search without result ticks nothing";
    dialog.btnCancel->click();
  });
}

// One member three levels down: its branch is open, it is ticked and its ancestors partly
// ticked; the result holds the ancestors unless only the lowest level is taken.
TEST_F(SelectMembersDialog, AnInitialSelectionDeepDownShowsItsBranch) {
  const int result = Run(
      HierarchyOf("Store"), {"[Store].[Canada].[BC].[Vancouver]"},
      [](TfrmSelectMembersForDisplayV3& dialog) {
        TMemberTreeModel& model = dialog.Model();
        TNode* vancouver = Find(model, "All Stores/Canada/BC/Vancouver");
        ASSERT_NE(vancouver, nullptr);
        EXPECT_EQ(vancouver->State, Qt::Checked);
        for (const TNode* up = vancouver->Parent; up; up = up->Parent) {
          // Every ancestor up to All Stores is partly ticked and open, so the deep member is
          // visible.
          EXPECT_EQ(up->State, Qt::PartiallyChecked) << up->Caption;
          EXPECT_TRUE(dialog.tvDimensionMembers->isExpanded(model.IndexOf(up))) << up->Caption;
        }
        // Branches that hold no selected member stay closed.
        EXPECT_FALSE(
            dialog.tvDimensionMembers->isExpanded(model.IndexOf(Find(model, "All Stores/USA"))));
        EXPECT_TRUE(dialog.chkOnlyTakeLowestLevel->isChecked())
            << "All Stores lies outside the selection";
        EXPECT_EQ(dialog.GetSelection(),
                  std::vector<std::string>{"[Store].[Canada].[BC].[Vancouver]"});
        // With the box cleared, the result lists the partly ticked ancestors from the top down,
        // ahead of Vancouver.
        dialog.chkOnlyTakeLowestLevel->setChecked(false);
        EXPECT_EQ(dialog.GetSelection(),
                  (std::vector<std::string>{"[Store].[All Stores]", "[Store].[Canada]",
                                            "[Store].[Canada].[BC]",
                                            "[Store].[Canada].[BC].[Vancouver]"}));
        dialog.btnOK->click();
      });
  EXPECT_EQ(result, mrOk);
}

// A tick on an open member ticks its members in open branches only; for 200 ms after it,
// ticks do not reach members of closed branches.
TEST_F(SelectMembersDialog, TicksCascadeIntoOpenBranches) {
  Run(HierarchyOf("Store"), {}, [](TfrmSelectMembersForDisplayV3& dialog) {
    TMemberTreeModel& model = dialog.Model();
    // The cascade window lasts this timer's 200 ms.
    EXPECT_EQ(dialog.timerDontAllowChildCheckedBasedOnParent->interval(), 200);
    TNode* canada = Find(model, "All Stores/Canada");
    // Only Canada is opened, so BC stays closed for the check below.
    Expand(dialog, canada);
    TNode* bc = Find(model, "All Stores/Canada/BC");
    TNode* vancouver = Find(model, "All Stores/Canada/BC/Vancouver");
    ASSERT_NE(vancouver, nullptr);
    ASSERT_FALSE(dialog.tvDimensionMembers->isExpanded(model.IndexOf(bc)));

    // Canada's open branch shows its states, so they take the tick; BC's cities are in a closed
    // branch and do not.
    EXPECT_TRUE(Tick(model, canada));
    for (const auto& state : canada->Children)
      EXPECT_EQ(state->State, Qt::Checked) << state->Caption;
    EXPECT_EQ(vancouver->State, Qt::Unchecked) << "BC is closed";
    // One ticked country among others leaves All Stores partly ticked.
    EXPECT_EQ(Find(model, "All Stores")->State, Qt::PartiallyChecked);

    ASSERT_TRUE(dialog.timerDontAllowChildCheckedBasedOnParent->isActive());
    // While the timer runs, the model refuses the tick and setData returns false.
    EXPECT_FALSE(Tick(model, vancouver)) << "inside the cascade window";
    EXPECT_EQ(vancouver->State, Qt::Unchecked);
    // Polls for up to 2,000 ms until the 200 ms window has passed, after which a tick is accepted
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(!model.InCascadeWindow(), 2000);
    EXPECT_TRUE(Tick(model, vancouver));
    EXPECT_EQ(vancouver->State, Qt::Checked);

    // Unticking a state of Canada leaves Canada partly ticked.
    EXPECT_TRUE(Tick(model, Find(model, "All Stores/Canada/ON"), Qt::Unchecked));
    EXPECT_EQ(canada->State, Qt::PartiallyChecked);
    dialog.btnCancel->click();
  });
}

// Expand reads the whole Store hierarchy, so Select All and Unselect All act on all 132 members.
TEST_F(SelectMembersDialog, ExpandCollapseSelectAndUnselect) {
  Run(HierarchyOf("Store"), {}, [](TfrmSelectMembersForDisplayV3& dialog) {
    TMemberTreeModel& model = dialog.Model();
    dialog.btnExpand->click();
    // 132 is every member of Store, from All Stores down to the stores.
    EXPECT_EQ(model.LoadedNodes().size(), 132u) << "the whole hierarchy";
    for (TNode* node : model.LoadedNodes()) {
      if (!node->Children.empty()) {
        EXPECT_TRUE(dialog.tvDimensionMembers->isExpanded(model.IndexOf(node))) << node->Caption;
      }
    }
    dialog.btnSelectAll->click();
    EXPECT_EQ(model.CheckedCount(), 132);
    dialog.btnUnselectAll->click();
    EXPECT_EQ(model.CheckedCount(), 0);
    dialog.btnCollapse->click();
    for (TNode* node : model.LoadedNodes())
      EXPECT_FALSE(dialog.tvDimensionMembers->isExpanded(model.IndexOf(node))) << node->Caption;
    dialog.btnCancel->click();
  });
}

// Select refuses more than 500 read members; OK asks above 500 ticked members and refuses
// above 900.
TEST_F(SelectMembersDialog, LimitsOf500And900Members) {
  const int result =
      Run(HierarchyOf("Customers"), {}, [this](TfrmSelectMembersForDisplayV3& dialog) {
        TMemberTreeModel& model = dialog.Model();
        TNode* mexico = Find(model, "All Customers/Mexico");
        // Opening Mexico brings the loaded nodes to 2,012, well above 500.
        Expand(dialog, mexico);
        // Select All is refused and ticks nothing, so the count below stays 0.
        dialog.btnSelectAll->click();
        EXPECT_EQ(
            window.Prompts().Texts(Kind::Error),
            std::vector<std::string>{
                "The current selection contains more members than can be displayed in the Grid "
                "View (Over 500).  Please limit the number of members selected."});
        EXPECT_EQ(model.CheckedCount(), 0);

        // Nuevo Leon, its 3 cities and its 500 customers: 504 ticked.
        TNode* nuevo_leon = Find(model, "All Customers/Mexico/Nuevo Leon");
        // Each city must be opened as well, so the tick on Nuevo Leon reaches its customers
        // through open branches.
        Expand(dialog, nuevo_leon);
        for (const auto& city : nuevo_leon->Children)
          Expand(dialog, city.get());
        EXPECT_TRUE(Tick(model, nuevo_leon));
        // 1 state + 3 cities + 500 customers = 504, just above the 500 at which OK asks.
        EXPECT_EQ(model.CheckedCount(), 504);
        // The warning's second button declines, so OK does not close the dialog.
        AnswerNextModal([](QWidget* modal) {
          ASSERT_NE(qobject_cast<TfrmAddingTooMuchDataWarning*>(modal), nullptr);
          static_cast<TfrmUI*>(modal)->btnSecond->click();
        });
        dialog.btnOK->click();
        EXPECT_TRUE(dialog.isVisible()) << "declined: the dialog stays";

        // Jalisco too: 999 ticked, more than the grid takes.
        QTRY_VERIFY_WITH_TIMEOUT(!model.InCascadeWindow(), 2000);
        TNode* jalisco = Find(model, "All Customers/Mexico/Jalisco");
        Expand(dialog, jalisco);
        for (const auto& city : jalisco->Children)
          Expand(dialog, city.get());
        EXPECT_TRUE(Tick(model, jalisco));
        EXPECT_GT(model.CheckedCount(), 900);
        // The first button accepts the warning, yet the count above 900 is still refused with an
        // error.
        AnswerNextModal([](QWidget* modal) { static_cast<TfrmUI*>(modal)->btnFirst->click(); });
        dialog.btnOK->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(window.Prompts().Texts(Kind::Error).back(),
                  "The current selection contains more members than can be displayed in the Grid "
                  "View (Over 900).  Please limit the number of members selected.");

        // Back to Nuevo Leon alone; accepted, the dialog closes.
        QTRY_VERIFY_WITH_TIMEOUT(!model.InCascadeWindow(), 2000);
        // Unticking Jalisco brings the count back to 504, where an accepted warning lets the
        // dialog close.
        EXPECT_TRUE(Tick(model, jalisco, Qt::Unchecked));
        AnswerNextModal([](QWidget* modal) { static_cast<TfrmUI*>(modal)->btnFirst->click(); });
        dialog.btnOK->click();
      });
  EXPECT_EQ(result, mrOk);
  // 504 ticked members plus the partly ticked All Customers and Mexico give 506.
  EXPECT_EQ(dialog->GetSelection().size(), 504u + 1 + 1) << "with All Customers and Mexico";
}

TEST_F(SelectMembersDialog, NothingTicked) {
  // Measures: at least one stays.
  Run(HierarchyOf("Measures"), {"[Measures].[Unit Sales]"},
      [this](TfrmSelectMembersForDisplayV3& dialog) {
        TMemberTreeModel& model = dialog.Model();
        // Measures is a flat list of 6 top-level members with no children.
        EXPECT_EQ(model.TopLevelCount(), 6) << "a flat list";
        EXPECT_FALSE(model.hasChildren(model.index(0, 0)));
        // Unticks the only selected measure, which leaves nothing ticked.
        EXPECT_TRUE(Tick(model, Find(model, "Unit Sales"), Qt::Unchecked));
        dialog.btnOK->click();
        EXPECT_EQ(window.Prompts().Texts(Kind::Information),
                  std::vector<std::string>{"You cannot remove all measures from the display."});
        EXPECT_TRUE(dialog.isVisible());
        dialog.btnCancel->click();
      });

  // Any other hierarchy: the user is asked; No stays, Yes closes with nothing.
  window.Prompts().Answer(TDialogResult::No);
  window.Prompts().Answer(TDialogResult::Yes);
  const int result = Run(HierarchyOf("Gender"), {}, [](TfrmSelectMembersForDisplayV3& dialog) {
    // The first OK gets No and the dialog stays; the second gets Yes and the dialog closes with
    // mrOk and an empty selection.
    dialog.btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.btnOK->click();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(dialog->GetSelection().empty());
  // The same confirmation is asked twice, once for each OK.
  EXPECT_EQ(window.Prompts().Texts(Kind::ConfirmYesNo),
            std::vector<std::string>(2,
                                     "You currently have no members selected for display for "
                                     "the current dimension. Do you wish to continue?"));
}

TEST_F(SelectMembersDialog, WithoutAHierarchyItCloses) {
  // No hierarchy is set, so exec shows the Information prompt and ends with mrCancel.
  TfrmSelectMembersForDisplayV3 dialog(&window.Navigator());
  EXPECT_EQ(dialog.exec(), mrCancel);
  EXPECT_EQ(window.Prompts().Texts(Kind::Information),
            std::vector<std::string>{"Invalid dimension name passed. This form will close."});
}

// From a dimension panel: the ticked members go to the axis chosen, as one undo step.
TEST(MemberSelection, TickedMembersShowOnTheGrid) {
  NavigatorWindow window;
  // Queued before the click below, which opens the dialog.
  AnswerMemberDialog([](TfrmSelectMembersForDisplayV3& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Members For Display");
    EXPECT_EQ(dialog.lblMembers->text().toStdString(), "");
    EXPECT_EQ(dialog.lblInstructions->text().toStdString(),
              "Select the items you wish to have displayed on the grid.");
    EXPECT_TRUE(dialog.rbAddToRows->isChecked());
    EXPECT_FALSE(dialog.chkOnlyTakeLowestLevel->isChecked());
    TMemberTreeModel& model = dialog.Model();
    // Canada is ticked while its branch is closed, so the tick does not spread to its states.
    EXPECT_TRUE(Tick(model, Find(model, "All Stores/Canada")));
    EXPECT_TRUE(Tick(model, Find(model, "All Stores/USA/WA")));
    dialog.chkOnlyTakeLowestLevel->setChecked(true);
    dialog.rbAddToCols->click();
    dialog.btnOK->click();
  });
  // Kept so the check after Undo can compare against the whole grid.
  const std::string before = window.GridText();
  QTest::mouseClick(window.Panel("Store").SelectMembersImage, Qt::LeftButton);
  // Canada and WA become the column members beside Unit Sales, with the calendar years on the
  // rows.
  EXPECT_EQ(window.GridText(),
            "- | Store Measures\n"
            "- | Canada WA\n"
            "Calendar | Unit Sales -\n"
            "2023 | 19,797.00 5,348.00\n"
            "2024 | 20,080.00 5,314.00\n"
            "2025 | 19,629.00 5,414.00\n"
            "2026 | 0 0\n");
  gDisplayManager->Undo();
  EXPECT_EQ(window.GridText(), before);
}

// A dimension of several hierarchies asks which one first; the default one is bold.
TEST(MemberSelection, TheHierarchyIsChosenFirst) {
  NavigatorWindow window;
  // Time has two hierarchies, so the click opens the hierarchy menu instead of the dialog.
  QTest::mouseClick(window.Panel("Time").SelectMembersImage, Qt::LeftButton);
  QMenu* menu = window.Navigator().pmSelectHiearchy;
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Calendar");
  EXPECT_TRUE(menu->actions()[0]->font().bold());
  EXPECT_EQ(menu->actions()[1]->text().toStdString(), "Weekly");
  EXPECT_FALSE(menu->actions()[1]->font().bold());
  // Queued before the action is triggered, because triggering it opens the dialog.
  AnswerMemberDialog([](TfrmSelectMembersForDisplayV3& dialog) {
    EXPECT_EQ(dialog.Hierarchy()->UniqueName(), "[Time].[Weekly]");
    dialog.btnCancel->click();
  });
  // Choosing the second action opens the dialog on the Weekly hierarchy, not on the default
  // Calendar one.
  menu->actions()[1]->trigger();
  menu->close();
}

}  // namespace
