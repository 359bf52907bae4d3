/*
 * Gives the process a root of its own in which /part_number/ holds copies of the sample files.
 * offer_part_numbers first checks that the run uses nothing under /mnt, then enters a mount
 * namespace, directly as root or else through a user namespace. It builds the new root on a tmpfs
 * at /mnt and moves into it with chroot only once the samples are copied.
 */
#include "board/run/part_numbers.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "board/devices/vehicle_controller/scenario.h"

namespace board::run {

namespace {

namespace fs = std::filesystem;

// An errno of 0 adds no reason to the text.
bool fail(std::string* why, const std::string& what) {
  *why = what + (errno ? std::string(": ") + std::strerror(errno) : std::string());
  return false;
}

bool write_text(const char* path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  return static_cast<bool>(f);
}

// Root inside a user namespace of our own, mapped to the caller's ids.
bool enter_user_namespace() {
  // Read before unshare: inside the new namespace the ids are unmapped and would read as the
  // overflow id.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  // The kernel takes an unprivileged gid_map only after setgroups is denied. "0 1000 1" maps root
  // inside to user 1000 outside, one id long.
  return write_text("/proc/self/setgroups", "deny") &&
         write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

bool under_mnt(const std::string& path) { return path == "/mnt" || path.rfind("/mnt/", 0) == 0; }

}  // namespace

bool offer_part_numbers(const std::string& samples, const std::vector<std::string>& paths, std::string* why) {
  errno = 0;
  std::error_code ec;
  if (!fs::is_directory(samples, ec)) return fail(why, "no sample files at " + samples);
  const fs::path cwd = fs::current_path(ec);
  if (ec) return fail(why, "no current folder");
  std::vector<std::string> used = paths;
  used.push_back(cwd.string());
  used.push_back(samples);
  for (const std::string& p : used)
    if (under_mnt(p)) return fail(why, board::vc::shown_path(p) + " lies under /mnt");
  if (::geteuid() == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return fail(why, "no mount namespace");
  } else if (!enter_user_namespace()) {
    return fail(why, "no user namespace");
  }
  // From here on only this process sees the mounts; they go with it.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return fail(why, "no private mounts");
  const std::string root = "/mnt";
  if (::mount("hmi_root", root.c_str(), "tmpfs", 0, "size=4m") != 0) return fail(why, "no tmpfs at /mnt");
  for (const fs::directory_entry& e : fs::directory_iterator("/", ec)) {
    const std::string name = e.path().filename().string();
    if (name == "mnt" || name == "part_number") continue;
    const std::string in_root = root + "/" + name;
    // Asked before is_directory, which follows links: a /bin that links to usr/bin stays a link.
    if (e.is_symlink(ec)) {
      fs::create_symlink(fs::read_symlink(e.path(), ec), in_root, ec);
    } else if (e.is_directory(ec)) {
      fs::create_directory(in_root, ec);
      if (::mount(e.path().c_str(), in_root.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return fail(why, "cannot bind " + board::vc::shown_path(e.path().string()));
    }
  }
  fs::create_directory(root + "/mnt", ec);
  fs::copy(samples, root + "/part_number", fs::copy_options::recursive, ec);
  if (ec) {
    errno = ec.value();
    return fail(why, "cannot copy the sample files");
  }
  if (::chroot(root.c_str()) != 0) return fail(why, "no chroot");
  // chroot leaves the current folder on the old root, so it is entered again by its path.
  fs::current_path(cwd, ec);
  if (ec) {
    errno = ec.value();
    return fail(why, "cannot return to " + board::vc::shown_path(cwd.string()));
  }
  return true;
}

}  // namespace board::run
