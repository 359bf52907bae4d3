// The program reads its part-number files from /part_number/ at the root of
// the file system. The board offers it sample files there without touching
// this machine: in a mount namespace of the process's own, a fresh root
// holds the samples and binds every other top-level folder of the real root.
#pragma once

#include <string>

namespace board::run {

// Call before any thread starts. True when /part_number/ now holds the files
// of `samples`; false with the reason in *why (nothing changed then, the
// process keeps the real root). Needs root, or user namespaces.
bool offer_part_numbers(const std::string& samples, std::string* why);

}  // namespace board::run
