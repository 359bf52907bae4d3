#include "tools/yaml_guard.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>
#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

struct GuardError : std::runtime_error {
  GuardError(int at_line, const std::string& what) : std::runtime_error(what), line(at_line) {}
  int line;
};

// Counts every node as the loaded document would hold it with aliases
// expanded, and stops at the bound as it counts.
class Guard : public YAML::EventHandler {
 public:
  explicit Guard(size_t max_nodes) : max_(max_nodes) {}

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { leaf(mark, anchor, nullptr); }
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto it = sizes_.find(anchor);
    add(mark, it == sizes_.end() ? 1 : it->second, nullptr);
  }
  void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& value) override {
    leaf(mark, anchor, &value);
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(mark, anchor, false);
  }
  void OnSequenceEnd() override { close(); }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(mark, anchor, true);
  }
  void OnMapEnd() override { close(); }

 private:
  struct Open {
    YAML::anchor_t anchor;
    bool map;
    size_t size = 1;
    size_t children = 0;
    std::set<std::string> keys;
  };

  void count(const YAML::Mark& mark, size_t nodes) {
    total_ += nodes;
    if (total_ > max_)
      throw GuardError(mark.line + 1, "aliases expand the file past " + std::to_string(max_) + " nodes");
  }
  // A finished child of the innermost open node, `size` nodes expanded; `key`
  // is its text when it is a scalar.
  void child(const YAML::Mark& mark, size_t size, const std::string* key) {
    if (stack_.empty()) return;
    Open& o = stack_.back();
    if (o.map && o.children % 2 == 0 && key && !o.keys.insert(*key).second)
      throw GuardError(mark.line + 1, "the key '" + *key + "' is given twice");
    ++o.children;
    o.size += size;
  }
  void add(const YAML::Mark& mark, size_t size, const std::string* key) {
    count(mark, size);
    child(mark, size, key);
  }
  void leaf(const YAML::Mark& mark, YAML::anchor_t anchor, const std::string* value) {
    if (anchor) sizes_[anchor] = 1;
    add(mark, 1, value);
  }
  void open(const YAML::Mark& mark, YAML::anchor_t anchor, bool map) {
    count(mark, 1);
    marks_.push_back(mark);
    stack_.push_back(Open{anchor, map});
  }
  void close() {
    Open o = std::move(stack_.back());
    stack_.pop_back();
    const YAML::Mark mark = marks_.back();
    marks_.pop_back();
    if (o.anchor) sizes_[o.anchor] = o.size;
    child(mark, o.size, nullptr);
  }

  size_t max_;
  size_t total_ = 0;
  std::vector<Open> stack_;
  std::vector<YAML::Mark> marks_;
  std::map<YAML::anchor_t, size_t> sizes_;
};

}  // namespace

bool yaml_guard(const std::string& path, std::string* error, size_t max_nodes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *error = path + ": a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open (" + std::strerror(errno) + ")";
    return false;
  }
  try {
    YAML::Parser parser(in);
    Guard guard(max_nodes);
    while (parser.HandleNextDocument(guard)) {
    }
  } catch (const GuardError& e) {
    *error = path + ":" + std::to_string(e.line) + ": " + e.what();
    return false;
  } catch (const YAML::Exception& e) {
    *error = path + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg;
    return false;
  }
  if (in.bad()) {
    *error = path + ": cannot read";
    return false;
  }
  return true;
}
