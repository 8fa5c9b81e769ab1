#pragma once
// Roots of the small local files: owned and used items, the backend login,
// the reply and image caches, the backend facade's state and the analytics
// counters. Each file is the bare encoding of its root.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct OwnedItemDAO final {
  std::optional<std::string> name;
  std::int64_t purchaseTime = 0;
  std::int64_t lastCheckTime = 0;
  std::int64_t timeLeft = 0;
  std::int64_t totalDuration = 0;
  std::int64_t count = 0;

  using Declaration = records::Declare<"OwnedItemDAO",
      records::Field<1, &OwnedItemDAO::name>,
      records::Field<2, &OwnedItemDAO::purchaseTime>,
      records::Field<3, &OwnedItemDAO::lastCheckTime>,
      records::Field<4, &OwnedItemDAO::timeLeft>,
      records::Field<5, &OwnedItemDAO::totalDuration>,
      records::Field<6, &OwnedItemDAO::count>>;
};

struct UsedItemDAO final {
  std::optional<std::string> name;
  std::int64_t purchaseTime = 0;
  std::int64_t lastCheckTime = 0;
  std::int64_t timeLeft = 0;
  std::int64_t totalDuration = 0;
  std::int64_t count = 0;

  using Declaration = records::Declare<"UsedItemDAO",
      records::Field<1, &UsedItemDAO::name>,
      records::Field<2, &UsedItemDAO::purchaseTime>,
      records::Field<3, &UsedItemDAO::lastCheckTime>,
      records::Field<4, &UsedItemDAO::timeLeft>,
      records::Field<5, &UsedItemDAO::totalDuration>,
      records::Field<6, &UsedItemDAO::count>>;
};

// "ownedItems.bytes", "playerInventory.bytes".
struct OwnedItemsDAO final {
  records::StableList<OwnedItemDAO> ownedItems;
  records::StableList<UsedItemDAO> usedItems;

  using Declaration = records::Declare<"OwnedItemsDAO",
      records::Field<1, &OwnedItemsDAO::ownedItems>,
      records::Field<2, &OwnedItemsDAO::usedItems>>;
};

// "l.byte" (and the developer logins).
struct XaUserLogin final {
  std::optional<std::string> deviceId;
  std::optional<std::string> refreshToken;
  std::optional<std::string> accessToken;
  std::optional<std::string> userId;

  using Declaration = records::Declare<"XaUserLogin",
      records::Field<1, &XaUserLogin::deviceId>,
      records::Field<2, &XaUserLogin::refreshToken>,
      records::Field<3, &XaUserLogin::accessToken>,
      records::Field<4, &XaUserLogin::userId>>;
};

// "requestFileCache.bytes", "imageCache.bytes".
struct RequestCache final {
  struct Request final {
    std::optional<std::string> key;
    std::optional<std::string> bytesString;
    std::int64_t ticksToExpire = 0;

    using Declaration = records::Declare<"RequestCache.Request",
        records::Field<1, &Request::key>,
        records::Field<2, &Request::bytesString>,
        records::Field<3, &Request::ticksToExpire>>;
  };

  records::StableList<Request> requests;

  using Declaration = records::Declare<"RequestCache",
      records::Field<1, &RequestCache::requests>>;
};

// "backendStorage.bytes".
struct RequestsBackendStorage final {
  std::optional<std::string> lastKnownPid;

  using Declaration = records::Declare<"RequestsBackendStorage",
      records::Field<1, &RequestsBackendStorage::lastKnownPid>>;
};

// "ans.bytes". The members have no fields: the record writes nothing and
// skips everything it reads, so none of them survives a reload.
struct AnalyticsDAO final {
  std::int32_t version = 0;
  std::int32_t sessionNum = 0;
  std::int64_t lastTimeWhenExited = 0;

  using Declaration = records::Declare<"AnalyticsDAO">;
};

}  // namespace ProtoModels
