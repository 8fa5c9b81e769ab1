/*
 * Both helpers bind a loopback socket to port 0 and ask the kernel which port it picked.
 * UnusedLoopbackPort closes that socket at once and keeps just the number, while StalledListener
 * keeps it open, listens, and connects a filler socket of its own to use up the queue before a
 * test's client arrives.
 */
#include "tests/doubles/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace doubles {

namespace {

// On failure port keeps the caller's value, -1 in both uses; on success the caller must close the
// descriptor.
int BoundLoopbackSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int UnusedLoopbackPort() {
  int port = -1;
  const int fd = BoundLoopbackSocket(port);
  if (fd >= 0) ::close(fd);  // bound but never listened: nothing answers there
  return port;
}

StalledListener::StalledListener() {
  listener_ = BoundLoopbackSocket(port_);
  if (listener_ < 0 || ::listen(listener_, 0) != 0) return;
  // One connection fills a backlog of 0; later handshakes get no answer.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // The connect does not block, so wait up to a second for it to finish.
  pollfd wait{filler_, POLLOUT, 0};
  ::poll(&wait, 1, 1000);
}

StalledListener::~StalledListener() {
  if (filler_ >= 0) ::close(filler_);
  if (listener_ >= 0) ::close(listener_);
}

std::string StalledListener::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace doubles
