/*
 * Runs the three-page cube connection dialog, whose instructions, connection and catalog pages
 * share one container; ShowPage hides the old page, shows the new one and sets the header texts
 * and buttons. Next asks the current page whether it can continue, then advances; on the
 * connection page it opens the wizard's connection and either finishes at once or fills the
 * catalog page. Every close goes through done, which reports OK only when completed_ is set and
 * otherwise asks the user first.
 */
#include "connection/windows/open_cube_wizard.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "forms/desktop_icons.h"
#include "forms/ui_dialog.h"

namespace {

// Indexed by page number, so each table needs an entry for every page from 0 to kLastPage.
const char* const kHeaders[] = {"Instructions", "Step 1 - Connection Information",
                                "Step 2 - Select Catalog"};
const char* const kInstructions[] = {
    "", "Please select the connection type you wish to use and enter the connection information.",
    "Please select the data cube you wish to open from the list below."};
constexpr int kLastPage = 2;

}  // namespace

TfrmOpenCubeWizard::TfrmOpenCubeWizard(QWidget* parent) : TContentForm(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Hexvane - Cube Connection Wizard");
  resize(576, 390);

  auto* top = new QWidget(this);
  auto* header_image = new QLabel(top);
  // When the desktop offers no such icon, the style's network drive icon is used instead.
  QIcon header = DesktopIcon("network-server");
  header_image->setPixmap(
      (header.isNull() ? style()->standardIcon(QStyle::SP_DriveNetIcon) : header).pixmap(40, 40));
  lblWizardHeader = new QLabel(top);
  lblWizardHeader->setObjectName("lblWizardHeader");
  QFont bold = lblWizardHeader->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  lblWizardHeader->setFont(bold);
  lblInstructions = new QLabel(top);
  lblInstructions->setObjectName("lblInstructions");
  lblInstructions->setWordWrap(true);
  auto* texts = new QVBoxLayout;
  texts->addWidget(lblWizardHeader);
  texts->addWidget(lblInstructions);
  auto* top_layout = new QHBoxLayout(top);
  top_layout->addWidget(header_image);
  top_layout->addLayout(texts, 1);

  panContainer = new QWidget(this);
  panContainer->setObjectName("panContainer");
  auto* container = new QVBoxLayout(panContainer);
  container->setContentsMargins(0, 0, 0, 0);

  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnBack = new QPushButton("&Back", this);
  btnBack->setObjectName("btnBack");
  btnNext = new QPushButton("&Next", this);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnCancel);
  bottom->addSpacing(12);
  bottom->addWidget(btnBack);
  bottom->addWidget(btnNext);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addWidget(panContainer, 1);
  layout->addLayout(bottom);

  pageInstructions = new TfrmOpenConnectionWizardInstructions(panContainer);
  pageConnectionOptions = new TfrmOpenConnectionWizardConnectionOptions(panContainer);
  pageSelectCatalog = new TfrmOpenConnectWizardSelectCatalog(panContainer);
  // Every page starts hidden; ShowPage shows one at a time.
  for (int i = 0; i <= kLastPage; ++i) Page(i)->hide();

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  // first_page_ is also the page on which Back is disabled; without a configuration the wizard
  // opens on page 1.
  first_page_ = gConfig && gConfig->ShowInstructionsOnOpen ? 0 : 1;
  ShowPage(first_page_);
}

TfrmOpenCubeWizard::~TfrmOpenCubeWizard() = default;

TContentForm* TfrmOpenCubeWizard::Page(int index) const {
  switch (index) {
    case 0:
      return pageInstructions;
    case 1:
      return pageConnectionOptions;
    case 2:
      return pageSelectCatalog;
    default:
      return nullptr;
  }
}

bool TfrmOpenCubeWizard::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) {
    PaintLabels(this, theme->FontColor);
    // Only the visible page is themed here; the others take the theme when ShowPage shows them.
    if (TContentForm* page = Page(current_page_)) page->ApplyTheme(theme);
  }
  return true;
}

void TfrmOpenCubeWizard::SetConnection(std::unique_ptr<TMSOLAPConnection> connection) {
  connection_ = std::move(connection);
}

void TfrmOpenCubeWizard::ShowPage(int index) {
  // On the first call current_page_ is -1, Page returns null and nothing is hidden.
  if (TContentForm* previous = Page(current_page_)) {
    previous->hide();
    // Leaving the instructions page is when its box is written to the configuration.
    if (previous == pageInstructions) pageInstructions->PageClosed();
  }
  lblWizardHeader->setText(kHeaders[index]);
  lblInstructions->setText(kInstructions[index]);
  current_page_ = index;
  TContentForm* page = Page(index);
  if (Theme()) page->ApplyTheme(Theme());
  if (page == pageConnectionOptions) pageConnectionOptions->PageShown();
  page->ShowEmbedded();
  btnBack->setEnabled(index != first_page_);
  btnNext->setText(index == kLastPage ? "&Finish" : "&Next");
}

void TfrmOpenCubeWizard::btnNextClick() {
  TContentForm* page = Page(current_page_);
  if (!page || !page->CanContinue()) return;
  if (!connection_) connection_ = std::make_unique<TMSOLAPConnection>();
  switch (current_page_) {
    case 0:
      pageConnectionOptions->SetConnectionString(connection_->GetConnectionString());
      ShowPage(1);
      break;
    case 1: {
      const auto& chosen = pageConnectionOptions->ConnectionString();
      if (chosen->ConnectionType == ctLocalCube) connection_->SetCubeIndex(0);
      // The connection is opened with a clone, not with the page's own connection string object.
      std::shared_ptr<TCubeConnectionString> clone = chosen->Clone();
      // A connection that did not open has no cubes to count; Open has said why.
      if (!connection_->Open(clone)) return;
      const auto cubes = connection_->GetCubeDefs();
      // With exactly one cube there is nothing to choose, so the wizard finishes without showing
      // the catalog page.
      if (cubes && cubes->Count() == 1) {
        completed_ = true;
        done(mrOk);
        return;
      }
      ShowPage(2);
      pageSelectCatalog->FillFromConnection(*connection_);
      break;
    }
    case 2:
      connection_->SelectCube(pageSelectCatalog->SelectedCubeName);
      completed_ = true;
      done(mrOk);
      break;
    default:
      break;
  }
}

void TfrmOpenCubeWizard::btnBackClick() {
  // Going back drops any cube choice by setting index -1 and clears completed_, so closing from
  // here asks for confirmation.
  if (connection_) connection_->SetCubeIndex(-1);
  if (current_page_ > first_page_) ShowPage(current_page_ - 1);
  completed_ = false;
}

void TfrmOpenCubeWizard::done(int result) {
  // Any close, Cancel through reject included, asks first unless the wizard was completed, and
  // answering No leaves the dialog open; without a user interface object it closes without asking.
  // The result is OK only when the request was OK and completed_ is set; anything else becomes
  // Cancel.
  if (!completed_ && gUserInterface &&
      !gUserInterface->ConfirmYesNo(
          "You have not completed the connection wizard. Are you sure you wish to exit?"))
    return;
  // ShowPage saves the instructions box only when leaving that page, so closing while still on it
  // saves it here.
  if (current_page_ == 0) pageInstructions->PageClosed();
  TContentForm::done(result == mrOk && completed_ ? mrOk : mrCancel);
}
