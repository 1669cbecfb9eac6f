/*
 * Builds the settings dialog at fixed pixel positions, fills it from the global configuration and
 * writes it back when Done is pressed. The constructor lays out both tab pages and wires the
 * buttons and the theme list. It then calls FillFromConfig with loading_ set, so the first theme
 * selection does not count as the user's choice. Picking a theme puts it into the live
 * configuration at once and re-renders the preview grid from the open cube. btnDoneClick copies
 * every control into the configuration and saves it, while reject puts back the theme captured
 * when the dialog was filled.
 */
#include "app/windows/settings_form.h"

#include <QFileDialog>
#include <QVBoxLayout>

#include "config/ravenel_config.h"
#include "display/display_manager.h"
#include "forms/ui_dialog.h"

namespace {

// The dialog is fixed at 455 by 317; the bottom strip of 41 holds the buttons, leaving 276 for the
// tab area.
constexpr int kClientWidth = 455;
constexpr int kClientHeight = 317;
constexpr int kBottomHeight = 41;

// Left-column boxes (x below 100, here x=8) are 205 wide and right-column ones (x=218) are 222
// wide, so a right box ends at 440, inside the 447-wide tab.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(name);
  check->setGeometry(x, y, x < 100 ? 205 : 222, 19);
  return check;
}

// Only names the button; each caller sets its geometry.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// A header sizing group: "Auto Size" (2), "Double Height" (1), "Single Height" (0).
struct SizingButtons {
  QRadioButton* smart;
  QRadioButton* on;
  QRadioButton* off;
};

// Stacks the three buttons 22 pixels apart inside a 185 by 89 group and returns them through
// buttons. Modes run 2, 1, 0 from top to bottom.
QGroupBox* MakeSizingGroup(QWidget* parent, const char* name, const char* caption,
                           const char* prefix, int x, int y, SizingButtons* buttons) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  group->setGeometry(x, y, 185, 89);
  auto make = [group, prefix](const char* suffix, const char* text, int top) {
    auto* radio = new QRadioButton(text, group);
    radio->setObjectName(QString(prefix) + suffix);
    radio->setGeometry(10, top, 165, 19);
    // With auto-exclusivity off, the toggled handlers below keep the three exclusive, and all
    // three can still be left unchecked.
    radio->setAutoExclusive(false);
    return radio;
  };
  buttons->smart = make("Smart", "Auto Size", 20);
  buttons->on = make("On", "Double Height", 42);
  buttons->off = make("Off", "Single Height", 64);
  // One exclusive group that also allows none to be checked, for a stored mode outside 0-2.
  auto* exclusive = new QButtonGroup(group);
  exclusive->setExclusive(false);
  for (QRadioButton* radio : {buttons->smart, buttons->on, buttons->off}) {
    exclusive->addButton(radio);
    // The handler holds its own copy of buttons, taken after all three fields are set, so it does
    // not depend on the caller's struct. Turning one button on unchecks the other two. Each of
    // those calls fires toggled(false), which returns at once.
    QObject::connect(radio, &QRadioButton::toggled, group, [radio, buttons = *buttons](bool on) {
      if (!on) return;
      for (QRadioButton* other : {buttons.smart, buttons.on, buttons.off})
        if (other != radio) other->setChecked(false);
    });
  }
  return group;
}

// Any mode other than 0, 1 or 2 (say 3) leaves all three unchecked.
void ShowMode(const SizingButtons& buttons, uint8_t mode) {
  buttons.smart->setChecked(mode == 2);
  buttons.on->setChecked(mode == 1);
  buttons.off->setChecked(mode == 0);
}

// The mode of the checked button; the stored mode when none is checked.
uint8_t ReadMode(const SizingButtons& buttons, uint8_t stored) {
  if (buttons.smart->isChecked()) return 2;
  if (buttons.on->isChecked()) return 1;
  if (buttons.off->isChecked()) return 0;
  // A stored mode outside 0-2 is shown with nothing checked, so it survives Done unchanged.
  return stored;
}

}  // namespace

