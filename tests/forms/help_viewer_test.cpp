// The help pages shipped with the program, shown as the windows open them.
#include "forms/help_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest/QTest>
#include <filesystem>

#include "support/modal_answer.h"
#include "support/program_folder.h"

namespace {

// Returns the "helpBrowser" of the first visible top-level window that has one; hidden windows are
// skipped, so a help window closed by an earlier step is not found.
QTextBrowser* HelpBrowser() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* browser = top->findChild<QTextBrowser*>("helpBrowser"); browser && top->isVisible())
      return browser;
  return nullptr;
}

// A program folder holding the shipped help pages.
class HelpTest : public ::testing::Test {
 protected:
  // The help pages go into the temporary program folder; the missing-page test expects this
  // folder's help path in its message.
  void SetUp() override { std::filesystem::copy(ResourcesDir() + "/help", folder.File("help")); }
  // Closes the help window so that the next test's HelpBrowser does not find a window left by this
  // one.
  void TearDown() override {
    if (QTextBrowser* browser = HelpBrowser())
      browser->window()->close();
  }
  TestProgramFolder folder;
};

TEST_F(HelpTest, EveryTopicTheWindowsOpenIsAPageWhoseLinksLeadToPages) {
  const char* const topics[] = {"introduction.htm", "connecting to a cube.htm", "connect_as.htm",
                                "connecting to a cube_http.htm", "grid view.htm",
                                "grid menu.htm", "calc_measures.htm"};
  // The capture stops at a quote or '#', so "page.htm#part" checks page.htm and a link to an
  // anchor in the same page is skipped.
  const QRegularExpression link("href=\"([^\"#]+)");
  for (const char* topic : topics) {
    ShowHelpTopic(topic);
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr) << topic;
    EXPECT_EQ(browser->source().fileName().toStdString(), topic);
    EXPECT_FALSE(browser->documentTitle().isEmpty()) << topic;
    EXPECT_GT(browser->toPlainText().size(), 400) << topic << " says too little to help";
    const QString html = QString::fromStdString(folder.Read("help/" + std::string(topic)));
    for (auto match = link.globalMatch(html); match.hasNext();) {
      // Percent-decoding turns "%20" into a space, which file names such as "grid view.htm" need.
      const QString target = QUrl::fromPercentEncoding(match.next().captured(1).toUtf8());
      // Links starting with "http" point outside the folder and are not checked.
      if (target.startsWith("http"))
        continue;
      EXPECT_TRUE(folder.Exists("help/" + target.toStdString()))
          << topic << " links to the missing " << target.toStdString();
    }
  }
}

TEST_F(HelpTest, HelpOpenedFromAModalDialogCanBeUsedAndOutlivesIt) {
  QPointer<QTextBrowser> browser;
  // AnswerNextModal runs this callback while the dialog below is in exec, so the help is opened
  // from inside a modal loop.
  AnswerNextModal([&](QWidget* modal) {
    ShowHelpTopic("introduction.htm");
    browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    QWidget* help = browser->window();
    // A window this small makes the page scroll, so the keys have something to move.
    help->resize(300, 120);  // the page needs scrolling
    browser->setFocus();
    // Lets the resize and focus take effect before the keys arrive.
    QApplication::processEvents();
    // Keys as the window system delivers them, which a blocked window never receives.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_PageDown, Qt::Key_End})
      QTest::keyClick(help->windowHandle(), key);
    EXPECT_GT(browser->verticalScrollBar()->value(), 0) << "the help window is blocked";
    modal->close();
  });
  {
    QDialog dialog;
    dialog.exec();
  }
  // Runs the close and any deletions left by the dialog; QPointer turns null if the browser was
  // deleted.
  QApplication::processEvents();
  ASSERT_FALSE(browser.isNull()) << "the help window went with the dialog";
  EXPECT_TRUE(browser->window()->isVisible());
  // No parent widget: the help window is a window of its own, not one owned by the dialog.
  EXPECT_EQ(browser->window()->parentWidget(), nullptr);
}

TEST_F(HelpTest, AMissingPageSaysWhichOneAndWhere) {
  ShowHelpTopic("no such page.htm");
  QTextBrowser* browser = HelpBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains("no such page.htm"));
  EXPECT_TRUE(browser->toPlainText().contains(QString::fromStdString(folder.Path() + "help")));
}

}  // namespace
