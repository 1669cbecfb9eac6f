#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>
#include <string>
#include <vector>

#include "forms/content_form.h"
#include "localcube/create_local_cube.h"
#include "localcube/windows/ce_wizard_save_to_location.h"
#include "localcube/windows/copy_cube_wizard_pages.h"

// The wizard that copies the open cube into a local cube file: the filter choice, where to
// store it, a summary, the build (which Cancel stops, keeping no file) and its outcome.
class TfrmCopyCubeWizard : public TContentForm {
  Q_OBJECT
 public:
  enum Page { kFilter, kSaveTo, kSummary, kBuilding, kFinished, kFinishedWithError };

  explicit TfrmCopyCubeWizard(QWidget* parent = nullptr);
  ~TfrmCopyCubeWizard() override;
  bool ApplyTheme(const TTheme* theme) override;

  // Opens the builder's connection on the source's connection string; false when it fails
  // (the connection has said why).
  bool OpenSource(std::shared_ptr<TCubeConnectionString> connection_string);
  // The cube to copy: selected on the builder's connection, its measures and dimensions
  // loaded; the copy's name is the cube's with blanks for "_".
  void SetCubeName(const std::string& cube_name);
  // The view's slicer entries; with none the wizard starts on the storage page.
  void SetFilterEntries(const std::vector<std::string>& entries);

  int CurrentPage() const { return current_page_; }
  bool Completed() const { return completed_; }
  const std::vector<int>& PageHistory() const { return page_history_; }
  TCreateLocalCubeUsingGlobalCreate& Builder() { return *builder_; }

  QLabel* lblHeaderTop;
  QLabel* lblHeaderSubDisplay;
  QLabel* imgHelp;
  QStackedWidget* wcMain;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnCancel;

  TfrmCEWizardFilter* pageFilter;
  TfrmCEWizardFromSaveToLocation* pageSaveTo;
  TfrmCEWizardCubeSummary* pageSummary;
  TfrmCEWizardFromConnectionInfoBuildingScreen* pageBuilding;
  TfrmCEWizardFinishedScreen* pageFinished;
  TfrmCEWizardFinishedWithError* pageFinishedWithError;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPage(int index);
  void MoveTo(int index, bool record = true);
  void btnNextClick();
  void btnBackClick();
  void btnCancelClick();
  void Build();
  bool HasCalculatedMeasures() const;

  TTheme standard_theme_ = StandardTheme();
  std::unique_ptr<TCreateLocalCubeUsingGlobalCreate> builder_;
  std::vector<std::string> filter_entries_;
  std::vector<int> page_history_{kFilter};
  int current_page_ = kFilter;
  bool completed_ = false;
  bool building_ = false;
  bool cancel_requested_ = false;
};
