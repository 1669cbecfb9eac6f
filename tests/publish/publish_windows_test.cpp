// "Publish Report" and "Send View" driven from the main window on the sample cube, with a
// recording stand-in for the mail client and for the program that opens files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "app/globals.h"
#include "app/main_window.h"
#include "base/text.h"
#include "config/ravenel_config.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "publish/windows/export_form.h"
#include "publish/windows/view_filename_for_sending_form.h"
#include "report_readers.h"
#include "support/modal_answer.h"
#include "support/program_folder.h"
#include "support/scripted_command.h"
#include "support/scripted_user_interface.h"

namespace {

using Kind = ScriptedUserInterface::Kind;
using Arguments = std::vector<std::string>;

// The scripted interface records these lines as information after a publish attempt. The tests
// compare whole recorded lists, so each attempt's line is added after the ones before it.
const char* const kExported = "Data successfully exported";
const char* const kExportFailed =
    "Error during export. Please ensure the filename you select is writable.";

// The grid's texts as the HTML page shows them, row by row.
std::vector<std::vector<std::string>> ShownTexts(const TDisplayGrid& grid) {
  // A cell whose text is empty or only blanks is expected as one space, because a blank cell is
  // written as a single non-breaking space and the HTML reader turns that into a blank. Other
  // texts are kept untrimmed.
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < grid.RowCount(); ++row) {
    auto& cells = rows.emplace_back();
    for (int col = 0; col < grid.ColCount(); ++col)
      cells.push_back(base::Trim(grid.Text(col, row)).empty() ? " " : grid.Text(col, row));
  }
  return rows;
}

// The texts of a worksheet from its first row on, numbers in the format the grid shows.
std::vector<std::string> WorkbookColumnA(const TWorkbook& book, size_t from) {
  // Only the first column is read. Callers pass 2 for a titled workbook, where the title and the
  // row after it come before the grid, and 0 otherwise.
  std::vector<std::string> texts;
  for (size_t row = from; row < book.Rows.size(); ++row)
    texts.push_back(book.Rows[row][0].Value.toString().toStdString());
  return texts;
}

class PublishWindowsTest : public ::testing::Test {
 protected:
  // The scripted interface goes into the globals, and a raw pointer to it stays here for reading
  // what was said. The report and view folders point inside the test's program folder, and the
  // view folder is made here so sends start with it present.
  void SetUp() override {
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    ui = scripted.get();
    InitGlobals(std::move(scripted));
    gConfig->ReportDir = folder.File("My Reports");
    gConfig->DefaultViewFolder = folder.File("My Views");
    QDir().mkpath(QString::fromStdString(gConfig->DefaultViewFolder));
    TStartOptions options;
    options.CubeFiles << QString::fromStdString(BinDir() + "/Local Cubes/Sales.cub");
    // The window opens the sample cube from the start options. Events are processed so the grid is
    // built before a test looks at it.
    window = std::make_unique<TfrmMain>(nullptr, options);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window is destroyed before the globals it uses are freed.
    window.reset();
    FreeGlobals();
  }

  const TDisplayGrid& Grid() const { return *gDisplayManager->Grid(); }
  std::vector<std::string> Texts(Kind kind) const { return ui->Texts(kind); }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
  std::unique_ptr<TfrmMain> window;
  // Both commands record each call's arguments instead of running a real program. The mail
  // client's exit code can be set to make a send fail.
  ScriptedCommand mail_client{"xdg-email"};
  ScriptedCommand opener{"xdg-open"};
};