TfrmSettings::TfrmSettings(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmSettings");
  // CustomizeWindowHint with only the title hint asks for a title bar without the usual close and
  // min/max buttons, and the dialog stays above other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(kClientWidth, kClientHeight);

  panClient = new QWidget(this);
  panClient->setObjectName("panClient");
  panClient->setGeometry(0, 0, kClientWidth, kClientHeight - kBottomHeight);
  panBottom = new QWidget(this);
  panBottom->setObjectName("panBottom");
  // The button strip starts at y=276, right under the 276-pixel client area.
  panBottom->setGeometry(0, kClientHeight - kBottomHeight, kClientWidth, kBottomHeight);
  btnDone = MakeButton(panBottom, "btnDone", "Done");
  // Done sits at 455-166=289 and Cancel at 455-83=372, both 75 wide. That leaves 8 pixels between
  // them and 8 to the right edge.
  btnDone->setGeometry(kClientWidth - 166, 8, 75, 25);
  // Enter presses Done.
  btnDone->setDefault(true);
  btnCancel = MakeButton(panBottom, "btnCancel", "&Cancel");
  btnCancel->setGeometry(kClientWidth - 83, 8, 75, 25);

  pcSettings = new QTabWidget(panClient);
  pcSettings->setObjectName("pcSettings");
  // Inset by 4 pixels, the tab widget is 447 wide and 272 high.
  pcSettings->setGeometry(4, 4, kClientWidth - 8, kClientHeight - kBottomHeight - 4);
  // The pages have no parent yet; addTab puts them into the tab widget.
  tsGeneral = new QWidget;
  tsGeneral->setObjectName("tsGeneral");
  tsGridDisplay = new QWidget;
  tsGridDisplay->setObjectName("tsGridDisplay");
  pcSettings->addTab(tsGeneral, "General");
  pcSettings->addTab(tsGridDisplay, "Grid View");

  // Page "General": the left column, then the right one.
  chkStartMaximized = MakeCheck(tsGeneral, "chkStartMaximized", "Start Maximized ", 8, 6);
  chkShowInstructionOnOpen =
      MakeCheck(tsGeneral, "chkShowInstructionOnOpen", "Show Instructions on Startup", 8, 26);
  chkSingleMeasureMode = MakeCheck(tsGeneral, "chkSingleMeasureMode", "Single Measure Mode", 8, 46);
  // A folder row is a label, a read-only edit 16 pixels below it, and a Browse button right of the
  // edit. The user can change the edit only through Browse.
  auto folder_row = [this](const char* label_name, const char* caption, const char* edit_name,
                           const char* button_name, int y, QLabel** label, QLineEdit** edit,
                           QPushButton** button) {
    *label = new QLabel(caption, tsGeneral);
    (*label)->setObjectName(label_name);
    (*label)->setGeometry(8, y, 205, 16);
    *edit = new QLineEdit(tsGeneral);
    (*edit)->setObjectName(edit_name);
    (*edit)->setReadOnly(true);
    (*edit)->setGeometry(8, y + 16, 215, 21);
    *button = MakeButton(tsGeneral, button_name, "Browse...");
    (*button)->setGeometry(8 + 215, y + 16, 68, 20);
  };
  // The report row starts at y=68 and the view row at y=108, so their edits sit at 84 and 124.
  folder_row("lblReportDefaultDir", "Default \"My Reports\" Directory", "editReportDefaultDir",
             "btnReportDirBrowse", 68, &lblReportDefaultDir, &editReportDefaultDir,
             &btnReportDirBrowse);
  folder_row("lblDefaultViewDir", "Default \"My Views\" Directory", "editDefaultViewDir",
             "btnViewDirBrowse", 108, &lblDefaultViewDir, &editDefaultViewDir, &btnViewDirBrowse);
  // row_buttons lives only through the constructor; the pointers are copied out into members here.
  SizingButtons row_buttons{};
  gbRowSizing = MakeSizingGroup(tsGeneral, "gbRowSizing", "Row Headers", "rbRowSizing", 8, 152,
                                &row_buttons);
  rbRowSizingSmart = row_buttons.smart;
  rbRowSizingOn = row_buttons.on;
  rbRowSizingOff = row_buttons.off;

  chkStartWithChartVisible =
      MakeCheck(tsGeneral, "chkStartWithChartVisible", "Start With Chart Visible", 218, 6);
  chkExpandMeasuresOnStartup =
      MakeCheck(tsGeneral, "chkExpandMeasuresOnStartup", "Expand Measures on Startup", 218, 26);
  chkListAllHierarchiesForDimensions =
      MakeCheck(tsGeneral, "chkListAllHierarchiesForDimensions",
                "List All Hierarchies For Dimensions", 218, 46);
  chkShowMemberCountsInDimension = MakeCheck(tsGeneral, "chkShowMemberCountsInDimension",
                                             "Show Estimated Members Counts", 218, 66);
  SizingButtons col_buttons{};
  // The column group starts at x=236 and ends at 421, beside the row group at x=8.
  gbColSizing = MakeSizingGroup(tsGeneral, "gbColSizing", "Column Headers", "rbColSizing", 236,
                                152, &col_buttons);
  rbColSizingSmart = col_buttons.smart;
  rbColSizingOn = col_buttons.on;
  rbColSizingOff = col_buttons.off;

  // Page "Grid View": the theme list over the preview of the open view.
  lblCurrentTheme = new QLabel("Current Theme", tsGridDisplay);
  lblCurrentTheme->setObjectName("lblCurrentTheme");
  lblCurrentTheme->setGeometry(4, 6, 145, 16);
  cboActiveTheme = new QComboBox(tsGridDisplay);
  cboActiveTheme->setObjectName("cboActiveTheme");
  cboActiveTheme->setEditable(false);
  cboActiveTheme->setGeometry(4, 22, 145, 22);
  panGridDisplay = new QWidget(tsGridDisplay);
  panGridDisplay->setObjectName("panGridDisplay");
  panGridDisplay->setGeometry(4, 50, 433, 145);
  // A 5 by 5 grid with no fixed rows or columns, which cboActiveThemeChange passes to
  // RenderIntoGrid for the preview.
  gridCurrentTheme.SetColCount(5);
  gridCurrentTheme.SetRowCount(5);
  gridCurrentTheme.SetFixedRows(0);
  gridCurrentTheme.SetFixedCols(0);
  gridCurrentTheme.GridLineColor = RGBColor(0xC0, 0xC0, 0xC0);
  viewCurrentTheme = new TDisplayGridView(gridCurrentTheme, panGridDisplay);
  viewCurrentTheme->setObjectName("gridCurrentTheme");
  QFont font("Tahoma");
  font.setPointSize(8);
  viewCurrentTheme->setFont(font);
  // The layout makes the preview view fill the whole panel.
  auto* preview_layout = new QVBoxLayout(panGridDisplay);
  preview_layout->setContentsMargins(0, 0, 0, 0);
  preview_layout->addWidget(viewCurrentTheme);

  connect(btnDone, &QPushButton::clicked, this, &TfrmSettings::btnDoneClick);
  // Cancel goes through reject, which restores the opening theme before closing.
  connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::reject);
  connect(btnReportDirBrowse, &QPushButton::clicked, this, [this] {
    BrowseFolder(editReportDefaultDir, "Please select your default Report directory.");
  });
  connect(btnViewDirBrowse, &QPushButton::clicked, this, [this] {
    BrowseFolder(editDefaultViewDir, "Please select your default View directory.");
  });
  // Any change of selection, from the user or from code, reaches cboActiveThemeChange unless
  // signals are blocked.
  connect(cboActiveTheme, &QComboBox::currentIndexChanged, this,
          &TfrmSettings::cboActiveThemeChange);

  // While loading_ is set, the cboActiveThemeChange call made by FillFromConfig does not mark the
  // theme as changed.
  loading_ = true;
  setWindowTitle("Hexvane Settings");
  FillFromConfig();
  pcSettings->setCurrentWidget(tsGeneral);
  loading_ = false;
}

