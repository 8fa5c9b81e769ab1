// The local matchmaker and the room server it names, as one program:
//   bocce_online_servers [--tls --cert-out FILE]
// Both listen on 127.0.0.1 (free ports) and share a room-token key made for
// this run. With --tls both take wss:// only, with a certificate made now
// and written (PEM) to FILE for the clients to trust. Prints the
// matchmaker's address; serves until interrupted.
#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "servers/matchmaker/Matchmaker.h"
#include "servers/roomserver/RoomHost.h"
#include "servers/wshost/RoomToken.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }
int Usage() {
  std::cerr << "usage: bocce_online_servers [--tls --cert-out FILE]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  bool tls = false;
  std::string certOut;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tls") tls = true;
    else if (arg == "--cert-out" && i + 1 < argc) certOut = argv[++i];
    else return Usage();
  }
  if (tls && certOut.empty()) return Usage();
  const std::string key = servers::NewTokenKey();
  servers::TlsIdentity identity;
  if (tls) {
    identity = servers::MakeLoopbackIdentity();
    std::ofstream(certOut) << identity.certificatePem;
  }
  servers::RoomHost::Options ro;
  ro.secure = tls;
  ro.identity = identity;
  ro.tokenKey = key;
  servers::RoomHost rooms(ro);
  std::string error;
  if (!rooms.Start(&error)) {
    std::cerr << "room server: " << error << "\n";
    return 1;
  }
  servers::Matchmaker::Options mo;
  mo.secure = tls;
  mo.identity = identity;
  mo.tokenKey = key;
  mo.roomServerName = rooms.HostPort();
  servers::Matchmaker matchmaker(mo);
  if (!matchmaker.Start(&error)) {
    std::cerr << "matchmaker: " << error << "\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << "matchmaker " << matchmaker.Address() << "\nroom server " << rooms.Address() << std::endl;
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