TEST_F(PublishWindowsTest, TheToolbarButtonOpensPublishReportWhichPublishesAndOpensTheFile) {
  ASSERT_TRUE(window->acExportCube->isEnabled());
  EXPECT_EQ(window->acExportCube->text().toStdString(), "&Publish Report...");
  auto* button = window->tbMainToolbar->findChild<QToolButton*>("tbbExport");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip().toStdString(), "Publish Report");
  const QString report = QString::fromStdString(folder.File("My Reports/sales.html"));

  // seen proves the callback ran. Without it, an export that never opened the form would pass,
  // since the checks inside would never run.
  bool seen = false;
  // The callback runs when the next modal window opens, while the click below is still inside the
  // form's loop, so everything here happens with the form shown.
  AnswerNextModal([&](QWidget* modal) {
    auto* form = qobject_cast<TfrmExport*>(modal);
    ASSERT_NE(form, nullptr);
    seen = true;
    EXPECT_EQ(form->windowTitle().toStdString(), "Publish Report");
    EXPECT_TRUE(form->rbHTML->isChecked());
    EXPECT_TRUE(form->chkReportTitle->isChecked());
    EXPECT_TRUE(form->editFilename->isReadOnly());
    EXPECT_EQ(form->editReportTitle->maxLength(), 200);
    // No chart is shown in the main window: the chart box is off, with the note why.
    EXPECT_FALSE(form->chkIncludeGraphInExport->isEnabled());
    EXPECT_FALSE(form->chkIncludeGraphInExport->isChecked());
    EXPECT_TRUE(form->lblGraphDisabledNote->isVisible());
    EXPECT_EQ(form->lblGraphDisabledNote->text().toStdString(),
              "Note: graph must be visible within the application to be available to export");
    EXPECT_TRUE(form->btnNext->isDefault());
    // The title box follows "Display Header In Report".
    form->chkReportTitle->click();
    EXPECT_FALSE(form->editReportTitle->isEnabled());
    form->chkReportTitle->click();
    EXPECT_TRUE(form->editReportTitle->isEnabled());
    form->editReportTitle->setText("Unit sales by year");

    // Next with an empty file name must refuse with an error and leave the form open.
    form->btnNext->click();
    EXPECT_EQ(Texts(Kind::Error), std::vector<std::string>{"Please select a Filename."});
    EXPECT_TRUE(form->isVisible()) << "the window stays open for a file name";

    // Browse: the report folder was made, the filter follows the format, a new name is taken.
    AnswerNextModal([&](QWidget* dialog_widget) {
      auto* dialog = qobject_cast<QFileDialog*>(dialog_widget);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->nameFilters(), QStringList{"HTML (*.html)"});
      EXPECT_EQ(QDir(dialog->directory()).absolutePath(),
                QString::fromStdString(folder.File("My Reports")));
      // The bare name "sales" must come back as sales.html in the report folder, so the extension
      // is taken from the chosen format.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("sales");
      static_cast<QDialog*>(dialog)->accept();
    });
    form->btnSelectFile->click();
    EXPECT_EQ(form->editFilename->text(), report);
    form->btnNext->click();
  });
  window->tbMainToolbar->widgetForAction(window->acExportCube)->setFocus();
  static_cast<QToolButton*>(button)->click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(Texts(Kind::Information), std::vector<std::string>{kExported});
  // With the mail box unchecked, the finished report goes to the opener with its path as the only
  // argument.
  EXPECT_EQ(opener.Calls(), std::vector<Arguments>{{report.toStdString()}});
  EXPECT_TRUE(mail_client.Calls().empty());
  const THtmlPage page = ReadHtmlPage(report);
  EXPECT_EQ(page.Title, "Unit sales by year");
  EXPECT_EQ(page.Cells, ShownTexts(Grid()));
}

// With the chart shown under the grid, Publish Report offers it and the page carries the
// chart's picture beside it.
TEST_F(PublishWindowsTest, AShownChartGoesIntoTheReport) {
  // Showing the chart is what makes the export form enable and check its chart box.
  window->acShowHideGraph->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(window->ChartShown());
  const QString report = QString::fromStdString(folder.File("My Reports/chart.html"));
  AnswerNextModal([&](QWidget* modal) {
    auto* form = qobject_cast<TfrmExport*>(modal);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->chkIncludeGraphInExport->isEnabled());
    EXPECT_TRUE(form->chkIncludeGraphInExport->isChecked());
    form->editFilename->setText(report);
    form->btnNext->click();
  });
  window->acExportCube->trigger();
  EXPECT_EQ(Texts(Kind::Information), std::vector<std::string>{kExported});
  const THtmlPage page = ReadHtmlPage(report);
  EXPECT_EQ(page.Cells, ShownTexts(Grid()));
  ASSERT_EQ(page.Pictures.size(), 1u);
  // The picture source is relative, so it is resolved against the report's folder. The saved chart
  // is expected at 800 by 400 pixels.
  const QImage chart(QFileInfo(report).dir().filePath(QString::fromStdString(page.Pictures[0])));
  EXPECT_EQ(chart.size(), QSize(800, 400));
}

