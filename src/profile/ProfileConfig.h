#pragma once
// The configuration values the player profile reads: start values, caps,
// gift settings, the cloud-save mode and the login service's settings.
//
// Each value comes from the configuration asset (ConfigBase); without a
// configuration the default given below holds.
#include <chrono>
#include <optional>
#include <string>

namespace profile_config {

// The login service's settings: the configuration's "servicesApiConfig"
// object with "baseURL", "publicKey", "privateKey" and, optionally,
// "connectTimeoutSeconds" and "timeoutSeconds" (positive, at most an hour).
// Empty by default: with no base address no login can be sent.
struct ServicesApi {
  std::string baseURL;
  std::string publicKey;
  std::string privateKey;
  // How long a login request may take to connect and in total.
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds timeout{30'000};
};

int initialPlayerVersion();        // 3
int initialVolumeLevel();          // 50
int initialCoins();                // 100
int initialCash();                 // 3 (xadollars)
int initialStars();                // 3 (diamonds)
int coinsCap();                    // 100,000,000
int xaDollarsCap();                // 100,000,000
int tokensCap();                   // 100,000
bool secureCurrency();             // false
int freeCoins();                   // 50
int freeCoinsCurrencyType();       // 2 (diamonds)
bool overrideTimeForFreeCoins();   // false
float freeCoinsTimeHours();        // 0
int coinsForLike();                // 50
bool isFakePlayerIdOn();           // ConfigBase::isFakePlayerIdOn()
bool useProfilePictureInMultiplayer();  // false
int cloudSyncType();               // 0 (saves stay local)
// Replaces the configuration's cloudSyncType from now on (the app's local
// services turn sync on with it); nothing gives the configuration's back.
void SetCloudSyncTypeOverride(std::optional<int> type);
ServicesApi servicesApiConfig();

// Replaces the configuration's login address and public key from now on
// (the app's local services point the login at theirs); empty members keep
// the configuration's own.
struct ServicesApiOverrides {
  std::optional<std::string> baseURL;
  std::optional<std::string> publicKey;
};
void SetServicesApiOverrides(ServicesApiOverrides overrides);

}  // namespace profile_config
