// The local backend as a program:
//   bocce_backend_server --data DIR [--port N] [--app NAME] --public-key KEY
// The private key is read from the environment (BOCCE_BACKEND_PRIVATE_KEY),
// never from the command line, where other users could see it. Serves on
// 127.0.0.1 until interrupted; prints the address it listens on.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "servers/backend/BackendServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::cerr << "usage: bocce_backend_server --data DIR [--port N] [--app NAME] --public-key KEY\n"
               "       (the private key comes from BOCCE_BACKEND_PRIVATE_KEY)\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  servers::backend::BackendServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--data") options.dataFolder = value;
    else if (arg == "--port") options.port = std::atoi(value.c_str());
    else if (arg == "--app") options.appName = value;
    else if (arg == "--public-key") options.publicKey = value;
    else return Usage();
  }
  const char* key = std::getenv("BOCCE_BACKEND_PRIVATE_KEY");
  if (options.dataFolder.empty() || options.publicKey.empty() || key == nullptr || *key == '\0') return Usage();
  options.privateKey = key;

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::unique_ptr<servers::backend::BackendServer> server = servers::backend::StartBackendServer(options);
  if (!server) return 1;
  std::cout << "listening on " << server->BaseUrl() << std::endl;
  while (!stopRequested && server->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server->Stop();
  return 0;
}