TEST_F(PublishWindowsTest, EachFormatWithAndWithoutTitlePublishedAndMailedOrOpened) {
  // Each case picks a format, whether the title is written, and whether the result is mailed or
  // opened. Together the cases cover all three formats and both outcomes.
  struct Case {
    const char* file;
    TReportFormat format;
    bool title;
    bool email;
  } cases[] = {
      {"a.html", TReportFormat::Html, false, true},  {"b.xlsx", TReportFormat::Excel, true, false},
      {"c.xlsx", TReportFormat::Excel, false, true}, {"d.rtf", TReportFormat::Rtf, true, true},
      {"e.rtf", TReportFormat::Rtf, false, false},
  };
  // These count the calls so far, since both recorders keep every call across the loop's cases.
  size_t mails = 0, opens = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh form per case, owned by the window, so no choice carries over from the case before.
    TfrmExport form(window.get());
    form.show();
    (c.format == TReportFormat::Excel ? form.rbExcel
     : c.format == TReportFormat::Rtf ? form.rbRTF
                                      : form.rbHTML)
        ->click();
    const QString file = QString::fromStdString(folder.File(c.file));
    // The name is padded with blanks. Attachments and the recorded calls show it is trimmed before
    // use.
    form.editFilename->setText(" " + file + " ");
    form.chkReportTitle->setChecked(c.title);
    form.editReportTitle->setText("Sales & more");
    form.chkEmailWhenComplete->setChecked(c.email);
    form.btnNext->click();
    EXPECT_FALSE(form.isVisible()) << "publishing closes the window";
    EXPECT_EQ(form.Attachments(), QStringList{file});
    EXPECT_EQ(Texts(Kind::Information).back(), kExported);
    if (c.email) {
      ASSERT_EQ(mail_client.Calls().size(), mails + 1);
      // The subject is "Emailing " followed by the file path. Attached shows the file had content
      // when it was handed to the mail client.
      EXPECT_EQ(mail_client.Calls()[mails],
                (Arguments{"--utf8", "--subject", "Emailing " + file.toStdString(), "--attach",
                           file.toStdString()}));
      EXPECT_FALSE(mail_client.Attached(mails, 0).empty());
      ++mails;
    } else {
      ASSERT_EQ(opener.Calls().size(), opens + 1);
      EXPECT_EQ(opener.Calls()[opens], Arguments{file.toStdString()});
      ++opens;
    }
    // This is the text of the first column in the first row below the fixed rows, which the RTF
    // text must contain.
    const std::string first_header = base::Trim(Grid().Text(0, Grid().FixedRows()));
    switch (c.format) {
      case TReportFormat::Html:
        EXPECT_EQ(ReadHtmlPage(file).Cells, ShownTexts(Grid()));
        break;
      case TReportFormat::Excel: {
        const TWorkbook book = ReadWorkbook(file);
        // Without a title, A1 is empty, and a null value reads as an empty string.
        EXPECT_EQ(book.Rows[0][0].Value.toString().toStdString(), c.title ? "Sales & more" : "");
        std::vector<std::string> column_a;
        for (int row = 0; row < Grid().RowCount(); ++row)
          column_a.push_back(Grid().Text(0, row));
        // Column A must repeat every grid row's first text exactly as shown, after the title rows
        // when they are present.
        EXPECT_EQ(WorkbookColumnA(book, c.title ? 2 : 0), column_a);
        break;
      }
      case TReportFormat::Rtf: {
        const QString text = ReadRtfText(file);
        EXPECT_EQ(text.contains("Sales & more"), c.title);
        EXPECT_TRUE(text.contains(QString::fromStdString(first_header)));
        break;
      }
    }
  }
  // No case may have raised an error.
  EXPECT_TRUE(Texts(Kind::Error).empty());
}

TEST_F(PublishWindowsTest, FailuresSayWhyAndLeaveNoFile) {
  {
    // A folder that does not exist: the failure message, nothing opened or mailed.
    TfrmExport form(window.get());
    form.show();
    form.rbRTF->click();
    form.editFilename->setText(QString::fromStdString(folder.File("gone/report.rtf")));
    form.chkEmailWhenComplete->setChecked(true);
    form.btnNext->click();
    // The missing folder makes the publish fail, yet the form still closes. With nothing written,
    // neither the mail client nor the opener runs.
    EXPECT_EQ(Texts(Kind::Information), std::vector<std::string>{kExportFailed});
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.isEnabled());
  }
  EXPECT_TRUE(mail_client.Calls().empty());
  EXPECT_TRUE(opener.Calls().empty());
  {
    // A mail client that does not answer: the report stands, nothing more is said.
    mail_client.SetExitCode(3);
    TfrmExport form(window.get());
    form.show();
    form.editFilename->setText(QString::fromStdString(folder.File("report.html")));
    form.chkEmailWhenComplete->setChecked(true);
    form.btnNext->click();
    // The list keeps the earlier failure line and adds one success line. The mail client's exit
    // code 3 adds nothing, though the client was still called once.
    EXPECT_EQ(Texts(Kind::Information), (std::vector<std::string>{kExportFailed, kExported}));
    EXPECT_EQ(mail_client.Calls().size(), 1u);
    EXPECT_TRUE(folder.Exists("report.html"));
  }
  // With the cube closed there is no grid: the window says so and stays open.
  window->acCloseCube->trigger();
  // Closing the cube disables the action, so its handler is called directly to reach the check for
  // an open cube.
  EXPECT_FALSE(window->acExportCube->isEnabled());
  window->acExportCubeExecute();
  EXPECT_EQ(Texts(Kind::Error),
            std::vector<std::string>{"There is currently no cube open for export. Please open a "
                                     "cube before exporting."});
  // Without a grid the form still opens, but there is nothing to export. The form stays open and
  // no file is written.
  gDisplayManager->SetGrid(nullptr);
  {
    TfrmExport form(window.get());
    form.show();
    form.editFilename->setText(QString::fromStdString(folder.File("none.html")));
    form.btnNext->click();
    EXPECT_EQ(Texts(Kind::Error).back(),
              "There is no active display to export. Please return to the main screen and "
              "build a display then return here to export.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(folder.Exists("none.html"));
  }
}

