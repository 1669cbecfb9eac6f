/*
 * Builds a dialog that fills in one entry of a connection list and saves the whole list to its
 * file. The entry is the one at edit_index_, or a new one appended on OK. The constructor lays out
 * the name, host and port fields and three exclusive server-type buttons, then copies any existing
 * entry into them. btnOKClick checks the fields, writes them into the entry, saves, and closes
 * with mrOk; every other way out closes with mrCancel.
 */
#include "connection/windows/manage_connection_editor.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <climits>

#include "base/text.h"
#include "config/olap_connection_list.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "connection/cube_connection_string.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"

TfrmManageConnectionsAEVScreen::TfrmManageConnectionsAEVScreen(TOLAPConnectionList& list,
                                                               bool http_list, int edit_index,
                                                               QWidget* parent)
    : TContentForm(parent), list_(list), http_list_(http_list), edit_index_(edit_index) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // A negative edit_index_ means adding, so the title says so; any other index is shown as an
  // existing connection.
  setWindowTitle(edit_index < 0 ? "Add Connection" : "Connection");

  auto* steps_title = new QLabel("Steps:", this);
  QFont bold = steps_title->font();
  bold.setBold(true);
  steps_title->setFont(bold);
  auto* steps = new QLabel(
      "1. Give your connection a name.\n"
      "2. Enter the host: the name of the OLAP server (\"localhost\" for this machine), or, for "
      "an HTTP connection, the address of its XMLA endpoint such as "
      "http://olap.example.com:8050/xmla (HTTP access requires SQL Enterprise Edition on "
      "Microsoft servers).\n"
      "3. Port number is only required if your server is running on a non-standard port\n"
      "4. For maximum performance select your Server Type.",
      this);
  steps->setWordWrap(true);
  auto* help = new QPushButton(this);
  help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  help->setFlat(true);
  auto* help_label = new QLabel("<a href=\"help\">Help</a>", this);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic("connect_as.htm"); });
  connect(help_label, &QLabel::linkActivated, this, [] { ShowHelpTopic("connect_as.htm"); });

  editName = new QLineEdit(this);
  editName->setObjectName("editName");
  editHost = new QLineEdit(this);
  editHost->setObjectName("editHost");
  editPort = new QLineEdit(this);
  editPort->setObjectName("editPort");
  auto* fields = new QFormLayout;
  fields->addRow("Name", editName);
  fields->addRow("Host", editHost);
  fields->addRow("Optional: Port Number (only if req'd by Sys Admin)", editPort);

  auto* types = new QGroupBox("Server Type", this);
  rbConnectionType2000 = new QRadioButton("SQL 2000 / SQL 7.0", types);
  rbConnectionTypeSQL2005 = new QRadioButton("SQL 2005", types);
  rbConnectionTypeDefault = new QRadioButton("Generic (may not be as efficient)", types);
  auto* group = new QButtonGroup(this);
  auto* type_layout = new QVBoxLayout(types);
  // The button group keeps the three server types exclusive; when none is checked, btnOKClick
  // saves the generic type.
  for (QRadioButton* rb : {rbConnectionType2000, rbConnectionTypeSQL2005, rbConnectionTypeDefault}) {
    group->addButton(rb);
    type_layout->addWidget(rb);
  }

  btnOK = new QPushButton("&OK", this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addWidget(help_label);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(steps_title);
  layout->addWidget(steps);
  layout->addLayout(fields);
  layout->addWidget(types);
  layout->addLayout(buttons);
  resize(480, sizeHint().height());

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  // Prefills only when an entry exists at edit_index_; when none is found, as when adding, the
  // fields start empty and no server type is checked.
  if (const TOLAPConnection* entry = list_.Item(edit_index_)) {
    editName->setText(QString::fromStdString(entry->Name));
    editHost->setText(QString::fromStdString(entry->Host));
    // A port of -1 stands for the default port and is shown as an empty field; btnOKClick turns an
    // empty field back into -1, so the value round-trips.
    editPort->setText(entry->Port == -1 ? QString() : QString::number(entry->Port));
    // Any version other than the two SQL ones, the generic one included, checks the generic
    // button.
    switch (entry->ServerVersion) {
      case svSql2000:
        rbConnectionType2000->setChecked(true);
        break;
      case svSql2005:
        rbConnectionTypeSQL2005->setChecked(true);
        break;
      default:
        rbConnectionTypeDefault->setChecked(true);
        break;
    }
  }
}

// The base form applies the theme first, and a refusal stops here; with a null theme the base
// result is returned and no label is repainted.
bool TfrmManageConnectionsAEVScreen::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme)
    for (QLabel* label : findChildren<QLabel*>()) PaintText(label, theme->FontColor);
  return true;
}

// Escape and the close button end with mrCancel, so the caller can tell them from a save, which
// ends with mrOk.
void TfrmManageConnectionsAEVScreen::reject() { done(mrCancel); }

void TfrmManageConnectionsAEVScreen::btnOKClick() {
  if (base::IsBlank(editName->text().toStdString())) {
    if (gUserInterface) gUserInterface->ShowError("Please enter a name before saving.");
    editName->setFocus();
    return;
  }
  // A blank host is replaced in the field itself by kLocalMachineName, so that is the host that
  // gets saved.
  if (base::IsBlank(editHost->text().toStdString())) editHost->setText(kLocalMachineName);
  // A blank port is written as "-1" so it parses like any other input and is stored as the
  // default-port value.
  if (base::IsBlank(editPort->text().toStdString())) editPort->setText("-1");
  // Example: "8050" gives 8050, blank gives -1 and "80a" gives no value; "3000000000" parses but
  // is outside int and is refused, so the cast below never truncates.
  const auto port = base::ParseDecimal(editPort->text().toStdString());
  if (!port || *port < INT_MIN || *port > INT_MAX) {
    if (gUserInterface) gUserInterface->ShowError("Please enter in a numeric port number before saving.");
    editPort->setFocus();
    return;
  }
  const uint8_t version = rbConnectionType2000->isChecked()      ? svSql2000
                          : rbConnectionTypeSQL2005->isChecked() ? svSql2005
                                                                 : svGeneric;
  // Reuses the entry at edit_index_ if there is one; otherwise a new entry is appended and Add
  // returns it for filling.
  TOLAPConnection* entry = list_.Item(edit_index_);
  if (!entry) entry = list_.Add(std::make_unique<TOLAPConnection>());
  entry->Name = editName->text().toStdString();
  entry->Host = editHost->text().toStdString();
  entry->Port = static_cast<int>(*port);
  entry->ServerVersion = version;
  // http_list_ picks the file the list is written to, so the same dialog serves both the server
  // and the HTTP connection lists.
  const std::string file = http_list_ ? TRavenelConfig::HttpConnectionsFile()
                                      : TRavenelConfig::ServerConnectionsFile();
  // The entry stays in the list and is written again with the settings; the user should
  // still know the file is not up to date.
  if (!list_.SaveToFile(file) && gUserInterface)
    gUserInterface->ShowError("Unable to save the connection list to " + file + ".");
  done(mrOk);
}
