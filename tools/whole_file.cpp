/*
 * Writes the content to a side file that a rename then puts in place, and removes that side file
 * on failure.
 */
#include "tools/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

bool write_whole_file(const std::string& path, const std::string& content, std::string* error) {
  const std::string temp = path + ".part";
  std::ofstream out(temp, std::ios::binary);
  out << content;
  out.close();
  if (!out || std::rename(temp.c_str(), path.c_str()) != 0) {
    // Copied first because std::remove may change errno.
    const int saved = errno;
    std::remove(temp.c_str());
    *error = "cannot write " + path + ": " + std::strerror(saved);
    return false;
  }
  return true;
}
