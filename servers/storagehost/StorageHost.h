#pragma once
// The local storage host for content bundles: files served by name under
// one folder ("/bocce_vorla_ab/<name>" by default) on 127.0.0.1 with a free
// port, with switches (for tests) that make a file come back damaged or
// missing, and a count of the requests per file.
//
//   servers::StorageHost host;
//   host.Put("AssetBundleManifest.bmani", manifestText);
//   ASSERT_TRUE(host.Start());
//   loader->InitUris({host.FolderUrl()}, {host.FolderUrl()});
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "servers/httphost/LoopbackHttpServer.h"

namespace servers {

class StorageHost {
 public:
  explicit StorageHost(std::string folder = "bocce_vorla_ab");
  StorageHost(const StorageHost&) = delete;
  StorageHost& operator=(const StorageHost&) = delete;

  // Files may be added, replaced and removed while the host runs.
  void Put(const std::string& name, std::string bytes);
  // Every regular file directly in `folder`, under its own name; false
  // (with the reason) when the folder or a file cannot be read.
  bool PutFolder(const std::filesystem::path& folder, std::string* error = nullptr);
  void Remove(const std::string& name);
  // Served with one byte changed in the middle (a transfer that went wrong).
  void Corrupt(const std::string& name, bool corrupt = true);
  // Requests for the file wait unanswered until it is let go (or the host
  // stops): a transfer still under way at a chosen moment.
  void Hold(const std::string& name, bool hold = true);

  bool Start() { return server_.Start(); }
  // "http://127.0.0.1:<port>/<folder>/"
  std::string FolderUrl() const;
  // Requests that asked for the file, served or not (counted also when the
  // server records nothing; names beyond kMaxCountedNames are not counted).
  static constexpr std::size_t kMaxCountedNames = 1024;
  size_t RequestCount(const std::string& name) const;
  size_t TotalRequests() const;
  LoopbackHttpServer& Server() { return server_; }

 private:
  std::string folder_;
  LoopbackHttpServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::set<std::string> corrupt_;
  std::set<std::string> held_;
  std::map<std::string, size_t> asked_;
  size_t total_ = 0;
};

}  // namespace servers