// Sends a view through the main window's command: the name typed, the keep-a-copy box set,
// then Send.
void SendView(TfrmMain& window, const QString& name, bool keep_copy) {
  // Checks the dialog's title, its size, the unticked keep-copy box and the focus on the name
  // field before filling it in. If seen stays false, the trigger opened no dialog.
  bool seen = false;
  AnswerNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmViewFilenameForSending*>(modal);
    ASSERT_NE(dialog, nullptr);
    seen = true;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Hexvane - Send View");
    EXPECT_EQ(dialog->size(), QSize(390, 138));
    EXPECT_FALSE(dialog->chkSaveCopy->isChecked());
    EXPECT_EQ(dialog->focusWidget(), dialog->editViewName);
    dialog->editViewName->setText(name);
    dialog->chkSaveCopy->setChecked(keep_copy);
    dialog->btnOK->click();
  });
  window.acSendView->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(PublishWindowsTest, SendViewMailsTheSavedViewAndKeepsItOnlyWhenAsked) {
  EXPECT_EQ(window->acSendView->text().toStdString(), "Sen&d View");
  ASSERT_TRUE(window->acSendView->isEnabled());
  const std::string views = gConfig->DefaultViewFolder;
  struct Case {
    const char* name;
    bool keep;
  } cases[] = {{"  Leading blanks", false}, {"Kept", true}};
  // Calls are compared by index because the recorder keeps every call.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SendView(*window, c.name, c.keep);
    // The name is used untrimmed, so the leading blanks stay in both the file name and the
    // subject.
    const std::string file = views + "/" + c.name + ".TelluxView";
    ASSERT_EQ(mail_client.Calls().size(), i + 1);
    EXPECT_EQ(mail_client.Calls()[i], (Arguments{"--utf8", "--subject", c.name, "--attach", file}));
    // Attached gives the file's content as recorded at the time of the call, which still exists
    // after the file itself is removed.
    EXPECT_NE(mail_client.Attached(i, 0).find("Sales"), std::string::npos)
        << "the attached view names its cube";
    // The saved view remains only when the keep-copy box was ticked.
    EXPECT_EQ(std::filesystem::exists(file), c.keep);
  }
  EXPECT_TRUE(ui->Prompts().empty()) << "sending says nothing";
}

TEST_F(PublishWindowsTest, SendViewRefusesABlankNameAndSendsNothingWhenTheViewIsNotSaved) {
  bool seen = false;
  AnswerNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmViewFilenameForSending*>(modal);
    ASSERT_NE(dialog, nullptr);
    seen = true;
    // A name of only blanks counts as no name.
    dialog->editViewName->setText("   ");
    dialog->btnOK->click();
    EXPECT_EQ(Texts(Kind::Error), std::vector<std::string>{"Please enter a view name."});
    EXPECT_TRUE(dialog->isVisible());
    // Cancelling must end the dialog without sending anything.
    dialog->btnCancel->click();
  });
  window->acSendView->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(mail_client.Calls().empty());

  // A view folder that cannot be made (a file stands in its way): nothing is saved, sent or
  // said.
  const std::string views = gConfig->DefaultViewFolder;
  // A plain file named "in the way" makes the folder beneath it impossible to create.
  folder.Write("in the way", "");
  gConfig->DefaultViewFolder = folder.File("in the way") + "/My Views";
  SendView(*window, "Nowhere", false);
  EXPECT_TRUE(mail_client.Calls().empty());
  // The one prompt is the blank-name error from above, so the failed save added none.
  EXPECT_EQ(ui->Prompts().size(), 1u);

  // A new user's missing view folder is made; a mail client that does not answer leaves the
  // file removed all the same unless kept.
  std::filesystem::remove_all(views);
  gConfig->DefaultViewFolder = views;
  mail_client.SetExitCode(3);
  SendView(*window, "Unanswered", false);
  EXPECT_EQ(mail_client.Calls().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(views));
  // With exit code 3 the unkept file is still removed, and no prompt is added.
  EXPECT_FALSE(std::filesystem::exists(views + "/Unanswered.TelluxView"));
  EXPECT_EQ(ui->Prompts().size(), 1u);
}

}  // namespace
