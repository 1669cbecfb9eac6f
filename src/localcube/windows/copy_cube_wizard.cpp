/*
 * Runs the copy-cube wizard as a stack of six pages under a banner whose texts follow the current
 * page. The caller opens the source, names the cube and passes the slicer entries. Next then fills
 * the builder page by page (member filters, storage location, summary) and finally runs the build
 * on the UI thread, pumping events so that Cancel and closing the window still reach it. Back
 * walks page_history_, which MoveTo records. building_ makes Next and Back do nothing and defers
 * closing until the build has stopped, which ends on the finished page, on the error page, or with
 * the wizard closed when cancelled.
 */
#include "localcube/windows/copy_cube_wizard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

#include "config/user_interface.h"
#include "forms/desktop_icons.h"
#include "forms/help_viewer.h"
#include "metadata/schema_queries.h"

namespace {

struct PageTexts {
  const char* header;
  const char* sub_header;
};

// Indexed by page number, so the rows must keep the Page enum's order, from kFilter to
// kFinishedWithError.
const PageTexts kPageTexts[] = {
    {"Filters",
     "Select below to either apply the current filter(s) to your cube copy or choose to make an "
     "exact copy of the original cube without filters."},
    {"Saving the Cube",
     "Provide a name for the cube and then select a location and enter a filename for the new "
     "local cube."},
    {"Quick Copy Cube", "Listed below is the structure of your new local cube copy."},
    {"Now building your local cube", "This may take a few moments."},
    {"Finished creating local cube", ""},
    {"Error during processing of selected cube",
     "There has been an error during the processing of the selected cube."},
};

// Gives the copy's name, e.g. "Sales_Budget" becomes "Sales Budget".
std::string DisplayName(std::string name) {
  for (char& c : name)
    if (c == '_')
      c = ' ';
  return name;
}

}  // namespace

TfrmCopyCubeWizard::TfrmCopyCubeWizard(QWidget* parent)
    : TContentForm(parent), builder_(std::make_unique<TCreateLocalCubeUsingGlobalCreate>()) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The title falls back to a fixed name when the application has no name set.
  setWindowTitle(QCoreApplication::applicationName().isEmpty()
                     ? QString("Hexvane")
                     : QCoreApplication::applicationName());
  resize(673, 521);

  auto* banner = new QWidget(this);
  banner->setObjectName("panTop");
  banner->setAutoFillBackground(true);
  PaintBackground(banner, 0xFFFFFF);
  auto* header_image = new QLabel(banner);
  const QIcon header = DesktopIcon("drive-harddisk");
  // Each banner icon falls back to a standard style icon when DesktopIcon returns a null icon.
  header_image->setPixmap(
      (header.isNull() ? style()->standardIcon(QStyle::SP_DriveHDIcon) : header).pixmap(40, 40));
  lblHeaderTop = new QLabel(banner);
  lblHeaderTop->setObjectName("lblHeaderTop");
  QFont bold = lblHeaderTop->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  lblHeaderTop->setFont(bold);
  lblHeaderSubDisplay = new QLabel(banner);
  lblHeaderSubDisplay->setObjectName("lblHeaderSubDisplay");
  lblHeaderSubDisplay->setWordWrap(true);
  imgHelp = new QLabel(banner);
  imgHelp->setObjectName("imgHelp");
  const QIcon help = DesktopIcon("help-browser");
  imgHelp->setPixmap((help.isNull() ? style()->standardIcon(QStyle::SP_DialogHelpButton) : help)
                         .pixmap(24, 24));
  imgHelp->setCursor(Qt::PointingHandCursor);
  imgHelp->setToolTip("Help");
  // The help image is a plain label, so its clicks are caught in eventFilter.
  imgHelp->installEventFilter(this);
  auto* texts = new QVBoxLayout;
  texts->addWidget(lblHeaderTop);
  texts->addWidget(lblHeaderSubDisplay);
  auto* banner_layout = new QHBoxLayout(banner);
  banner_layout->addWidget(header_image);
  banner_layout->addLayout(texts, 1);
  banner_layout->addWidget(imgHelp, 0, Qt::AlignTop);

  wcMain = new QStackedWidget(this);
  wcMain->setObjectName("wcMain");
  pageFilter = new TfrmCEWizardFilter;
  pageSaveTo = new TfrmCEWizardFromSaveToLocation;
  pageSummary = new TfrmCEWizardCubeSummary;
  pageBuilding = new TfrmCEWizardFromConnectionInfoBuildingScreen;
  pageFinished = new TfrmCEWizardFinishedScreen;
  pageFinishedWithError = new TfrmCEWizardFinishedWithError;
  // The stack order here must match the Page enum, since ShowPage selects pages by index.
  // Qt::Widget makes each page a plain child of the stack rather than a top-level window.
  for (QWidget* page : std::initializer_list<QWidget*>{pageFilter, pageSaveTo, pageSummary,
                                                        pageBuilding, pageFinished,
                                                        pageFinishedWithError}) {
    page->setWindowFlags(Qt::Widget);
    wcMain->addWidget(page);
  }

  btnBack = new QPushButton("&Back", this);
  btnBack->setObjectName("btnBack");
  btnNext = new QPushButton("&Next", this);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnBack);
  bottom->addWidget(btnNext);
  bottom->addSpacing(12);
  bottom->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(banner);
  auto* middle = new QVBoxLayout;
  middle->setContentsMargins(8, 0, 8, 0);
  middle->addWidget(wcMain, 1);
  middle->addLayout(bottom);
  layout->addLayout(middle, 1);

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  ApplyTheme(&standard_theme_);
  PaintBackground(this, 0xFFFFFF);
  // Starts on the filter page; SetFilterEntries may move past it later.
  ShowPage(kFilter);
}

