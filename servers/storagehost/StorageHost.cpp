/*
 * Serves files from a map held in memory, so no request touches the disk. The request handler,
 * registered in the constructor before the server can start, runs on the server's side while a
 * test calls the other methods, and one mutex guards the files, switches and counts they share. A
 * change made through those methods therefore shows in the next lookup.
 */
#include "servers/storagehost/StorageHost.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace servers {

StorageHost::StorageHost(std::string folder) : folder_(std::move(folder)) {
  server_.SetMaxBody(0);  // files are only fetched
  server_.Get("/" + folder_ + "/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    std::unique_lock lock(mutex_);
    ++total_;
    // The limit stops new names, not known ones: with 1024 names in the map, a 1025th adds to
    // total_ alone while the others go on counting.
    if (asked_.size() < kMaxCountedNames || asked_.count(name)) ++asked_[name];
    // The mutex is released for each sleep, or Hold could never get in to let the file go. The
    // lookup comes after the wait, so a Put or Remove made meanwhile decides what is served.
    while (held_.count(name)) {
      lock.unlock();
      if (!server_.SleepUnlessStopped(std::chrono::milliseconds(1))) return;
      lock.lock();
    }
    auto it = files_.find(name);
    if (it == files_.end()) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::string body = it->second;
    // Changes the copy, so the stored file stays intact. XOR with a non-zero value always alters
    // the byte and keeps the length: a body of 5 bytes changes at index 2.
    if (corrupt_.count(name) && !body.empty()) body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0x5A);
    res.set_content(body, "application/octet-stream");
  });
}

void StorageHost::Hold(const std::string& name, bool hold) {
  std::lock_guard lock(mutex_);
  if (hold)
    held_.insert(name);
  else
    held_.erase(name);
}

void StorageHost::Put(const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(bytes);
}

bool StorageHost::PutFolder(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return fail("cannot read the folder " + folder.string() + ": " + ec.message());
  std::map<std::string, std::string> read;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return fail("cannot read the folder " + folder.string() + ": " + ec.message());
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return fail("cannot read " + it->path().string());
    read[it->path().filename().string()] = std::move(bytes);
  }
  // Files are stored only after the loop, so a failure returned from it leaves files_ as it was,
  // and requests do not wait for the disk. Files under other names stay.
  std::lock_guard lock(mutex_);
  for (auto& [name, bytes] : read) files_[name] = std::move(bytes);
  return true;
}

void StorageHost::Remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  files_.erase(name);
}

void StorageHost::Corrupt(const std::string& name, bool corrupt) {
  std::lock_guard lock(mutex_);
  if (corrupt)
    corrupt_.insert(name);
  else
    corrupt_.erase(name);
}

std::string StorageHost::FolderUrl() const { return server_.BaseUrl() + folder_ + "/"; }

size_t StorageHost::RequestCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = asked_.find(name);
  return it == asked_.end() ? 0 : it->second;
}

size_t StorageHost::TotalRequests() const {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace servers
