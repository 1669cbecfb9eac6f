/*
 * A three-page dialog that leads the user from optional instructions, through a local cube file or
 * a saved server connection and database, to one chosen cube, and leaves the result in a
 * TMSOLAPConnection. TfrmOpenCubeWizard owns the pages inside panContainer, shows one at a time by
 * index through Page, and lets Next act only when the current page's CanContinue agrees. The
 * connection-options page writes its widgets into a shared TCubeConnectionString, tests it, lists
 * databases and counts cubes. The wizard then opens a clone of that string, finishes at once when
 * there is exactly one cube, and otherwise fills the catalog page from the open connection.
 * gConfig's ShowInstructionsOnOpen decides whether page 0 appears, and is written back when page 0
 * closes.
 */
#include "connection/open_cube_wizard.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <filesystem>

#include "config/app_path.h"
#include "config/ravenel_config.h"
#include "config/text_utils.h"
#include "config/user_interface.h"
#include "connection/manage_connections_list.h"
#include "forms/desktop_icons.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"

namespace {

// ShowPage reads these by page index, so every index passed there must lie in 0..kLastPage.
const char* const kHeaders[] = {"Instructions", "Step 1 - Connection Information",
                                "Step 2 - Select Catalog"};
const char* const kInstructions[] = {
    "", "Please select the connection type you wish to use and enter the connection information.",
    "Please select the data cube you wish to open from the list below."};
// On this page Next is relabelled Finish and completes the wizard.
constexpr int kLastPage = 2;

// Themed pages paint their labels with the theme's font colour.
void PaintLabels(QWidget* page, TColor color) {
  // findChildren searches the whole widget tree by default, so painting the wizard also reaches
  // the labels of its pages.
  for (QLabel* label : page->findChildren<QLabel*>()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(palette);
  }
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page 0

TfrmOpenConnectionWizardInstructions::TfrmOpenConnectionWizardInstructions(QWidget* parent)
    : TContentForm(parent) {
  memInstructions = new QPlainTextEdit(this);
  memInstructions->setObjectName("memInstructions");
  memInstructions->setReadOnly(true);
  memInstructions->setPlainText(
      "Welcome to the Cube Connection Wizard.\n"
      "\n"
      "The Cube Connection Wizard walks you through the process of connecting to a data cube. \n"
      "Data Cubes are multidimensional data storage units providing quick and easy access \n"
      "to your full spectrum of enterprise data. ");
  chkShowAgain = new QCheckBox("Don't show this screen again", this);
  chkShowAgain->setObjectName("chkShowAgain");
  // Checked means "don't show", the inverse of the config flag; without a config the box starts
  // unchecked.
  chkShowAgain->setChecked(gConfig && !gConfig->ShowInstructionsOnOpen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memInstructions);
  layout->addWidget(chkShowAgain);
}

bool TfrmOpenConnectionWizardInstructions::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmOpenConnectionWizardInstructions::PageClosed() {
  // Writes the inverse of the box back to the config. It runs when ShowPage leaves page 0 and when
  // done closes the wizard on page 0.
  if (gConfig) gConfig->ShowInstructionsOnOpen = !chkShowAgain->isChecked();
}

// ---------------------------------------------------------------------------------------------
// Page 1

TfrmOpenConnectionWizardConnectionOptions::TfrmOpenConnectionWizardConnectionOptions(
    QWidget* parent)
    : TContentForm(parent), connection_string_(std::make_shared<TCubeConnectionString>()) {
  rbLocalCube = new QRadioButton("Local / Offline Cube", this);
  rbLocalCube->setObjectName("rbLocalCube");
  rbAnalysisServer = new QRadioButton("Analysis Server", this);
  rbAnalysisServer->setObjectName("rbAnalysisServer");
  rbHTTPConnection = new QRadioButton("HTTP Connection", this);
  rbHTTPConnection->setObjectName("rbHTTPConnection");
  // The default kind; LoadFromConnectionString may switch it at the end of the constructor.
  rbLocalCube->setChecked(true);

  editLocalCubeFilename = new QLineEdit(this);
  editLocalCubeFilename->setObjectName("editLocalCubeFilename");
  btnLocalCubeSelectFile = new QPushButton("Browse ...", this);
  btnLocalCubeSelectFile->setObjectName("btnLocalCubeSelectFile");

  lbConnection = new QListWidget(this);
  lbConnection->setObjectName("lbConnection");
  btnManageConnections = new QPushButton("&Manage Connections", this);
  btnManageConnections->setObjectName("btnManageConnections");
  editUsername = new QLineEdit(this);
  editUsername->setObjectName("editUsername");
  editPassword = new QLineEdit(this);
  editPassword->setObjectName("editPassword");
  editPassword->setEchoMode(QLineEdit::Password);
  btnConnect = new QPushButton("Connect", this);
  btnConnect->setObjectName("btnConnect");
  lbDatabases = new QListWidget(this);
  lbDatabases->setObjectName("lbDatabases");
  imgHelp = new QPushButton(this);
  imgHelp->setObjectName("imgHelp");
  QIcon help = DesktopIcon("help-browser");
  // Falls back to Qt's standard help icon when the desktop theme has none.
  imgHelp->setIcon(help.isNull() ? style()->standardIcon(QStyle::SP_DialogHelpButton) : help);
  imgHelp->setIconSize(QSize(24, 24));
  imgHelp->setFlat(true);
  imgHelp->setToolTip("Help on connecting");

  auto* kinds = new QHBoxLayout;
  kinds->addWidget(rbLocalCube);
  kinds->addWidget(rbAnalysisServer);
  kinds->addWidget(rbHTTPConnection);
  kinds->addStretch();
  kinds->addWidget(imgHelp);

  auto* file = new QHBoxLayout;
  file->addWidget(new QLabel("Cube Filename:", this));
  file->addWidget(editLocalCubeFilename, 1);
  file->addWidget(btnLocalCubeSelectFile);

  auto* host = new QVBoxLayout;
  host->addWidget(new QLabel("Host", this));
  host->addWidget(lbConnection, 1);
  host->addWidget(btnManageConnections);
  auto* login = new QVBoxLayout;
  login->addWidget(new QLabel("Username", this));
  login->addWidget(editUsername);
  login->addWidget(new QLabel("Password", this));
  login->addWidget(editPassword);
  login->addWidget(btnConnect);
  login->addStretch();
  auto* database = new QVBoxLayout;
  database->addWidget(new QLabel("Database:", this));
  database->addWidget(lbDatabases, 1);
  auto* server = new QHBoxLayout;
  server->addLayout(host, 3);
  server->addLayout(login, 2);
  server->addLayout(database, 3);

  auto* note = new QLabel("Note: Only the databases you have permissions to will be listed.", this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kinds);
  layout->addLayout(file);
  layout->addSpacing(6);
  layout->addLayout(server, 1);
  layout->addWidget(note);

  // clicked fires only on user interaction, not on setChecked, so LoadFromConnectionString calls
  // UpdateEnabling itself.
  for (QRadioButton* radio : {rbLocalCube, rbAnalysisServer, rbHTTPConnection})
    connect(radio, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
  // Choosing a server kind refills the host list from that kind's saved list, which also empties
  // the databases.
  connect(rbAnalysisServer, &QRadioButton::clicked, this,
          [this] { FillConnectionList(gConfig ? &gConfig->ServerConnections : nullptr); });
  connect(rbHTTPConnection, &QRadioButton::clicked, this,
          [this] { FillConnectionList(gConfig ? &gConfig->HttpConnections : nullptr); });
  connect(btnLocalCubeSelectFile, &QPushButton::clicked, this,
          [this] { btnLocalCubeSelectFileClick(); });
  connect(btnManageConnections, &QPushButton::clicked, this,
          [this] { btnManageConnectionsClick(); });
  // Connect runs the same checks as Next with from_next false. A first press on a host therefore
  // lists its databases and records the host instead of demanding a database, and the busy
  // indicator spans the whole check.
  connect(btnConnect, &QPushButton::clicked, this, [this] {
    if (gUserInterface) gUserInterface->SetBusy(true);
    CheckPage(false);
    if (gUserInterface) gUserInterface->SetBusy(false);
  });
  connect(imgHelp, &QPushButton::clicked, this, [this] { imgHelpClick(); });

  // A fresh connection string has type ctNone, so this only clears the databases and sets enabling
  // for the default local choice.
  LoadFromConnectionString();
  UpdateEnabling();
}

bool TfrmOpenConnectionWizardConnectionOptions::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmOpenConnectionWizardConnectionOptions::SetConnectionString(
    std::shared_ptr<TCubeConnectionString> connection_string) {
  // A null argument is replaced by an empty string object, so connection_string_ is never null.
  connection_string_ =
      connection_string ? std::move(connection_string) : std::make_shared<TCubeConnectionString>();
  LoadFromConnectionString();
}

void TfrmOpenConnectionWizardConnectionOptions::PageShown() {
  // -1 matches no host row, so the next check lists databases again for whichever host is chosen.
  DatabasesListedFor = -1;
  LoadFromConnectionString();
}

void TfrmOpenConnectionWizardConnectionOptions::UpdateEnabling() {
  const bool local = rbLocalCube->isChecked();
  // HTTP and Analysis Server share the same host, login and database widgets.
  const bool server = rbAnalysisServer->isChecked() || rbHTTPConnection->isChecked();
  editLocalCubeFilename->setEnabled(local);
  btnLocalCubeSelectFile->setEnabled(local);
  for (QWidget* widget : std::initializer_list<QWidget*>{lbConnection, btnManageConnections,
                                                          editUsername, editPassword,
                                                          lbDatabases, btnConnect})
    widget->setEnabled(server);
}

// Null when Local is chosen or there is no config, which makes the callers skip host handling.
TOLAPConnectionList* TfrmOpenConnectionWizardConnectionOptions::CurrentList() const {
  if (!gConfig) return nullptr;
  if (rbAnalysisServer->isChecked()) return &gConfig->ServerConnections;
  if (rbHTTPConnection->isChecked()) return &gConfig->HttpConnections;
  return nullptr;
}

void TfrmOpenConnectionWizardConnectionOptions::FillConnectionList(TOLAPConnectionList* list) {
  lbConnection->clear();
  lbDatabases->clear();
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) lbConnection->addItem(Q(list->Item(i)->Name));
  // Selecting the first host makes a usable default without a click.
  if (lbConnection->count() > 0) lbConnection->setCurrentRow(0);
}

void TfrmOpenConnectionWizardConnectionOptions::LoadFromConnectionString() {
  // For ctHttpHost and any other type, the radio buttons and host list stay as they are.
  switch (connection_string_->ConnectionType) {
    case ctLocalCube:
      rbLocalCube->setChecked(true);
      editLocalCubeFilename->setText(Q(connection_string_->LocalCubeFile));
      break;
    case ctAnalysisServer: {
      rbAnalysisServer->setChecked(true);
      FillConnectionList(gConfig ? &gConfig->ServerConnections : nullptr);
      // Picks the first saved connection whose Host matches. When none matches, the first row
      // chosen by FillConnectionList stays selected.
      if (TOLAPConnectionList* list = CurrentList())
        for (int i = 0; i < list->Count(); ++i)
          if (list->Item(i)->Host == connection_string_->Host) {
            lbConnection->setCurrentRow(i);
            break;
          }
      break;
    }
    default:
      break;
  }
  // Databases are cleared in every case, so after a reload they must be listed again before
  // continuing.
  lbDatabases->clear();
  UpdateEnabling();
}

void TfrmOpenConnectionWizardConnectionOptions::FillConnectionString() {
  TCubeConnectionString& c = *connection_string_;
  // For a local cube only the type and file are written; the server fields keep whatever they
  // held.
  if (rbLocalCube->isChecked()) {
    c.SetConnectionType(ctLocalCube);
    c.SetLocalCubeFile(editLocalCubeFilename->text().toStdString());
    return;
  }
  // Both server kinds are stored as ctAnalysisServer; the HTTP choice shows only in which list
  // Host came from.
  c.SetConnectionType(ctAnalysisServer);
  TOLAPConnectionList* list = CurrentList();
  const TOLAPConnection* selected = list ? list->Item(lbConnection->currentRow()) : nullptr;
  // Without a host the rest of the fields keep their old values; CheckPage then reports the
  // missing host.
  if (!selected) return;
  c.SetHost(selected->Host);
  c.SetUserName(editUsername->text().toStdString());
  c.SetPassword(editPassword->text().toStdString());
  c.SetServerVersion(selected->ServerVersion);
  const QListWidgetItem* database = lbDatabases->currentItem();
  // No selected database leaves the catalog empty.
  c.SetCatalog(database ? database->text().toStdString() : std::string());
}

void TfrmOpenConnectionWizardConnectionOptions::ListDatabases() {
  TOLAPConnectionList* list = CurrentList();
  const TOLAPConnection* selected = list ? list->Item(lbConnection->currentRow()) : nullptr;
  if (!selected) return;
  // No trusted-certificates file is passed here, so ListCatalogs uses its empty default.
  const auto databases = ListCatalogs(selected->Host, selected->ServerVersion,
                                      editUsername->text().toStdString(),
                                      editPassword->text().toStdString());
  lbDatabases->clear();
  // An absent result means the request failed; an empty list means it worked but returned nothing,
  // and each gets its own message.
  if (!databases) {
    if (gUserInterface) gUserInterface->ShowError("Unable to retieve list of databases on Analysis server.");
    return;
  }
  for (const std::string& name : *databases) lbDatabases->addItem(Q(name));
  if (databases->empty()) {
    if (gUserInterface)
      gUserInterface->ShowInformation(
          "You have connected to the host server but no cube databases were retrieved.  Either "
          "there are no databases available or you do not have sufficient permissions to view "
          "them.");
  } else {
    // Preselecting the first database lets FillConnectionString pick it without a click.
    lbDatabases->setCurrentRow(0);
  }
}

// Trace for host row 2 with DatabasesListedFor at -1: Connect fills and tests, sees 2 differs from
// -1, lists databases, records 2 and returns false. A later Next finds row 2 recorded and a
// non-empty list, counts the cubes, and continues when there is at least one. If Next comes first,
// it lists, asks for a database and returns without recording.
bool TfrmOpenConnectionWizardConnectionOptions::CheckPage(bool from_next) {
  FillConnectionString();
  TCubeConnectionString& c = *connection_string_;
  const int selected = lbConnection->currentRow();
  const bool server = c.ConnectionType == ctAnalysisServer;
  // A server choice needs a selected row that exists in the current list.
  if (server && (selected < 0 || !CurrentList() || !CurrentList()->Item(selected))) {
    if (gUserInterface) gUserInterface->ShowError("Please select a Host connection before continuing.");
    return false;
  }
  // A host other than the one last listed empties the database list, which forces the listing step
  // below to run again.
  if (server && selected != DatabasesListedFor) lbDatabases->clear();
  std::error_code error;
  // The error_code overload keeps a bad path from throwing; any error counts as no file.
  if (c.ConnectionType == ctLocalCube && !std::filesystem::is_regular_file(c.LocalCubeFile, error)) {
    if (gUserInterface)
      gUserInterface->ShowError(
          Trim(c.LocalCubeFile).empty()
              ? "Please select a cube file to connect to before continuing."
              : "The cube file " + c.LocalCubeFile + " does not exist.");
    return false;
  }
  // Records the host row even on failure; TestConnection has already shown why.
  if (!c.TestConnection(true)) {
    DatabasesListedFor = selected;
    return false;
  }
  // Databases are listed when the host changed or none are shown. The user must then pick one, so
  // this step never continues.
  if (server && (selected != DatabasesListedFor || lbDatabases->count() == 0)) {
    ListDatabases();
    if (from_next) {
      if (gUserInterface) gUserInterface->ShowError("Please select a database before you continue.");
      return false;
    }
    DatabasesListedFor = selected;
    return false;
  }
  // CountCubes returns -1 when unreachable, which passes here; only exactly zero cubes is refused.
  if (c.CountCubes() == 0) {
    if (gUserInterface)
      gUserInterface->ShowError(
          "You have connected to the cube database but no cubes were retrieved.  Either there "
          "are no processed cubes available or you do not have sufficient permissions to view "
          "them.");
    return false;
  }
  DatabasesListedFor = selected;
  return true;
}

// Next passes true, so a missing database listing stops with a request to pick one.
bool TfrmOpenConnectionWizardConnectionOptions::CanContinue() { return CheckPage(true); }

void TfrmOpenConnectionWizardConnectionOptions::btnLocalCubeSelectFileClick() {
  const QString file = QFileDialog::getOpenFileName(
      this, "Select a local cube", Q(UserDataPath() + "Local Cubes/"), "Local Cube Files (*.cub)");
  // A cancelled dialog or a path to nothing leaves the field unchanged.
  if (!file.isEmpty() && QFileInfo::exists(file)) editLocalCubeFilename->setText(file);
}

void TfrmOpenConnectionWizardConnectionOptions::btnManageConnectionsClick() {
  TOLAPConnectionList* list = CurrentList();
  if (!list) return;
  // The dialog gets the current list and whether it is the HTTP list; the host list is refilled
  // afterwards so its edits show.
  TfrmManageConnectionsList dialog(*list, list == &gConfig->HttpConnections, this);
  dialog.ApplyTheme(Theme());
  dialog.exec();
  FillConnectionList(list);
}

void TfrmOpenConnectionWizardConnectionOptions::imgHelpClick() {
  // The help topic follows the chosen connection kind, HTTP being the remaining case.
  if (rbLocalCube->isChecked())
    ShowHelpTopic("connecting to a cube.htm");
  else if (rbAnalysisServer->isChecked())
    ShowHelpTopic("connect_as.htm");
  else
    ShowHelpTopic("connecting to a cube_http.htm");
}

// ---------------------------------------------------------------------------------------------
// Page 2

TfrmOpenConnectWizardSelectCatalog::TfrmOpenConnectWizardSelectCatalog(QWidget* parent)
    : TContentForm(parent) {
  auto* group = new QGroupBox("Please select the cube you wish to open", this);
  lbCatalogs = new QListWidget(group);
  lbCatalogs->setObjectName("lbCatalogs");
  lblCatelogSelection = new QLabel(group);
  lblCatelogSelection->setObjectName("lblCatelogSelection");
  lblCatelogSelection->setWordWrap(true);
  lblCatelogSelection->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* list = new QVBoxLayout;
  list->addWidget(new QLabel("Cube to open", group));
  list->addWidget(lbCatalogs, 1);
  auto* inner = new QHBoxLayout(group);
  inner->addLayout(list, 1);
  inner->addWidget(lblCatelogSelection, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addWidget(new QLabel("Note: Only the cubes you have permissions to will be listed.", this));
  // currentRowChanged also fires for setCurrentRow(0) in FillFromConnection, so the details fill
  // at once. Clearing the list reports -1, which CatalogClicked ignores.
  connect(lbCatalogs, &QListWidget::currentRowChanged, this,
          [this](int row) { CatalogClicked(row); });
}

bool TfrmOpenConnectWizardSelectCatalog::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmOpenConnectWizardSelectCatalog::FillFromConnection(TMSOLAPConnection& connection) {
  lbCatalogs->clear();
  cubes_.clear();
  const auto cube_defs = connection.GetCubeDefs();
  // A null cube list counts as zero cubes.
  const int count = cube_defs ? cube_defs->Count() : 0;
  if (count < 1) {
    if (gUserInterface)
      gUserInterface->ShowInformation(
          "There are no active connections defined unable to continue. Please click the back "
          "button and reenter your connection information to continue.");
    return;
  }
  for (int i = 0; i < count; ++i) {
    // cubes_ keeps the cube objects in the same order as the rows, so a row number indexes cubes_
    // directly.
    cubes_.push_back(cube_defs->Item(i));
    lbCatalogs->addItem(Q(cubes_.back()->Name()));
  }
  lbCatalogs->setCurrentRow(0);
}

void TfrmOpenConnectWizardSelectCatalog::CatalogClicked(int row) {
  if (row < 0 || row >= static_cast<int>(cubes_.size())) return;
  const auto& cube = cubes_[static_cast<size_t>(row)];
  lblCatelogSelection->setText(Q("Cube Name:" + cube->Name() + "\n\nDesc: " + cube->Description() +
                                 "\n\nDimensions: " +
                                 std::to_string(cube->GetDimensions()->Count()) + "\n\n"));
  // The wizard reads this name when Finish is pressed on this page.
  SelectedCubeName = cube->Name();
}

bool TfrmOpenConnectWizardSelectCatalog::CanContinue() {
  // Any selected row is enough.
  if (lbCatalogs->currentRow() >= 0) return true;
  if (gUserInterface) gUserInterface->ShowError("Please select a cube before continuing.");
  return false;
}

// ---------------------------------------------------------------------------------------------
// The wizard

TfrmOpenCubeWizard::TfrmOpenCubeWizard(QWidget* parent) : TContentForm(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Hexvane - Cube Connection Wizard");
  resize(576, 390);

  auto* top = new QWidget(this);
  auto* header_image = new QLabel(top);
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
  // Every page starts hidden; ShowPage reveals one at a time.
  for (int i = 0; i <= kLastPage; ++i) Page(i)->hide();

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  // first_page_ is 0 or 1. Back is disabled there, and btnBackClick never goes below it.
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
    // Only the visible page is themed here; ShowPage themes each page as it appears.
    if (TContentForm* page = Page(current_page_)) page->ApplyTheme(theme);
  }
  return true;
}

void TfrmOpenCubeWizard::SetConnection(std::unique_ptr<TMSOLAPConnection> connection) {
  connection_ = std::move(connection);
}

void TfrmOpenCubeWizard::ShowPage(int index) {
  // When current_page_ names no page, Page returns null and nothing is hidden.
  if (TContentForm* previous = Page(current_page_)) {
    previous->hide();
    // Leaving the instructions page saves its checkbox.
    if (previous == pageInstructions) pageInstructions->PageClosed();
  }
  lblWizardHeader->setText(kHeaders[index]);
  lblInstructions->setText(kInstructions[index]);
  current_page_ = index;
  TContentForm* page = Page(index);
  if (Theme()) page->ApplyTheme(Theme());
  // Every showing of page 1, including Back from page 2, reloads it from its connection string and
  // forgets which host's databases were listed.
  if (page == pageConnectionOptions) pageConnectionOptions->PageShown();
  page->ShowEmbedded();
  // Back is enabled on every page except the first one shown.
  btnBack->setEnabled(index != first_page_);
  btnNext->setText(index == kLastPage ? "&Finish" : "&Next");
}

void TfrmOpenCubeWizard::btnNextClick() {
  TContentForm* page = Page(current_page_);
  // The page's own checks gate Next; for page 1 that is the full CheckPage with from_next true.
  if (!page || !page->CanContinue()) return;
  // The connection is made on first need when none was set through SetConnection.
  if (!connection_) connection_ = std::make_unique<TMSOLAPConnection>();
  switch (current_page_) {
    case 0:
      // Hands page 1 the connection's string object; ShowPage then loads it again through
      // PageShown.
      pageConnectionOptions->SetConnectionString(connection_->GetConnectionString());
      ShowPage(1);
      break;
    case 1: {
      const auto& chosen = pageConnectionOptions->ConnectionString();
      // A local cube file starts from its first cube.
      if (chosen->ConnectionType == ctLocalCube) connection_->SetCubeIndex(0);
      // The connection gets its own copy, so later edits on page 1 do not change the string it
      // opened with.
      std::shared_ptr<TCubeConnectionString> clone = chosen->Clone();
      // A connection that did not open has no cubes to count; Open has said why.
      if (!connection_->Open(clone)) return;
      const auto cubes = connection_->GetCubeDefs();
      // With exactly one cube there is nothing to choose. completed_ is set first so done does not
      // ask for confirmation.
      if (cubes && cubes->Count() == 1) {
        completed_ = true;
        done(mrOk);
        return;
      }
      ShowPage(2);
      // The page is shown before filling, so the no-cubes message appears over it.
      pageSelectCatalog->FillFromConnection(*connection_);
      break;
    }
    case 2:
      // Per TCubeConnection, a name no cube has leaves the first cube current; the result is not
      // checked.
      connection_->SelectCube(pageSelectCatalog->SelectedCubeName);
      completed_ = true;
      done(mrOk);
      break;
    default:
      break;
  }
}

void TfrmOpenCubeWizard::btnBackClick() {
  // Per SetCubeIndex, -1 falls back to the first cube when the cube is read.
  if (connection_) connection_->SetCubeIndex(-1);
  if (current_page_ > first_page_) ShowPage(current_page_ - 1);
  // After going back the wizard is unfinished again, so closing asks for confirmation.
  completed_ = false;
}

void TfrmOpenCubeWizard::done(int result) {
  // Any close while completed_ is false asks the user first, and answering no keeps the wizard
  // open.
  if (!completed_ && gUserInterface &&
      !gUserInterface->ConfirmYesNo(
          "You have not completed the connection wizard. Are you sure you wish to exit?"))
    return;
  // Closing on page 0 saves the checkbox, because ShowPage does not run on close.
  if (current_page_ == 0) pageInstructions->PageClosed();
  // The dialog reports mrOk only when it was asked for mrOk and the wizard completed; everything
  // else becomes mrCancel.
  TContentForm::done(result == mrOk && completed_ ? mrOk : mrCancel);
}