TfrmCopyCubeWizard::~TfrmCopyCubeWizard() = default;

bool TfrmCopyCubeWizard::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme))
    return false;
  PaintBackground(this, 0xFFFFFF);
  return true;
}

bool TfrmCopyCubeWizard::OpenSource(std::shared_ptr<TCubeConnectionString> connection_string) {
  return builder_->Connection->Open(std::move(connection_string));
}

void TfrmCopyCubeWizard::SetCubeName(const std::string& cube_name) {
  builder_->Connection->TrySelectCube(cube_name);
  builder_->CubeName = DisplayName(cube_name);
  builder_->LoadMeasures();
  builder_->LoadDimensions();
}

void TfrmCopyCubeWizard::SetFilterEntries(const std::vector<std::string>& entries) {
  filter_entries_ = entries;
  QString text;
  for (const std::string& entry : entries)
    text += QString::fromStdString(entry) + "\r\n";
  pageFilter->memFilterSummary->setPlainText(text);
  // With no slicer entries there is nothing to filter, so the wizard jumps to the storage page
  // without recording a step. page_history_ then holds only its initial kFilter entry.
  if (entries.empty() && current_page_ == kFilter)
    MoveTo(kSaveTo, false);
}

bool TfrmCopyCubeWizard::HasCalculatedMeasures() const {
  // A null list and an empty list both mean the summary shows no warning.
  const auto definitions = ListCalculatedMeasureDefinitions(builder_->Connection->GetCubeDef());
  return definitions && !definitions->empty();
}

// Only changes what is shown; page_history_ is managed by MoveTo and btnBackClick. Back is
// disabled on kSaveTo when there are no filter entries, because the filter page was skipped.
void TfrmCopyCubeWizard::ShowPage(int index) {
  current_page_ = index;
  wcMain->setCurrentIndex(index);
  lblHeaderTop->setText(kPageTexts[index].header);
  lblHeaderSubDisplay->setText(kPageTexts[index].sub_header);
  // The build runs once: from its pages there is no way back to it.
  btnBack->setEnabled(index != kFilter && !(index == kSaveTo && filter_entries_.empty()) &&
                      index != kBuilding && index != kFinishedWithError);
  btnBack->setVisible(index != kFinished);
  btnNext->setText(index == kFinished ? "&Finish" : "&Next");
  btnCancel->setText(index == kFinished ? "&Close" : "&Cancel");
  // From the error page there is nowhere to go but out.
  btnNext->setEnabled(index != kFinishedWithError);
}

// record pushes the page being left, not the one being shown. Only SetFilterEntries passes false,
// for its automatic skip.
void TfrmCopyCubeWizard::MoveTo(int index, bool record) {
  if (record)
    page_history_.push_back(current_page_);
  ShowPage(index);
}

