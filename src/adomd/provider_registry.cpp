/*
 * Keeps one provider factory per kind of data source in a process-wide registry guarded by a
 * mutex. OpenConnection parses the connection string, checks its provider and data source,
 * classifies the source and calls the factory registered for that kind. Providers must be
 * registered before a connection of their kind is opened.
 */
#include "adomd/provider_registry.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "adomd/provider_error.h"
#include "base/text.h"

namespace adomd {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<DataSourceKind, ProviderFactory> factories;
};

Registry& TheRegistry() {
  // A function-local static, built on first use, so registration may happen during static
  // initialisation of other files.
  static Registry registry;
  return registry;
}

}  // namespace

DataSourceKind ClassifyDataSource(const std::string& data_source) {
  const std::string lowered = base::LowerCase(data_source);
  if (lowered.starts_with("http://") || lowered.starts_with("https://"))
    return DataSourceKind::Server;
  // A '/' anywhere or a ".cub" ending makes a local file even when nothing exists there; otherwise
  // only an existing regular file counts. The error_code form keeps a failed check from throwing,
  // and such a source counts as a server.
  if (data_source.find('/') != std::string::npos || lowered.ends_with(".cub"))
    return DataSourceKind::LocalCubeFile;
  std::error_code error;
  if (std::filesystem::is_regular_file(data_source, error)) return DataSourceKind::LocalCubeFile;
  return DataSourceKind::Server;
}

void RegisterProvider(DataSourceKind kind, ProviderFactory factory) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // Registering a kind again replaces its earlier factory.
  registry.factories[kind] = std::move(factory);
}

std::shared_ptr<Connection> OpenConnection(const std::string& connection_string) {
  if (base::IsBlank(connection_string))
    throw ProviderError("The connection string is empty: no provider and no data source given.");
  const ConnectionString parsed = ConnectionString::Parse(connection_string);

  const std::string provider = parsed.GetOr("Provider", "");
  if (provider.empty())
    throw ProviderError("The connection string names no provider.");
  // The prefix is matched ignoring case, so "MSOLAP.3", "msolap.2" and any name starting with
  // msolap pass.
  if (!base::StartsWithIgnoringCase(provider, "msolap"))
    throw ProviderError("The provider \"" + provider +
                        "\" is not available. Use Provider=MSOLAP.3 or Provider=MSOLAP.2.");

  const std::string data_source = parsed.GetOr("Data Source", "");
  // A data source of only spaces or tabs counts as missing.
  if (data_source.find_first_not_of(" \t") == std::string::npos)
    throw ProviderError("The connection string names no data source.");

  const DataSourceKind kind = ClassifyDataSource(data_source);
  // The factory is copied under the lock and called after it is released, so a factory may itself
  // call RegisterProvider without blocking on this non-recursive mutex.
  ProviderFactory factory;
  {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.factories.find(kind);
    if (found != registry.factories.end()) factory = found->second;
  }
  if (!factory)
    throw ProviderError(kind == DataSourceKind::LocalCubeFile
                            ? "No provider for local cube files is installed."
                            : "No provider for OLAP servers is installed.");
  return factory(parsed);
}

}  // namespace adomd
