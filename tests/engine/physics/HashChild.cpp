// The fresh process of the determinism test: computes the throw's hash in
// an address layout of its own and writes it to the file it is given.
#include <cstdio>
#include <fstream>

#include "tests/engine/physics/ThrowHash.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file to write the hash to>\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1]);
  out << engine::physics::testing::SimulateThrow(engine::physics::testing::kThrowSteps);
  return out.good() ? 0 : 1;
}
