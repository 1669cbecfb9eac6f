/*
 * Turns the user's connection choices into a provider connection string and probes the source
 * through a short-lived catalog. BuildText assembles the text from the fields.
 * BuildConnectionString keeps its result in ConnectionText, while the masked variant swaps the
 * password's value. CountCubes and TestConnection each rebuild the string, open a local catalog
 * with it, and turn any std::exception into -1 or false. The text setters trim, and Clone goes
 * through them, so a clone is trimmed and already built.
 */
#include "connection/cube_connection_string.h"

#include "adomd/catalog.h"
#include "adomd/provider_registry.h"
#include "base/text.h"
#include "config/user_interface.h"

const char* const kLocalMachineName = "localhost";

std::string LocalHttpAddress() {
  return "http://localhost:" + std::to_string(adomd::kDefaultServerPort) + "/xmla";
}

std::string ServerVersionCaption(uint8_t server_version) {
  switch (server_version) {
    case svGeneric:
      return "Generic (may not be as efficient)";
    case svSql2000:
      return "SQL 2000 / SQL 7.0";
    case svSql2005:
      return "SQL 2005";
    default:
      return {};
  }
}

namespace {

constexpr char Q = '"';

// A quote inside the value is doubled, so that a path or password holding one still reads
// back as written.
std::string Quoted(const std::string& value) {
  // Each quote inside the value is doubled, so a value of a"b becomes "a""b" with its outer
  // quotes.
  std::string text(1, Q);
  for (char c : value) {
    if (c == Q) text += Q;
    text += c;
  }
  return text + Q;
}

std::string BuildText(const TCubeConnectionString& c, const std::string& password) {
  // svGeneric and svSql2005 get version 3 of the provider; svSql2000 and any other code get
  // version 2.
  const std::string provider = (c.ServerVersion == svGeneric || c.ServerVersion == svSql2005)
                                   ? "Provider=MSOLAP.3;"
                                   : "Provider=MSOLAP.2;";
  // ctNone or any unknown kind yields an empty string.
  switch (c.ConnectionType) {
    case ctLocalCube:
      return provider + "Data Source=" + Quoted(c.LocalCubeFile) + ";";
    case ctAnalysisServer:
    // Analysis servers and HTTP hosts build the same text; only what Host holds differs.
    case ctHttpHost: {
      std::string text =
          provider + "Data Source=" + Quoted(c.Host) + ";Initial Catalog=" + Quoted(c.Catalog) + ";";
      if (!c.TrustedCertificates.empty())
        text += "Trusted Certificates=" + Quoted(c.TrustedCertificates) + ";";
      // A user name of only blanks counts as none, so integrated security is asked for instead.
      if (!base::IsBlank(c.UserName))
        text += "User ID=" + Quoted(c.UserName) + ";Password=" + Quoted(password);
      else
        text += "Integrated Security=SSPI;";
      return text;
    }
    default:
      return {};
  }
}

void AssignTrimmed(std::string& field, const std::string& value) {
  const std::string trimmed = base::Trim(value);
  // Only assigns when the trimmed value differs from what is stored.
  if (trimmed != field) field = trimmed;
}

}  // namespace

void TCubeConnectionString::SetCatalog(const std::string& value) { AssignTrimmed(Catalog, value); }
void TCubeConnectionString::SetLocalCubeFile(const std::string& value) {
  AssignTrimmed(LocalCubeFile, value);
}
void TCubeConnectionString::SetHost(const std::string& value) { AssignTrimmed(Host, value); }
void TCubeConnectionString::SetTrustedCertificates(const std::string& value) {
  AssignTrimmed(TrustedCertificates, value);
}

std::string TCubeConnectionString::BuildConnectionString() {
  // The real password goes in here, unlike the masked variant.
  ConnectionText = BuildText(*this, Password);
  return ConnectionText;
}

std::string TCubeConnectionString::BuildMaskedConnectionString() const {
  // An empty password stays empty, so the masked text still shows there is none; any other
  // password shows as eight asterisks whatever its length.
  return BuildText(*this, Password.empty() ? "" : "********");
}

std::string TCubeConnectionString::Describe() const {
  switch (ConnectionType) {
    case ctLocalCube:
      return "Local Cube File: " + LocalCubeFile;
    case ctAnalysisServer:
      return "Analysis Server: " + (base::IsBlank(Host) ? std::string(kLocalMachineName) : Host);
    case ctHttpHost:
      return "Http Host: " + (base::IsBlank(Host) ? LocalHttpAddress() : Host);
    default:
      return "Unknown connection information";
  }
}

int TCubeConnectionString::CountCubes() {
  try {
    adomd::Catalog catalog;
    // Rebuilds ConnectionText as a side effect, which is why CountCubes is not const.
    catalog.SetActiveConnection(BuildConnectionString());
    const int count = catalog.GetCubeDefs()->Count();
    // Reached only when reading the cubes did not throw.
    catalog.ClearActiveConnection();
    return count;
  } catch (const std::exception&) {
    // -1 keeps an unreachable source apart from a reachable one with zero cubes, which the wizard
    // reports on its own.
    return -1;
  }
}

bool TCubeConnectionString::TestConnection(bool show_errors) {
  try {
    adomd::Catalog catalog;
    catalog.SetActiveConnection(BuildConnectionString());
    catalog.ClearActiveConnection();
    return true;
  } catch (const std::exception& error) {
    // The reason is shown only when asked and a user interface exists; the result is false either
    // way.
    if (show_errors && gUserInterface)
      gUserInterface->ShowError(std::string("Unable to connect to the selected cube. \n\rError message: ") +
                                error.what());
    return false;
  }
}

std::unique_ptr<TCubeConnectionString> TCubeConnectionString::Clone() const {
  auto copy = std::make_unique<TCubeConnectionString>();
  copy->SetCatalog(Catalog);
  copy->SetConnectionType(ConnectionType);
  copy->SetLocalCubeFile(LocalCubeFile);
  copy->SetHost(Host);
  copy->SetUserName(UserName);
  copy->SetPassword(Password);
  copy->SetServerVersion(ServerVersion);
  copy->SetTrustedCertificates(TrustedCertificates);
  // The copy's ConnectionText is built from its own trimmed fields.
  copy->BuildConnectionString();
  return copy;
}
