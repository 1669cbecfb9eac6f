/*
 * Drives the wizard page that picks either a local cube file or a saved analysis-server or HTTP
 * connection with login and database, and fills the shared connection string from it. The radio
 * buttons choose the kind: UpdateEnabling enables the matching controls, and the server kinds
 * refill the host list from the global settings. CheckPage copies the controls into the string,
 * tests the connection and, for a server, lists the host's databases; DatabasesListedFor remembers
 * which host row that list belongs to. Connect runs CheckPage without advancing, and Next runs it
 * through CanContinue.
 */
#include "connection/windows/open_connection_wizard_connection_options.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <filesystem>

#include "config/app_path.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "connection/cube_connection.h"
#include "connection/windows/manage_connections_list.h"
#include "forms/desktop_icons.h"
#include "forms/help_viewer.h"

TfrmOpenConnectionWizardConnectionOptions::TfrmOpenConnectionWizardConnectionOptions(
    QWidget* parent)
    : TContentForm(parent), connection_string_(std::make_shared<TCubeConnectionString>()) {
  rbLocalCube = new QRadioButton("Local / Offline Cube", this);
  rbLocalCube->setObjectName("rbLocalCube");
  rbAnalysisServer = new QRadioButton("Analysis Server", this);
  rbAnalysisServer->setObjectName("rbAnalysisServer");
  rbHTTPConnection = new QRadioButton("HTTP Connection", this);
  rbHTTPConnection->setObjectName("rbHTTPConnection");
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
  editTrustedCertificates = new QLineEdit(this);
  editTrustedCertificates->setObjectName("editTrustedCertificates");
  editTrustedCertificates->setPlaceholderText("None: only the authorities this computer trusts");
  btnTrustedCertificatesSelectFile = new QPushButton("Browse ...", this);
  btnTrustedCertificatesSelectFile->setObjectName("btnTrustedCertificatesSelectFile");
  imgHelp = new QPushButton(this);
  imgHelp->setObjectName("imgHelp");
  QIcon help = DesktopIcon("help-browser");
  // Falls back to the style's help icon when the desktop icon theme has no help-browser icon.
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

  auto* trusted = new QHBoxLayout;
  trusted->addWidget(new QLabel("Trusted certificates:", this));
  trusted->addWidget(editTrustedCertificates, 1);
  trusted->addWidget(btnTrustedCertificatesSelectFile);

  auto* note = new QLabel("Note: Only the databases you have permissions to will be listed.", this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kinds);
  layout->addLayout(file);
  layout->addSpacing(6);
  layout->addLayout(server, 1);
  layout->addLayout(trusted);
  layout->addWidget(note);

  // UpdateEnabling is connected first, so Qt runs it before the list refill connected next for the
  // same click.
  for (QRadioButton* radio : {rbLocalCube, rbAnalysisServer, rbHTTPConnection})
    connect(radio, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
  connect(rbAnalysisServer, &QRadioButton::clicked, this,
          [this] { FillConnectionList(gConfig ? &gConfig->ServerConnections : nullptr); });
  connect(rbHTTPConnection, &QRadioButton::clicked, this,
          [this] { FillConnectionList(gConfig ? &gConfig->HttpConnections : nullptr); });
  connect(btnLocalCubeSelectFile, &QPushButton::clicked, this,
          [this] { btnLocalCubeSelectFileClick(); });
  connect(btnTrustedCertificatesSelectFile, &QPushButton::clicked, this,
          [this] { btnTrustedCertificatesSelectFileClick(); });
  connect(lbConnection, &QListWidget::currentRowChanged, this,
          [this](int row) { ConnectionSelected(row); });
  connect(btnManageConnections, &QPushButton::clicked, this,
          [this] { btnManageConnectionsClick(); });
  // CheckPage(false) tests and lists databases without leaving the page; the busy state covers the
  // blocking connection test.
  connect(btnConnect, &QPushButton::clicked, this, [this] {
    if (gUserInterface) gUserInterface->SetBusy(true);
    CheckPage(false);
    if (gUserInterface) gUserInterface->SetBusy(false);
  });
  connect(imgHelp, &QPushButton::clicked, this, [this] { imgHelpClick(); });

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
  // A null argument gets a fresh default string, so connection_string_ is never null for the
  // methods that dereference it.
  connection_string_ =
      connection_string ? std::move(connection_string) : std::make_shared<TCubeConnectionString>();
  LoadFromConnectionString();
}

void TfrmOpenConnectionWizardConnectionOptions::PageShown() {
  // Resetting to -1 makes the next check list the databases again, since no selected host row
  // equals -1.
  DatabasesListedFor = -1;
  LoadFromConnectionString();
}

void TfrmOpenConnectionWizardConnectionOptions::UpdateEnabling() {
  const bool local = rbLocalCube->isChecked();
  // The HTTP kind counts as a server kind here; only HTTP also enables the trusted-certificates
  // file.
  const bool server = rbAnalysisServer->isChecked() || rbHTTPConnection->isChecked();
  editLocalCubeFilename->setEnabled(local);
  btnLocalCubeSelectFile->setEnabled(local);
  for (QWidget* widget : std::initializer_list<QWidget*>{lbConnection, btnManageConnections,
                                                          editUsername, editPassword,
                                                          lbDatabases, btnConnect})
    widget->setEnabled(server);
  editTrustedCertificates->setEnabled(rbHTTPConnection->isChecked());
  btnTrustedCertificatesSelectFile->setEnabled(rbHTTPConnection->isChecked());
}

// Looks up the current host row in the list of the checked kind; null for a local cube or when no
// settings are loaded.
TOLAPConnection* TfrmOpenConnectionWizardConnectionOptions::SelectedConnection() const {
  TOLAPConnectionList* list = CurrentList();
  return list ? list->Item(lbConnection->currentRow()) : nullptr;
}

void TfrmOpenConnectionWizardConnectionOptions::ConnectionSelected(int row) {
  // The certificate field follows the saved entry of the newly current HTTP row; for a server
  // connection or no entry it is emptied.
  const TOLAPConnection* selected =
      rbHTTPConnection->isChecked() && CurrentList() ? CurrentList()->Item(row) : nullptr;
  editTrustedCertificates->setText(
      QString::fromStdString(selected ? selected->TrustedCertificates : std::string()));
}

TOLAPConnectionList* TfrmOpenConnectionWizardConnectionOptions::CurrentList() const {
  if (!gConfig) return nullptr;
  if (rbAnalysisServer->isChecked()) return &gConfig->ServerConnections;
  if (rbHTTPConnection->isChecked()) return &gConfig->HttpConnections;
  return nullptr;
}

// Clears the database list too, because its databases belong to the previous host; selecting row 0
// fires ConnectionSelected for the first entry.
void TfrmOpenConnectionWizardConnectionOptions::FillConnectionList(TOLAPConnectionList* list) {
  lbConnection->clear();
  lbDatabases->clear();
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) lbConnection->addItem(QString::fromStdString(list->Item(i)->Name));
  if (lbConnection->count() > 0) lbConnection->setCurrentRow(0);
}