// Returns false and paints nothing when the base form refuses the theme. Otherwise it paints both
// panels, and of the four General-page checkboxes below it recolours the text of only the first
// two.
bool TfrmSettings::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  PaintBackground(panBottom, theme->PanelColor);
  PaintBackground(panClient, theme->PanelColor);
  for (QWidget* check : {static_cast<QWidget*>(chkStartMaximized),
                         static_cast<QWidget*>(chkShowInstructionOnOpen)}) {
    PaintBackground(check, theme->PanelColor);
    PaintText(check, theme->FontColor);
  }
  PaintBackground(chkListAllHierarchiesForDimensions, theme->PanelColor);
  PaintBackground(chkShowMemberCountsInDimension, theme->PanelColor);
  return true;
}

void TfrmSettings::FillFromConfig() {
  // Without a global configuration the controls keep the defaults they were built with.
  if (!gConfig) return;
  const TRavenelConfig& config = *gConfig;
  chkShowInstructionOnOpen->setChecked(config.ShowInstructionsOnOpen);
  chkStartMaximized->setChecked(config.StartMaxed);
  chkSingleMeasureMode->setChecked(config.StartInSingleMeasureMode);
  // The box reads the opposite of the stored flag: IgnoreAdditionalHierarchies false shows it
  // checked.
  chkListAllHierarchiesForDimensions->setChecked(!config.IgnoreAdditionalHierarchies);
  chkStartWithChartVisible->setChecked(config.StartWithChartVisible);
  chkExpandMeasuresOnStartup->setChecked(config.ExpandMeasuresOnStartup);
  chkShowMemberCountsInDimension->setChecked(config.ShowMemberCounts);
  editReportDefaultDir->setText(QString::fromStdString(config.ReportDir));
  editDefaultViewDir->setText(QString::fromStdString(config.DefaultViewFolder));
  ShowMode({rbRowSizingSmart, rbRowSizingOn, rbRowSizingOff}, config.RowsizingMode);
  ShowMode({rbColSizingSmart, rbColSizingOn, rbColSizingOff}, config.ColsizingMode);
  // Taken before any pick in the list, so Cancel can restore it even after several previews.
  opening_theme_ = config.Theme;

  const TThemeList& themes = config.GetThemeList();
  // selected stays -1 when there is no current theme or no list entry has its name. The combo then
  // has no current item, and cboActiveThemeChange returns early.
  int selected = -1;
  {
    // Blocked so that filling and selecting do not call cboActiveThemeChange once per item; it is
    // called once afterwards.
    const QSignalBlocker quiet(cboActiveTheme);
    cboActiveTheme->clear();
    for (int i = 0; i < themes.Count(); ++i) {
      const TGridDisplayTheme* theme = themes.Item(i);
      cboActiveTheme->addItem(QString::fromStdString(theme->Name));
      if (config.Theme && theme->Name == config.Theme->Name) selected = i;
    }
    cboActiveTheme->setCurrentIndex(selected);
  }
  cboActiveThemeChange();
}

