// Packs the built web app into the asset store that is compiled into the shell.
//
//   pack_assets <web-output-folder> <store-file> [--depfile <file>]
//
// The depfile names every packed file and every folder, so that a rebuild of
// the web app (changed, added or removed files) repacks the store.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/asset_store.hpp"

namespace fs = std::filesystem;
using qm::shell::assets::AssetFile;

namespace {

// Reads the whole file as bytes and throws if it cannot be opened; main turns the throw into exit
// code 1.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void write_file(const fs::path& path, const std::string& content) {
  // Writing to a .tmp file and renaming it keeps a half-written store or depfile from ever sitting
  // at the target path. The inner block closes the stream before the rename.
  const auto temp = fs::path(path.string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, path);
}

// Make-style escaping for a depfile path.
std::string dep_escaped(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Accepts exactly two paths, or two paths followed by --depfile and its file.
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--depfile")) {
    std::cerr << "usage: pack_assets <web-output-folder> <store-file> [--depfile <file>]\n";
    return 2;
  }
  try {
    const fs::path root = fs::absolute(argv[1]);
    // Without index.html the web output counts as not built, and nothing is written.
    if (!fs::is_regular_file(root / "index.html")) {
      std::cerr << "pack_assets: " << root.string()
                << " holds no index.html; build the web app first (npm run build)\n";
      return 1;
    }
    std::vector<AssetFile> files;
    std::vector<std::string> inputs{root.string()};
    for (const auto& item : fs::recursive_directory_iterator(root)) {
      if (item.is_directory()) {
        inputs.push_back(item.path().string());
        continue;
      }
      // Entries that are neither folders nor regular files are skipped.
      if (!item.is_regular_file()) continue;
      // The key is the path from the root with forward slashes and a leading slash, such as
      // /assets/app.js.
      const auto relative = fs::relative(item.path(), root).generic_string();
      files.push_back(AssetFile{"/" + relative, read_file(item.path())});
      inputs.push_back(item.path().string());
    }
    // Sorting by key makes the store the same whatever order the folder walk returns.
    std::sort(files.begin(), files.end(),
              [](const AssetFile& a, const AssetFile& b) { return a.key < b.key; });
    write_file(argv[2], qm::shell::assets::pack_asset_store(files));
    if (argc == 5) {
      // The rule reads store: followed by one escaped input on each continued line.
      std::string deps = dep_escaped(argv[2]) + ":";
      for (const auto& input : inputs) deps += " \\\n  " + dep_escaped(input);
      write_file(argv[4], deps + "\n");
    }
    std::cout << "pack_assets: " << files.size() << " files\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "pack_assets: " << error.what() << "\n";
    return 1;
  }
}
