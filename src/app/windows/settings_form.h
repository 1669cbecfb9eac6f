#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "config/display_theme.h"
#include "display/display_grid.h"
#include "display/windows/display_grid_view.h"
#include "forms/content_form.h"

// The user's settings: the start-up choices, the default folders, the header sizing and the
// grid theme, with the open view previewed in the theme picked. It edits the live
// configuration and saves it on "Done"; "&Cancel" puts back the theme it opened with.
class TfrmSettings : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmSettings(QWidget* parent = nullptr);

  bool ApplyTheme(const TTheme* theme) override;
  // Whether the user picked an entry of the theme list; read after "Done".
  bool ThemeChanged() const { return theme_changed_; }

  QWidget* panClient;
  QWidget* panBottom;
  QPushButton* btnDone;
  QPushButton* btnCancel;
  QTabWidget* pcSettings;
  QWidget* tsGeneral;
  QWidget* tsGridDisplay;

  QCheckBox* chkStartMaximized;
  QCheckBox* chkShowInstructionOnOpen;
  QCheckBox* chkSingleMeasureMode;
  QLabel* lblReportDefaultDir;
  QLineEdit* editReportDefaultDir;
  QPushButton* btnReportDirBrowse;
  QLabel* lblDefaultViewDir;
  QLineEdit* editDefaultViewDir;
  QPushButton* btnViewDirBrowse;
  QGroupBox* gbRowSizing;
  QRadioButton* rbRowSizingSmart;
  QRadioButton* rbRowSizingOn;
  QRadioButton* rbRowSizingOff;
  QCheckBox* chkStartWithChartVisible;
  QCheckBox* chkExpandMeasuresOnStartup;
  QCheckBox* chkListAllHierarchiesForDimensions;
  QCheckBox* chkShowMemberCountsInDimension;
  QGroupBox* gbColSizing;
  QRadioButton* rbColSizingSmart;
  QRadioButton* rbColSizingOn;
  QRadioButton* rbColSizingOff;

  QLabel* lblCurrentTheme;
  QComboBox* cboActiveTheme;
  QWidget* panGridDisplay;
  TDisplayGrid gridCurrentTheme;
  TDisplayGridView* viewCurrentTheme;

 protected:
  void reject() override;

 private:
  void FillFromConfig();
  void cboActiveThemeChange();
  // Asks for a folder, starting at the edit's folder; a confirmed folder lands in the edit.
  void BrowseFolder(QLineEdit* edit, const QString& status);
  void btnDoneClick();
  TGridDisplayTheme* SelectedTheme() const;

  TGridDisplayTheme* opening_theme_ = nullptr;
  bool loading_ = false;
  bool theme_changed_ = false;
};
