#pragma once

// Packing a local cube file into a zip file, and the test of whether a file is held by
// another program.

#include <string>

// Packs the one file into zip_file, encrypting it with AES-256 (WinZip AES) when a password is
// given. The zip file appears complete or not at all; with replace an existing file of that
// name is replaced. The entry takes entry_name, or the file's own name when that is empty.
// A failure is shown to the user and gives false.
bool ZipFile(const std::string& file, const std::string& zip_file, const std::string& password,
             bool replace, const std::string& entry_name = {});

// True when another program holds a lock on the file, or the file cannot be opened for
// reading and writing; false when it can be, and false on any other error (a missing file).
bool IsFileLocked(const std::string& file_name);
