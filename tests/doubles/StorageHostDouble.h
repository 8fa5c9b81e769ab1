#pragma once
// A loopback storage host for content bundles: files served by name under
// one folder ("/bocce_vorla_ab/<name>" by default), with switches that make
// a file come back damaged or missing, and a count of the requests per file.
//
//   doubles::StorageHostDouble host;
//   host.Put("AssetBundleManifest.bmani", manifestText);
//   ASSERT_TRUE(host.Start());
//   loader->InitUris({host.FolderUrl()}, {host.FolderUrl()});
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "tests/doubles/LoopbackHttpServer.h"

namespace doubles {

class StorageHostDouble {
 public:
  explicit StorageHostDouble(std::string folder = "bocce_vorla_ab");
  StorageHostDouble(const StorageHostDouble&) = delete;
  StorageHostDouble& operator=(const StorageHostDouble&) = delete;

  // Files may be added, replaced and removed while the host runs.
  void Put(const std::string& name, std::string bytes);
  void Remove(const std::string& name);
  // Served with one byte changed in the middle (a transfer that went wrong).
  void Corrupt(const std::string& name, bool corrupt = true);

  bool Start() { return server_.Start(); }
  // "http://127.0.0.1:<port>/<folder>/"
  std::string FolderUrl() const;
  // Requests that asked for the file, served or not.
  size_t RequestCount(const std::string& name) const;
  size_t TotalRequests() const { return server_.RequestCount(); }
  LoopbackHttpServer& Server() { return server_; }

 private:
  std::string folder_;
  LoopbackHttpServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::set<std::string> corrupt_;
};

}  // namespace doubles
