/*
 * Copies particles between a system's live list and a caller's buffer, cutting the count to what
 * fits.
 */
#include "engine/ui/Effects.h"

#include <algorithm>

namespace engine {

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
  // A shorter buffer gets the first particles, and the result counts those copied.
  const int n = std::min<int>(particleCount(), static_cast<int>(buffer.size()));
  std::copy_n(particles.begin(), n, buffer.begin());
  return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& buffer, int count) {
  count = std::clamp(count, 0, std::min<int>(static_cast<int>(buffer.size()), maxParticles));
  particles.assign(buffer.begin(), buffer.begin() + count);
}

}  // namespace engine
