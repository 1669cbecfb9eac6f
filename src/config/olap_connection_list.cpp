/*
 * Reads and writes the numbered connection sections of a list file through TIniFile, and owns the
 * entries in list order. A file that fails to load is remembered by name, so SaveToFile will not
 * replace it with a partial list.
 */
#include "config/olap_connection_list.h"

#include <set>
#include <stdexcept>

#include "base/text.h"
#include "config/ini_file.h"

namespace {

const char* const kListSection = "Connections";

std::string EntrySection(int n) { return "Connection" + std::to_string(n); }

}  // namespace

bool TOLAPConnectionList::LoadFromFile(const std::string& file_name) {
  Clear();
  load_error_.clear();
  unreadable_file_.clear();
  try {
    const TIniFile ini(file_name);
    // The count is first read as text, so a value that is not a number is reported as an error,
    // while a missing key counts as 0.
    const std::string count_text = ini.ReadString(kListSection, "NumConnections", "0");
    const auto parsed_count = base::ParseDecimal(count_text);
    if (!parsed_count)
      throw std::runtime_error("NumConnections=" + count_text + " is not a number.");
    // A count outside int gives 0 through ReadInteger's fallback, so then no entry is read.
    const int count = ini.ReadInteger(kListSection, "NumConnections", 0);
    // Only the numbered sections present make entries (a missing one leaves no gap), so a
    // hand-edited count of millions costs nothing.
    std::set<int> numbers;
    for (const std::string& name : ini.ReadSections()) {
      if (name.size() <= 10 || !base::SameTextIgnoringCase(name.substr(0, 10), "Connection")) continue;
      const auto n = base::ParseDecimal(name.substr(10));
      // A section counts only for a number from 1 to the count, written without sign or leading
      // zeros, since the string round trip rejects "Connection01"; with a count of 3, Connection1,
      // Connection3 and Connection7 give two entries.
      if (n && *n >= 1 && *n <= count && std::to_string(*n) == name.substr(10))
        numbers.insert(static_cast<int>(*n));
    }
    for (const int n : numbers) {
      const std::string section = EntrySection(n);
      auto entry = std::make_unique<TOLAPConnection>();
      entry->Name = ini.ReadString(section, "ConnectionName", "");
      entry->Host = ini.ReadString(section, "ConnectionHost", "");
      entry->Port = ini.ReadInteger(section, "ConnectionPort", -1);
      // Only the low byte is kept: a stored 257 becomes 1.
      entry->ServerVersion = static_cast<uint8_t>(ini.ReadInteger(section, "ConnectionType", 0) & 0xFF);
      entry->TrustedCertificates = ini.ReadString(section, "TrustedCertificates", "");
      items_.push_back(std::move(entry));
    }
    return true;
  } catch (const std::exception& error) {
    load_error_ = "The connection list " + file_name + " could not be read: " + error.what();
    unreadable_file_ = file_name;
    return false;
  }
}

bool TOLAPConnectionList::SaveToFile(const std::string& file_name) const {
  // Refuses to overwrite the file that failed to load, so the entries it held are not lost.
  if (!unreadable_file_.empty() && file_name == unreadable_file_)
    return false;
  try {
    // Built from nothing, so no section of an earlier, longer list survives.
    TIniFile ini = TIniFile::Fresh(file_name);
    ini.WriteInteger(kListSection, "NumConnections", Count());
    for (int i = 0; i < Count(); ++i) {
      const std::string section = EntrySection(i + 1);
      const TOLAPConnection& entry = *items_[static_cast<size_t>(i)];
      ini.WriteString(section, "ConnectionName", entry.Name);
      ini.WriteString(section, "ConnectionHost", entry.Host);
      ini.WriteInteger(section, "ConnectionPort", entry.Port);
      ini.WriteInteger(section, "ConnectionType", entry.ServerVersion);
      // Only when given, so that a list without any stays as it always was.
      if (!entry.TrustedCertificates.empty())
        ini.WriteString(section, "TrustedCertificates", entry.TrustedCertificates);
    }
    ini.UpdateFile();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TOLAPConnection* TOLAPConnectionList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TOLAPConnection* TOLAPConnectionList::Add(std::unique_ptr<TOLAPConnection> connection) {
  items_.push_back(std::move(connection));
  return items_.back().get();
}

std::unique_ptr<TOLAPConnection> TOLAPConnectionList::Extract(int index) {
  // Out of range gives null; on success the later entries move down one index.
  if (index < 0 || index >= Count()) return nullptr;
  auto entry = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return entry;
}
