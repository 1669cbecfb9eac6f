#pragma once

// The copy-cube wizard's pages that only show or choose: the filter choice, the summary, the
// building page and the two endings. The storage page has a file of its own.

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>

#include "forms/content_form.h"

// Page 0: keep only the filtered members, or copy the whole cube.
class TfrmCEWizardFilter : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCEWizardFilter(QWidget* parent = nullptr);

  QRadioButton* rbYes;
  QRadioButton* rbNo;
  QPlainTextEdit* memFilterSummary;
};

// Page 2: what will be copied.
class TfrmCEWizardCubeSummary : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCEWizardCubeSummary(QWidget* parent = nullptr);
  // Shows the summary and, when the cube has calculated measures, the warning that they are
  // left out.
  void Fill(const QString& summary, bool has_calculated_measures);

  QPlainTextEdit* memSummary;
  QLabel* lblWarning;
  QLabel* lblWarningText;
};

// Page 3: the build runs; a moving bar shows it is alive.
class TfrmCEWizardFromConnectionInfoBuildingScreen : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCEWizardFromConnectionInfoBuildingScreen(QWidget* parent = nullptr);
  void StartAnimation();
  void StopAnimation();
  bool Animating() const { return animating_; }

  QLabel* lblBuilding;
  QProgressBar* pbBuilding;

 private:
  bool animating_ = false;
};

// Page 4: the copy was made; the mail image sends it.
class TfrmCEWizardFinishedScreen : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCEWizardFinishedScreen(QWidget* parent = nullptr);

  // The copy that was made, which the mail image attaches.
  QString CopyFile;
  QLabel* lblFinished;
  QToolButton* imgEmail;

  // Opens a new mail in the user's mail client with the copy attached; says so when no mail
  // client answers.
  void imgEmailClick();
};

// Page 5: the build failed.
class TfrmCEWizardFinishedWithError : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCEWizardFinishedWithError(QWidget* parent = nullptr);

  QLabel* lblError;
};
