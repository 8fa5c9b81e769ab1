/*
 * Serves files from a map in memory, looked up by name on each request, so Put, Remove and Corrupt
 * take effect while the server runs. One mutex guards the files and the damage marks against the
 * request handler, and request counts come from the server's own record.
 */
#include "tests/doubles/StorageHostDouble.h"

namespace doubles {

StorageHostDouble::StorageHostDouble(std::string folder) : folder_(std::move(folder)) {
  server_.Get("/" + folder_ + "/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::string body = it->second;
    // XOR with a non-zero value is certain to change the byte and keeps the length: of 5 bytes,
    // index 2 changes.
    if (corrupt_.count(name) && !body.empty()) body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0x5A);
    res.set_content(body, "application/octet-stream");
  });
}

void StorageHostDouble::Put(const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(bytes);
}

void StorageHostDouble::Remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  files_.erase(name);
}

// The mark belongs to the name, so it outlasts Put and Remove.
void StorageHostDouble::Corrupt(const std::string& name, bool corrupt) {
  std::lock_guard lock(mutex_);
  if (corrupt)
    corrupt_.insert(name);
  else
    corrupt_.erase(name);
}

std::string StorageHostDouble::FolderUrl() const { return server_.BaseUrl() + folder_ + "/"; }

size_t StorageHostDouble::RequestCount(const std::string& name) const {
  size_t n = 0;
  for (const RecordedRequest& r : server_.Requests())
    if (r.path == "/" + folder_ + "/" + name) ++n;
  return n;
}

}  // namespace doubles