// Combo index i maps to list item i because FillFromConfig added the names in list order.
TGridDisplayTheme* TfrmSettings::SelectedTheme() const {
  if (!gConfig || cboActiveTheme->currentIndex() < 0) return nullptr;
  return gConfig->GetThemeList().Item(cboActiveTheme->currentIndex());
}

void TfrmSettings::cboActiveThemeChange() {
  TGridDisplayTheme* theme = SelectedTheme();
  if (!theme) return;
  // The pick goes into the live configuration at once, before Done; reject undoes it.
  gConfig->SetCurrentTheme(theme);
  // The preview shows the open view; with no cube there is nothing to show.
  if (gDisplayManager && gDisplayManager->IsCubeOpen())
    gDisplayManager->RenderIntoGrid(&gridCurrentTheme);
  if (!loading_) theme_changed_ = true;
}

// Uses Qt's own dialog in folder-only mode, with status shown as the "Look in" label.
void TfrmSettings::BrowseFolder(QLineEdit* edit, const QString& status) {
  QFileDialog dialog(this, "Select Directory", edit->text());
  dialog.setObjectName("diaFolderSelect");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::LookIn, status);
  // Cancelling, or confirming with no selection, leaves the edit as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString folder = dialog.selectedFiles().front();
  // The configuration keeps folders with a trailing separator, as its defaults are.
  if (!folder.endsWith('/')) folder += '/';
  // For example "/data/Reports" lands as "/data/Reports/".
  edit->setText(folder);
}

void TfrmSettings::btnDoneClick() {
  if (gConfig) {
    TRavenelConfig& config = *gConfig;
    config.ShowInstructionsOnOpen = chkShowInstructionOnOpen->isChecked();
    config.StartMaxed = chkStartMaximized->isChecked();
    // With nothing selected in the list, the current theme stays as it is.
    if (TGridDisplayTheme* theme = SelectedTheme()) config.SetCurrentTheme(theme);
    config.SetIgnoreAdditionalHierarchies(!chkListAllHierarchiesForDimensions->isChecked());
    config.SetShowMemberCounts(chkShowMemberCountsInDimension->isChecked());
    config.StartInSingleMeasureMode = chkSingleMeasureMode->isChecked();
    config.StartWithChartVisible = chkStartWithChartVisible->isChecked();
    config.ExpandMeasuresOnStartup = chkExpandMeasuresOnStartup->isChecked();
    config.ReportDir = editReportDefaultDir->text().toStdString();
    config.DefaultViewFolder = editDefaultViewDir->text().toStdString();
    // ReadMode falls back to the stored mode when no button is checked.
    config.ColsizingMode =
        ReadMode({rbColSizingSmart, rbColSizingOn, rbColSizingOff}, config.ColsizingMode);
    config.RowsizingMode =
        ReadMode({rbRowSizingSmart, rbRowSizingOn, rbRowSizingOff}, config.RowsizingMode);
    // A failed save is logged; the values stay in force for this run.
    config.Save();
  }
  // Closes with mrOk even when there was no configuration to write.
  done(mrOk);
}

void TfrmSettings::reject() {
  // Undoes every live theme change made by picking in the list.
  if (gConfig) gConfig->SetCurrentTheme(opening_theme_);
  done(mrCancel);
}
