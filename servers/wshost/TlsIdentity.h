#pragma once
// A certificate and its key in PEM, for the local servers' wss:// listeners.
#include <string>

namespace servers {

struct TlsIdentity {
  std::string certificatePem;
  std::string privateKeyPem;
};

// A self-signed certificate made now for 127.0.0.1 and localhost, valid for a
// day; a client trusts it by being given certificatePem.
TlsIdentity MakeLoopbackIdentity();

}  // namespace servers
