/*
 * Checks the argument lists that SendMail and SendMailWithFile hand to xdg-email, and the one
 * OpenWithAssociatedProgram hands to xdg-open, along with the true or false each call reports.
 * ScriptedCommand stands in for the named command while it lives: it records each call's arguments
 * and returns the exit code it is given. MissingCommand makes the command absent. So each test
 * builds one of these before calling and reads Calls() afterwards.
 */
#include "publish/send_mail.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "publish/associated_program.h"
#include "support/scripted_command.h"

namespace {

using Arguments = std::vector<std::string>;

// Writes one byte so the file exists on disk, and returns the full path inside the temporary
// directory, which the expected arguments compare against.
QString MakeFile(const QTemporaryDir& dir, const QString& name) {
  QFile file(dir.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  return file.fileName();
}

TEST(SendMailTest, HandsSubjectBodyRecipientAndOneAttachPerFileToXdgEmail) {
  QTemporaryDir dir;
  const QString report = MakeFile(dir, "report one.html");
  const QString chart = MakeFile(dir, "chart.jpg");
  struct Case {
    QString recipient;
    QStringList files;
    Arguments tail;  // what follows the subject and the body
  };
  const std::vector<Case> cases = {
      {"", {}, {}},
      {"  ", {report}, {"--attach", report.toStdString()}},
      {" ann@example.org ",
       {report, chart},
       {"--attach", report.toStdString(), "--attach", chart.toStdString(), "ann@example.org"}},
  };
  for (const Case& c : cases) {
    ScriptedCommand mail_client("xdg-email");
    EXPECT_TRUE(
        SendMail("Emailing Tom & Jerry's \"sales\"", "Line one\nLine two", c.recipient, c.files));
    Arguments expected = {"--utf8", "--subject", "Emailing Tom & Jerry's \"sales\"", "--body",
                          "Line one\nLine two"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(mail_client.Calls(), std::vector<Arguments>{expected}) << c.recipient.toStdString();
  }
}

TEST(SendMailTest, AnEmptySubjectOrBodyIsLeftOutAsXdgEmailRefusesIt) {
  ScriptedCommand mail_client("xdg-email");
  // Both empty still counts as success and the call carries only --utf8; with an empty subject and
  // body "b", --subject is dropped but --body is kept.
  EXPECT_TRUE(SendMail("", "", "", {}));
  EXPECT_TRUE(SendMail("", "b", "", {}));
  EXPECT_EQ(mail_client.Calls(), (std::vector<Arguments>{{"--utf8"}, {"--utf8", "--body", "b"}}));
}

TEST(SendMailTest, AttachmentsGoByAbsolutePath) {
  QTemporaryDir dir;
  MakeFile(dir, "view.TelluxView");
  const QString previous = QDir::currentPath();
  // The relative name resolves against the current directory, so that directory is switched here
  // and restored before the first ASSERT can end the test.
  QDir::setCurrent(dir.path());
  ScriptedCommand mail_client("xdg-email");
  EXPECT_TRUE(SendMail("s", "", "", {"view.TelluxView"}));
  QDir::setCurrent(previous);
  // ASSERT stops here when no call was made, so the [0] below never reads past the end.
  ASSERT_EQ(mail_client.Calls().size(), 1u);
  EXPECT_EQ(mail_client.Calls()[0].back(),
            QDir(dir.path()).absoluteFilePath("view.TelluxView").toStdString());
}

TEST(SendMailTest, ReportsFailureWhenNoMailClientAnswers) {
  {
    // xdg-email's codes for a missing tool and a failed action.
    for (int code : {3, 4}) {
      ScriptedCommand mail_client("xdg-email");
      mail_client.SetExitCode(code);
      EXPECT_FALSE(SendMail("s", "b", "", {})) << code;
      EXPECT_EQ(mail_client.Calls().size(), 1u);
    }
  }
  // With xdg-email absent altogether, SendMail reports false as it does for exit codes 3 and 4.
  MissingCommand no_xdg_email("xdg-email");
  EXPECT_FALSE(SendMail("s", "b", "", {}));
}

TEST(SendMailTest, SendMailWithFileAttachesTheFileOnlyWhenItExists) {
  QTemporaryDir dir;
  const QString view = MakeFile(dir, "My View.TelluxView");
  ScriptedCommand mail_client("xdg-email");
  // The subject keeps its leading space; only whether the file exists decides if --attach appears.
  EXPECT_TRUE(SendMailWithFile(" My View", "", "", view));
  // A path that was never created still gives success, just without --attach.
  EXPECT_TRUE(SendMailWithFile("Gone", "", "", dir.filePath("gone.TelluxView")));
  EXPECT_EQ(
      mail_client.Calls(),
      (std::vector<Arguments>{{"--utf8", "--subject", " My View", "--attach", view.toStdString()},
                              {"--utf8", "--subject", "Gone"}}));
}

TEST(OpenWithAssociatedProgramTest, OpensTheTrimmedNameAndReportsTheOpenersAnswer) {
  QTemporaryDir dir;
  const QString report = MakeFile(dir, "report.rtf");
  {
    ScriptedCommand opener("xdg-open");
    // The padded path is trimmed before it reaches xdg-open, as the first recorded argument is the
    // plain path.
    EXPECT_TRUE(OpenWithAssociatedProgram("  " + report + " "));
    opener.SetExitCode(4);
    EXPECT_FALSE(OpenWithAssociatedProgram(report));
    EXPECT_EQ(opener.Calls(),
              (std::vector<Arguments>{{report.toStdString()}, {report.toStdString()}}));
    // A name of spaces alone trims to empty and returns false without running xdg-open, so the
    // call count stays at two.
    EXPECT_FALSE(OpenWithAssociatedProgram("   "));
    EXPECT_EQ(opener.Calls().size(), 2u);
  }
  MissingCommand no_xdg_open("xdg-open");
  EXPECT_FALSE(OpenWithAssociatedProgram(report));
}

}  // namespace
