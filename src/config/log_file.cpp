/*
 * Appends lines to one log file held open in the global gLogFile and flushes after each line;
 * CreateLogFile makes it once, and later calls keep the first file.
 */
#include "config/log_file.h"

#include "base/text.h"

std::unique_ptr<TLogFile> gLogFile;

TLogFile::TLogFile(std::string file_name) : file_name_(std::move(file_name)) { Open(); }

TLogFile::~TLogFile() { Close(); }

bool TLogFile::Open() {
  Close();
  if (base::IsBlank(file_name_)) return false;
  // Opened for appending, so lines from earlier runs are kept.
  file_ = std::fopen(file_name_.c_str(), "ab");
  return file_ != nullptr;
}

bool TLogFile::WriteLine(const std::string& text) {
  if (!file_) return false;
  const std::string line = text + "\n";
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) return false;
  return std::fflush(file_) == 0;
}

void TLogFile::Close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}

bool CreateLogFile(const std::string& path) {
  if (!gLogFile) gLogFile = std::make_unique<TLogFile>(path);
  return true;
}
