/*
 * Opens a zip file read-only with libzip and reads its entry 0: name, encryption method and
 * content, opened with the password when one is given. A test failure is recorded when the archive
 * has other than one entry, yet reading goes on. When the archive or the entry cannot be opened,
 * error holds libzip's code and read stays false.
 */
#include "zip_reader.h"

#include <gtest/gtest.h>
#include <zip.h>

ZipEntry ReadZipEntry(const std::string& zip_file, const char* password) {
  ZipEntry entry;
  int code = 0;
  zip_t* archive = zip_open(zip_file.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    entry.error = code;
    return entry;
  }
  EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
  zip_stat_t stat;
  zip_stat_index(archive, 0, 0, &stat);
  entry.name = stat.name;
  entry.encryption = stat.encryption_method;
  zip_file_t* file = password ? zip_fopen_index_encrypted(archive, 0, 0, password)
                              : zip_fopen_index(archive, 0, 0);
  if (!file) {
    entry.error = zip_error_code_zip(zip_get_error(archive));
    zip_close(archive);
    return entry;
  }
  std::string content(stat.size, '\0');
  const zip_int64_t got = zip_fread(file, content.data(), stat.size);
  zip_fclose(file);
  zip_close(archive);
  // read is true only when all stat.size bytes came back.
  entry.read = got == static_cast<zip_int64_t>(stat.size);
  entry.content = content;
  return entry;
}
