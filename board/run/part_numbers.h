// The program reads its part-number files from /part_number/ at the root of
// the file system. The board offers it sample files there without touching
// this machine: in a mount namespace of the process's own, a fresh root
// holds the samples and binds every other top-level folder of the real root.
#pragma once

#include <string>
#include <vector>

namespace board::run {

// Call before any thread starts. True when /part_number/ now holds the files
// of `samples`; false with the reason in *why (the process then keeps the
// real root). Needs root, or user namespaces. The fresh root is made at
// /mnt, which it hides: nothing is offered when the current folder or one of
// the absolute `paths` the run uses lies there.
bool offer_part_numbers(const std::string& samples, const std::vector<std::string>& paths, std::string* why);

}  // namespace board::run