// The current page's CanContinue gates every step, so the storage page checks its file before its
// location is read below.
void TfrmCopyCubeWizard::btnNextClick() {
  if (building_)
    return;
  auto* page = qobject_cast<TContentForm*>(wcMain->currentWidget());
  if (page && !page->CanContinue())
    return;
  switch (current_page_) {
    case kFilter:
      // The filters are rebuilt on each pass, so going back and choosing the exact copy leaves
      // none.
      builder_->MemberFilters.clear();
      if (pageFilter->rbYes->isChecked()) {
        std::vector<std::string> names;
        // Without a cube definition the name list stays empty.
        if (const auto cube = builder_->Connection->GetCubeDef()) {
          const auto dimensions = cube->GetDimensions();
          for (int i = 0; i < dimensions->Count(); ++i)
            names.push_back(dimensions->Item(i)->Name());
        }
        builder_->MemberFilters = FilterListFromEntries(names, filter_entries_);
      }
      MoveTo(kSaveTo);
      break;
    case kSaveTo:
      builder_->StorageLocation = pageSaveTo->StorageLocation();
      // The summary is filled after the move, from the storage location just set;
      // HasCalculatedMeasures decides whether the warning shows.
      MoveTo(kSummary);
      pageSummary->Fill(QString::fromStdString(builder_->Summary()), HasCalculatedMeasures());
      break;
    case kSummary:
      Build();
      break;
    // completed_ was already set by Build, so Finish just accepts the dialog.
    case kFinished:
      completed_ = true;
      accept();
      break;
    // Next does nothing on kBuilding or kFinishedWithError. building_ returns earlier during a
    // build, and the error page keeps Next disabled.
    default:
      break;
  }
}

// Runs the build synchronously. building_ is set first so that Next, Back and done ignore or defer
// their work while the build runs.
void TfrmCopyCubeWizard::Build() {
  building_ = true;
  cancel_requested_ = false;
  btnBack->setEnabled(false);
  btnNext->setEnabled(false);
  // Held in an optional so the TBusyCursor can be released before an outcome page shows, rather
  // than at the end of the function.
  std::optional<TBusyCursor> busy(std::in_place);
  MoveTo(kBuilding);
  pageBuilding->StartAnimation();
  // A few event passes let the building page and its moving bar paint before the blocking build
  // starts.
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  std::string error;
  bool built = false;
  try {
    // Each call pumps events so that Cancel and close requests arrive during the build, and
    // returning false asks the build to stop.
    built = builder_->BuildCube([this] {
      QCoreApplication::processEvents();
      return !cancel_requested_;
    });
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  pageBuilding->StopAnimation();
  busy.reset();
  building_ = false;
  btnNext->setEnabled(true);
  // Cancel may have been disabled by a cancel request; it is turned back on here.
  btnCancel->setEnabled(true);
  // A cancelled build closes the wizard as rejected, without showing an outcome page.
  if (builder_->Cancelled()) {
    TContentForm::done(QDialog::Rejected);
    return;
  }
  if (built) {
    MoveTo(kFinished);
    // For the zip choice this is the archive, which is what the finished page's mail button
    // attaches.
    pageFinished->CopyFile = QString::fromStdString(builder_->StorageLocation.FileName);
    pageFinished->lblFinished->setText(
        QString::fromStdString(builder_->StorageLocation.FileName + " has been successfully created."));
    completed_ = true;
    btnNext->setFocus();
    return;
  }
  MoveTo(kFinishedWithError);
  pageFinishedWithError->lblError->setText(
      error.empty() ? QString("Build of cube failed to process successfully. Please view our "
                              "helpfiles to check for potential issues.")
                    : QString::fromStdString("Build of cube failed with error: " + error));
}

// Back restores the page that was left last and clears completed_.
void TfrmCopyCubeWizard::btnBackClick() {
  if (building_ || page_history_.empty())
    return;
  const int previous = page_history_.back();
  page_history_.pop_back();
  ShowPage(previous);
  completed_ = false;
}

void TfrmCopyCubeWizard::btnCancelClick() {
  if (building_) {
    // The build stops at its next look; Build closes the wizard then.
    cancel_requested_ = true;
    // Disabling Cancel stops a second click until Build turns it back on.
    btnCancel->setEnabled(false);
    pageBuilding->lblBuilding->setText("Cancelling the copy ...");
    return;
  }
  reject();
}

void TfrmCopyCubeWizard::done(int result) {
  // Closing the window while the build runs cancels it; the window goes when the build has
  // stopped.
  if (building_) {
    cancel_requested_ = true;
    return;
  }
  TContentForm::done(result);
}

bool TfrmCopyCubeWizard::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release on the help image opens the topic; returning true consumes that event.
  if (watched == imgHelp && event->type() == QEvent::MouseButtonRelease) {
    ShowHelpTopic("tools.htm");
    return true;
  }
  return TContentForm::eventFilter(watched, event);
}