void TfrmOpenConnectionWizardConnectionOptions::LoadFromConnectionString() {
  // Only the local and analysis-server kinds are restored; any other type leaves the radio buttons
  // as they are.
  switch (connection_string_->ConnectionType) {
    case ctLocalCube:
      rbLocalCube->setChecked(true);
      editLocalCubeFilename->setText(QString::fromStdString(connection_string_->LocalCubeFile));
      break;
    case ctAnalysisServer: {
      rbAnalysisServer->setChecked(true);
      FillConnectionList(gConfig ? &gConfig->ServerConnections : nullptr);
      // Selects the first saved entry whose host equals the string's host; with no match, row 0
      // set by the refill stays current.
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
  // The database list is emptied on every load, so the databases must be listed again through
  // CheckPage.
  lbDatabases->clear();
  UpdateEnabling();
}

void TfrmOpenConnectionWizardConnectionOptions::FillConnectionString() {
  TCubeConnectionString& c = *connection_string_;
  // A local cube writes only the type and file here; the server fields are not touched.
  if (rbLocalCube->isChecked()) {
    c.SetConnectionType(ctLocalCube);
    c.SetLocalCubeFile(editLocalCubeFilename->text().toStdString());
    return;
  }
  // HTTP connections are stored with the analysis-server type too; they differ by the
  // trusted-certificates file set below.
  c.SetConnectionType(ctAnalysisServer);
  TOLAPConnectionList* list = CurrentList();
  const TOLAPConnection* selected = list ? list->Item(lbConnection->currentRow()) : nullptr;
  // With no saved entry selected, only the type is written; CheckPage then reports the missing
  // host.
  if (!selected) return;
  c.SetHost(selected->Host);
  c.SetUserName(editUsername->text().toStdString());
  c.SetPassword(editPassword->text().toStdString());
  c.SetServerVersion(selected->ServerVersion);
  // Outside HTTP the certificate file is cleared, so a file chosen earlier is not carried over to
  // an analysis server.
  c.SetTrustedCertificates(rbHTTPConnection->isChecked()
                               ? editTrustedCertificates->text().toStdString()
                               : std::string());
  const QListWidgetItem* database = lbDatabases->currentItem();
  // No current database leaves the catalog empty, as on the first test of a host before its
  // databases are listed.
  c.SetCatalog(database ? database->text().toStdString() : std::string());
}

void TfrmOpenConnectionWizardConnectionOptions::ListDatabases() {
  TOLAPConnectionList* list = CurrentList();
  const TOLAPConnection* selected = list ? list->Item(lbConnection->currentRow()) : nullptr;
  if (!selected) return;
  // Takes the certificate file from the connection string, so it relies on FillConnectionString
  // having run first, as CheckPage does.
  const auto databases = ListCatalogs(selected->Host, selected->ServerVersion,
                                      editUsername->text().toStdString(),
                                      editPassword->text().toStdString(),
                                      connection_string_->TrustedCertificates);
  lbDatabases->clear();
  // A failed listing leaves the box empty and shows an error, unlike an empty result, which only
  // informs.
  if (!databases) {
    if (gUserInterface) gUserInterface->ShowError("Unable to retieve list of databases on Analysis server.");
    return;
  }
  for (const std::string& name : *databases) lbDatabases->addItem(QString::fromStdString(name));
  if (databases->empty()) {
    if (gUserInterface)
      gUserInterface->ShowInformation(
          "You have connected to the host server but no cube databases were retrieved.  Either "
          "there are no databases available or you do not have sufficient permissions to view "
          "them.");
  } else {
    // The first database is made current so the next check builds the catalog from it.
    lbDatabases->setCurrentRow(0);
  }
}

// Example with DatabasesListedFor reset to -1: Connect on host row 2 tests with an empty catalog,
// lists the databases, records 2 and returns false. Next with row 2 still current and databases
// listed then skips the listing, counts the cubes and returns true. Choosing another row before
// Next instead clears the list and lists again, and Next stops with a request to pick a database.
bool TfrmOpenConnectionWizardConnectionOptions::CheckPage(bool from_next) {
  FillConnectionString();
  TCubeConnectionString& c = *connection_string_;
  const int selected = lbConnection->currentRow();
  const bool server = c.ConnectionType == ctAnalysisServer;
  if (server && (selected < 0 || !CurrentList() || !CurrentList()->Item(selected))) {
    if (gUserInterface) gUserInterface->ShowError("Please select a Host connection before continuing.");
    return false;
  }
  // Databases listed for a different host row are dropped before the test.
  if (server && selected != DatabasesListedFor) lbDatabases->clear();
  std::error_code error;
  if (c.ConnectionType == ctLocalCube && !std::filesystem::is_regular_file(c.LocalCubeFile, error)) {
    if (gUserInterface)
      gUserInterface->ShowError("Please select a cube file to connect to before continuing.");
    return false;
  }
  // A failed test records the row, so a retry with the same row and an empty database list still
  // lists the databases.
  if (!c.TestConnection(true)) {
    DatabasesListedFor = selected;
    return false;
  }
  // The file that let the connection through stays with the saved connection; the lists are
  // written with the settings.
  if (TOLAPConnection* entry = rbHTTPConnection->isChecked() ? SelectedConnection() : nullptr)
    entry->TrustedCertificates = c.TrustedCertificates;
  // Lists when the row is new or nothing is listed yet; either way the user must now pick a
  // database, so this branch always returns false.
  if (server && (selected != DatabasesListedFor || lbDatabases->count() == 0)) {
    ListDatabases();
    // Through Next the row is not recorded, so each later Next check with this row lists again;
    // through Connect it is recorded so the following check can pass.
    if (from_next) {
      if (gUserInterface) gUserInterface->ShowError("Please select a database before you continue.");
      return false;
    }
    DatabasesListedFor = selected;
    return false;
  }
  // Reached with a catalog chosen; zero cubes in it is reported and blocks continuing.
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

bool TfrmOpenConnectionWizardConnectionOptions::CanContinue() { return CheckPage(true); }

void TfrmOpenConnectionWizardConnectionOptions::btnLocalCubeSelectFileClick() {
  const QString file = QFileDialog::getOpenFileName(
      this, "Select a local cube", QString::fromStdString(UserDataPath() + "Local Cubes/"),
      "Local Cube Files (*.cub)");
  // Cancel gives an empty name, which leaves the field as it was.
  if (!file.isEmpty() && QFileInfo::exists(file)) editLocalCubeFilename->setText(file);
}

void TfrmOpenConnectionWizardConnectionOptions::btnTrustedCertificatesSelectFileClick() {
  const QString current = editTrustedCertificates->text().trimmed();
  // The dialog opens in the folder of the current file, or in the home folder when the field is
  // blank.
  const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
  const QString file = QFileDialog::getOpenFileName(
      this, "Select the certificates of the authorities to trust", folder,
      "Certificate Files (*.pem *.crt *.cer);;All Files (*)");
  if (!file.isEmpty() && QFileInfo::exists(file)) editTrustedCertificates->setText(file);
}

void TfrmOpenConnectionWizardConnectionOptions::btnManageConnectionsClick() {
  TOLAPConnectionList* list = CurrentList();
  if (!list) return;
  // gConfig is non-null here because CurrentList returns null without it; the comparison tells the
  // dialog which file to save the list to.
  TfrmManageConnectionsList dialog(*list, list == &gConfig->HttpConnections, this);
  dialog.ApplyTheme(Theme());
  dialog.exec();
  // Refilled after the dialog closes, since entries may have been added, edited or deleted.
  FillConnectionList(list);
}

void TfrmOpenConnectionWizardConnectionOptions::imgHelpClick() {
  if (rbLocalCube->isChecked())
    ShowHelpTopic("connecting to a cube.htm");
  else if (rbAnalysisServer->isChecked())
    ShowHelpTopic("connect_as.htm");
  else
    ShowHelpTopic("connecting to a cube_http.htm");
}
